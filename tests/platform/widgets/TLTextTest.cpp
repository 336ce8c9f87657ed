#include "TestEnv.h"
#include "TypeLetters.h"

#include "platform/base/GermanNumber.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlAdresse.h"
#include "platform/widgets/controls/tlTabelle.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown, active window holding two entry fields, so that the focus can leave the first.
class TLTextTest : public testing::Test {
protected:
    void SetUp() override {
        Units::SetFactors(15, 15);
        window.resize(600, 200);
        first = new TLText(&window);
        second = new TLText(&window);
        first->Move(0, 0, 4500, 300);
        second->Move(0, 600, 4500, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void Type(TLText* t, const QString& text) {
        t->SetFocus();
        QTest::keyClicks(t->Entry(), text);
    }
    // Moves the focus to the second field and lets queued focus changes run.
    void Leave() {
        second->SetFocus();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    QWidget window;
    TLText* first = nullptr;
    TLText* second = nullptr;
};

struct KindCase {
    const char* name;
    int typ;
    int decimals;
    bool textSwitch;
    QString typed;
    QString shown;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class TLTextKinds : public TLTextTest, public testing::WithParamInterface<KindCase> {};

TEST_P(TLTextKinds, TakeOnlyTheCharactersOfTheirKind) {
    const KindCase c = GetParam();
    first->SetTyp(c.typ);
    first->SetDecimals(c.decimals);
    first->SetTextSwitch(c.textSwitch);
    Type(first, c.typed);
    EXPECT_EQ(first->Text(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TLTextKinds,
    testing::Values(KindCase{"text", 1, 0, false, "Abc 1,-", "Abc 1,-"},
                    KindCase{"text_capitals", 1, 1, true, "meier 3", "MEIER 3"},
                    KindCase{"phone", 3, 0, false, "+49 (0)351-12a/3", "+49 (0)351-12/3"},
                    KindCase{"whole", 4, 0, false, "-1a2.3x4,0", "-12.34,0"},
                    KindCase{"decimal", 5, 2, false, "1a2,35", "12,35"},
                    KindCase{"decimal_without_places", 5, 0, false, "12,35", "12,35"},
                    KindCase{"date", 7, 0, false, "01.02.2026x", "01.02.2026"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TLTextTest, KeyDownCanSwallowAKeyAndFunctionKeysAreReported) {
    QList<int> codes, fkeys;
    QObject::connect(first, &TLText::KeyDown, [&](int& code, int& shift) {
        codes << code * 10 + shift;
        if (code == 'X') code = 0;
    });
    QObject::connect(first, &TLText::FKey, [&](int n) { fkeys << n; });
    Type(first, QStringLiteral("aXb"));
    EXPECT_EQ(first->Text(), QStringLiteral("ab"));
    QTest::keyClick(first->Entry(), Qt::Key_F3);
    QTest::keyClick(first->Entry(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(first->Entry(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(fkeys, QList<int>{3});
    // 'A', 'X', 'B', F3, keypad plus (107), the Alt key itself (18) and Alt+Down (40, shift 4).
    EXPECT_EQ(codes, (QList<int>{650, 880, 660, 1140, 1070, 184, 404}));
}

TEST_F(TLTextTest, ChangeFollowsEveryTextChange) {
    int changes = 0;
    QObject::connect(first, &TLText::Change, [&] { ++changes; });
    first->SetText(QStringLiteral("x"));
    Type(first, QStringLiteral("ab"));
    EXPECT_EQ(changes, 3);
}

TEST_F(TLTextTest, LeavingTidiesDatesTimesAndDecimals) {
    first->SetTyp(7);
    Type(first, QStringLiteral("1.2.26"));
    Leave();
    EXPECT_EQ(first->Text(), QStringLiteral("01.02.2026"));

    // A short date field shows a typed date with its full year too, so that the century read
    // is seen (in its display form, though longer than the eight digits it is stored with),
    // and takes a set date whole.
    first->SetMaxLength(8);
    first->SetText(QString());
    Type(first, QStringLiteral("24.12.26"));
    Leave();
    EXPECT_EQ(first->Text(), QStringLiteral("24.12.2026"));
    EXPECT_EQ(first->Value(), QStringLiteral("24122026"));
    first->SetText(QStringLiteral("24.12.2026"));
    EXPECT_EQ(first->Text(), QStringLiteral("24.12.2026"));
    first->SetMaxLength(0);

    first->SetSubType(1);
    first->SetText(QString());
    Type(first, QStringLiteral("930"));
    Leave();
    EXPECT_EQ(first->Text(), QStringLiteral("09:30"));

    first->SetTyp(5);
    first->SetSubType(0);
    first->SetDecimals(2);
    first->SetText(QString());
    Type(first, QStringLiteral("3,5"));
    Leave();
    EXPECT_EQ(first->Text(), QStringLiteral("3,50"));
    EXPECT_TRUE(second->Entry()->hasFocus());
}

// What the program puts into a field comes back exactly while the user does not edit it, even
// when the field is visited (entered and left): no cut to the length; it is shown in its display
// form (a stored date as dd.mm.yyyy, an amount with the decimal comma).
TEST_F(TLTextTest, AValueTheUserDidNotEditPassesThroughAVisitUnchanged) {
    struct Fall {
        int typ, subType, decimals, maxLength;
        QString value, shown;
    };
    const QString street = QStringLiteral("Hauptstraße 123, Hinterhaus, 3. Etage"); // 38 characters
    const QString nbsp = QStringLiteral("Anna\u00A0Lena");
    for (const Fall& f : {Fall{1, 0, 0, 30, street, street}, Fall{1, 0, 0, 4, nbsp, nbsp},
                          Fall{7, 0, 0, 8, QStringLiteral("15031945"), QStringLiteral("15.03.1945")},
                          Fall{7, 0, 0, 8, QStringLiteral("15.03.45"), QStringLiteral("15.03.45")},
                          Fall{7, 1, 2, 5, QStringLiteral("12:30"), QStringLiteral("12:30")},
                          Fall{5, 0, 2, 12, QStringLiteral("1234.5"), QStringLiteral("1234,5")},
                          Fall{5, 0, 2, 12, QStringLiteral("0,1"), QStringLiteral("0,10")},
                          Fall{4, 0, 0, 3, QStringLiteral("12345"), QStringLiteral("12345")}}) {
        first->SetTyp(f.typ);
        first->SetSubType(f.subType);
        first->SetDecimals(f.decimals);
        first->SetMaxLength(f.maxLength);
        first->SetText(f.value);
        first->SetFocus();
        QApplication::processEvents();
        Leave();
        EXPECT_TRUE(second->Entry()->hasFocus()) << f.value.toStdString();
        EXPECT_EQ(first->Text(), f.shown) << f.value.toStdString();
        EXPECT_EQ(first->Value(), f.value) << f.value.toStdString();
        EXPECT_FALSE(first->Edited());
    }
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// A field the user edits and brings back to the text it showed (undo, or the same text typed
// over it) holds what the program put in: its stored form is not flipped by the visit.
TEST_F(TLTextTest, AnEditUndoneOrRetypedToTheShownTextKeepsTheValue) {
    struct Fall {
        int typ, decimals, maxLength;
        QString value, shown;
    };
    for (const Fall& f : {Fall{5, 2, 12, QStringLiteral("1234.5"), QStringLiteral("1234,5")},
                          Fall{7, 0, 8, QStringLiteral("15.03.45"), QStringLiteral("15.03.45")},
                          Fall{1, 0, 20, QStringLiteral("Hauptstraße 1"), QStringLiteral("Hauptstraße 1")}}) {
        for (bool undo : {true, false}) {
            first->SetTyp(f.typ);
            first->SetSubType(0);
            first->SetDecimals(f.decimals);
            first->SetMaxLength(f.maxLength);
            first->SetText(f.value);
            first->SetFocus();
            if (undo) {
                first->Entry()->end(false);
                QTest::keyClick(first->Entry(), Qt::Key_Backspace);
                QTest::keyClick(first->Entry(), Qt::Key_Z, Qt::ControlModifier);
            } else {
                first->Entry()->selectAll();
                QTest::keyClick(first->Entry(), Qt::Key_Delete);
                QTest::keyClicks(first->Entry(), f.shown);
            }
            EXPECT_EQ(first->Text(), f.shown) << f.value.toStdString() << undo;
            Leave();
            EXPECT_EQ(first->Text(), f.shown) << f.value.toStdString() << undo;
            EXPECT_EQ(first->Value(), f.value) << f.value.toStdString() << undo;
        }
    }
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// Typed text is limited to the field's length and stored in the field's form; a German number
// is read the German way and one that could be misread is refused, never guessed.
TEST_F(TLTextTest, TypedTextIsLimitedAndGivesItsStoredForm) {
    struct Fall {
        int typ, subType, decimals, maxLength;
        QString typed, shown, value;
    };
    for (const Fall& f : {Fall{1, 0, 0, 5, QStringLiteral("abcdefg"), QStringLiteral("abcde"), QStringLiteral("abcde")},
                          Fall{7, 0, 0, 8, QStringLiteral("15031945"), QStringLiteral("15.03.1945"), QStringLiteral("15031945")},
                          Fall{7, 0, 0, 8, QStringLiteral("15.03.1945"), QStringLiteral("15.03.1945"), QStringLiteral("15031945")},
                          Fall{7, 0, 0, 8, QStringLiteral("15.3.45"), QStringLiteral("15.03.2045"), QStringLiteral("15032045")},
                          Fall{7, 0, 0, 10, QStringLiteral("15.3.45"), QStringLiteral("15.03.2045"), QStringLiteral("15032045")},
                          Fall{5, 0, 2, 12, QStringLiteral("1.500"), QStringLiteral("1500,00"), QStringLiteral("1500.00")},
                          Fall{5, 0, 2, 12, QStringLiteral("1.234,56"), QStringLiteral("1234,56"), QStringLiteral("1234.56")},
                          Fall{4, 0, 0, 6, QStringLiteral("0815"), QStringLiteral("0815"), QStringLiteral("0815")},
                          Fall{4, 0, 0, 6, QStringLiteral("5,0"), QStringLiteral("5"), QStringLiteral("5")},
                          Fall{4, 0, 0, 6, QStringLiteral("1.000"), QStringLiteral("1000"), QStringLiteral("1000")},
                          Fall{5, 0, 0, 8, QStringLiteral("1.000,00"), QStringLiteral("1000"), QStringLiteral("1000")}}) {
        first->SetTyp(f.typ);
        first->SetSubType(f.subType);
        first->SetDecimals(f.decimals);
        first->SetMaxLength(f.maxLength);
        first->SetText(QString());
        Type(first, f.typed);
        EXPECT_TRUE(first->Edited());
        Leave();
        EXPECT_TRUE(second->Entry()->hasFocus()) << f.typed.toStdString();
        EXPECT_EQ(first->Text(), f.shown) << f.typed.toStdString();
        EXPECT_EQ(first->Value(), f.value) << f.typed.toStdString();
    }
    // A typed point that may be a decimal point: refused with the message, the text kept.
    first->SetTyp(5);
    first->SetDecimals(2);
    first->SetCaption(QStringLiteral("&Betrag"));
    first->SetText(QString());
    Type(first, QStringLiteral("1234.5"));
    TestEnv::Dialogs() << 1;
    Leave();
    EXPECT_TRUE(first->Entry()->hasFocus());
    EXPECT_EQ(first->Text(), QStringLiteral("1234.5"));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, GermanNumber::Message());
    // A value over the length keeps what it has when the user types on: nothing beyond it.
    first->SetTyp(1);
    first->SetMaxLength(5);
    first->SetText(QStringLiteral("abcdefgh"));
    first->SetFocus();
    first->Entry()->end(false);
    QTest::keyClicks(first->Entry(), QStringLiteral("ij"));
    EXPECT_EQ(first->Text(), QStringLiteral("abcdefgh"));
    QTest::keyClick(first->Entry(), Qt::Key_Backspace);
    EXPECT_EQ(first->Value(), QStringLiteral("abcdefg"));
}

TEST_F(TLTextTest, ValidateWithCancelKeepsTheFocusAndNoLostFocusIsRaised) {
    int lost = 0, validated = 0;
    bool refuse = true;
    QObject::connect(first, &TLText::LostFocus, [&] { ++lost; });
    QObject::connect(first, &TLText::Validate, [&](bool& cancel) {
        ++validated;
        cancel = refuse;
    });
    Type(first, QStringLiteral("abc"));
    Leave();
    EXPECT_TRUE(first->Entry()->hasFocus());
    EXPECT_EQ(validated, 1);
    EXPECT_EQ(lost, 0);
    refuse = false;
    Leave();
    EXPECT_TRUE(second->Entry()->hasFocus());
    EXPECT_EQ(lost, 1);
}

TEST_F(TLTextTest, InvalidDatesAndNumbersOutsideTheRangeAreRefusedWithAMessage) {
    first->SetCaption(QStringLiteral("&Datum:"));
    first->SetTyp(7);
    Type(first, QStringLiteral("31.02.2026"));
    TestEnv::Dialogs() << 1;
    Leave();
    EXPECT_TRUE(first->Entry()->hasFocus());
    EXPECT_EQ(first->Text(), QStringLiteral("31.02.2026"));  // nothing lost

    first->SetTyp(4);
    first->SetMin(1);
    first->SetMax(12);
    first->SetText(QString());
    Type(first, QStringLiteral("13"));
    TestEnv::Dialogs() << 1;
    Leave();
    EXPECT_TRUE(first->Entry()->hasFocus());
    QTest::keyClick(first->Entry(), Qt::Key_Backspace);
    QTest::keyClicks(first->Entry(), QStringLiteral("2"));
    Leave();
    EXPECT_TRUE(second->Entry()->hasFocus());

    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."));
    EXPECT_EQ(shown[0].title, QStringLiteral("Datum"));
    EXPECT_EQ(shown[1].text, QStringLiteral("Der Wert muss zwischen 1 und 12 liegen."));

    // A whole number with places is refused, not read as its digits run together.
    first->SetMin(0);
    first->SetMax(0);
    first->SetText(QString());
    Type(first, QStringLiteral("5,5"));
    TestEnv::Dialogs() << 1;
    Leave();
    EXPECT_TRUE(first->Entry()->hasFocus());
    EXPECT_EQ(first->Text(), QStringLiteral("5,5"));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].text, QStringLiteral("Bitte geben Sie eine ganze Zahl ein."));
}

TEST_F(TLTextTest, TheFocusGoesBackOnceAndOnlyToAFieldInSight) {
    // Both fields hold a date they cannot take, the second one put in by the program as typed
    // (a linked field takes what is typed in the first). Leaving the first is refused once: the
    // second, which had the focus only on its way back, is not checked.
    first->SetTyp(7);
    second->SetTyp(7);
    Type(first, QStringLiteral("31.02.2026"));
    second->SetInput(QStringLiteral("31.02.2026"));
    for (int k = 0; k < 4; ++k) TestEnv::Dialogs() << 1;
    Leave();
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(first->Entry()->hasFocus());
    // A field taken out of sight before the focus came back does not get it: the keys typed
    // next would go into a field no one sees.
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << 1;
    second->SetFocus();
    first->hide();
    for (int k = 0; k < 3; ++k) QApplication::processEvents();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), second->Entry());
    TestEnv::Dialogs().Clear();
}

TEST_F(TLTextTest, GeometryMembersAreTwipsInTheContainersCoordinates) {
    QWidget page(&window);
    page.setGeometry(20, 10, 500, 150);
    auto* t = new TLText(&page);
    t->Move(600, 300, 3000, 330);
    t->SetTitleWidth(1095);
    EXPECT_EQ(t->Left(), 600);
    EXPECT_EQ(t->Top(), 300);
    EXPECT_EQ(t->Width(), 3000);
    EXPECT_EQ(t->Height(), 330);
    EXPECT_EQ(t->TitleWidth(), 1095);
    EXPECT_EQ(t->InhaltWidth(), 3000 - 1095);
    EXPECT_EQ(t->RightEdge(), 3600);
    EXPECT_EQ(t->ButtonLeft(), 3600);
    EXPECT_EQ(t->PopupTop(), 630);
    t->SetInhaltWidth(1500);
    EXPECT_EQ(t->Width(), 1095 + 1500);
    EXPECT_EQ(t->RightEdge(), 600 + 1095 + 1500);

    t->SetMaxLength(5);
    t->SetAutoSize(true);
    const int five = t->InhaltWidth();
    t->SetMaxLength(20);
    EXPECT_GT(t->InhaltWidth(), five);
    EXPECT_EQ(t->TitleWidth(), 1095);
}

TEST_F(TLTextTest, AutoSelectCueTextMaskAndLock) {
    first->SetText(QStringLiteral("geheim"));
    first->SetAutoSelect(true);
    second->SetFocus();
    first->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(first->SelStart(), 0);
    EXPECT_EQ(first->SelLength(), 6);

    first->SetDisplayChar(QStringLiteral("*"));
    EXPECT_EQ(first->Entry()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(first->Text(), QStringLiteral("geheim"));

    second->SetCueText(QStringLiteral("TT.MM.JJJJ"));
    EXPECT_EQ(second->Entry()->placeholderText(), QStringLiteral("TT.MM.JJJJ"));

    second->SetTyp(6);
    EXPECT_TRUE(second->Entry()->isReadOnly());
    second->SetTyp(1);
    second->SetLocked(true);
    Type(second, QStringLiteral("x"));
    EXPECT_EQ(second->Text(), QString());
}

// Keys typed ahead, before the events after the focus ran (a busy machine, a fast typist): the
// first key replaces the whole text and the later ones follow it; none is selected away again.
TEST_F(TLTextTest, AutoSelectTypedAheadReplacesTheTextOnce) {
    first->SetAutoSelect(true);
    for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
        SCOPED_TRACE(int(reason));
        second->SetFocus();
        QApplication::processEvents();
        first->SetText(QStringLiteral("Jürgen Müller-Łęcka"));
        first->Entry()->setCursorPosition(0);
        first->Entry()->setFocus(reason);
        QTest::keyClicks(first->Entry(), QStringLiteral("Anna"));  // before the pending events run
        QApplication::processEvents();
        QTest::keyClicks(first->Entry(), QStringLiteral(" Neu"));
        EXPECT_EQ(first->Text(), QStringLiteral("Anna Neu"));
    }
}

TEST_F(TLTextTest, SelectionMembers) {
    first->SetText(QStringLiteral("Hauptstraße 5"));
    first->SetSelStart(3);
    first->SetSelLength(4);
    EXPECT_EQ(first->SelText(), QStringLiteral("ptst"));
    first->SetSelText(QStringLiteral("-"));
    EXPECT_EQ(first->Text(), QStringLiteral("Hau-raße 5"));
    EXPECT_EQ(first->SelStart(), 4);
}

TEST_F(TLTextTest, DragEventsReachTheOwnerWithEffectAndTwips) {
    QMimeData data;
    data.setText(QStringLiteral("gezogen"));
    int overs = 0;
    QString dropped;
    float dropX = -1;
    QObject::connect(first, &TLText::OLEDragOver,
                     [&](const QMimeData*, int& effect, int&, int&, float&, float&, int& state) {
                         ++overs;
                         if (state != 1) effect = 1;
                     });
    QObject::connect(first, &TLText::OLEDragDrop,
                     [&](const QMimeData* d, int&, int&, int&, float& x, float&) {
                         dropped = d->text();
                         dropX = x;
                     });
    QDragEnterEvent enter(QPoint(10, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first->Entry(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(10, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first->Entry(), &drop);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(dropped, QStringLiteral("gezogen"));
    EXPECT_EQ(dropX, 150.0f);
    EXPECT_EQ(first->Text(), QString());  // the owner decides; the field does not paste by itself
}

}  // namespace

namespace {
// The case rule as keys typed: every letter stays where it was typed, the caret after it, "ß"
// stays "ß"; typed in the middle, the caret stays after the typed letter.
TEST_F(TLTextTest, TheCaseRuleTurnsLettersIntoCapitalsWhereTheyAreTyped) {
    first->SetTyp(1);
    first->SetTextSwitch(true);
    first->SetMaxLength(30);
    first->SetFocus();
    TestKeys::TypeLetters(first->Entry(), QStringLiteral("Großbank"));
    EXPECT_EQ(first->Text(), QStringLiteral("GROßBANK"));
    EXPECT_EQ(first->SelStart(), 8);
    first->SetSelStart(3);
    TestKeys::TypeLetters(first->Entry(), QStringLiteral("ßł"));
    EXPECT_EQ(first->Text(), QStringLiteral("GROßŁßBANK"));
    EXPECT_EQ(first->SelStart(), 5);
    EXPECT_EQ(first->Value(), QStringLiteral("GROßŁßBANK"));
}

// A date, stored or typed, is shown as dd.mm.yyyy also in a field of the eight characters it
// is stored with; what is no date is shown as it is stored; a stored time is not cut.
TEST_F(TLTextTest, DatesAreShownInTheirDisplayFormWhateverTheFieldsLength) {
    first->SetTyp(7);
    first->SetMaxLength(8);
    Type(first, QStringLiteral("14.03.1975"));
    Leave();
    EXPECT_EQ(first->Text(), QStringLiteral("14.03.1975"));
    EXPECT_EQ(first->Value(), QStringLiteral("14031975"));
    first->SetText(QStringLiteral("15122026"));
    EXPECT_EQ(first->Text(), QStringLiteral("15.12.2026"));
    EXPECT_EQ(first->Value(), QStringLiteral("15122026"));
    first->SetText(QStringLiteral("1945"));
    EXPECT_EQ(first->Text(), QStringLiteral("1945"));
    EXPECT_EQ(first->Value(), QStringLiteral("1945"));
    first->SetSubType(1);
    first->SetMaxLength(5);
    first->SetText(QStringLiteral("16:22:57"));
    EXPECT_EQ(first->Text(), QStringLiteral("16:22:57"));
}

// An amount an older import stored in German form is shown read the German way, so that a
// one-digit edit keeps its value.
TEST_F(TLTextTest, NumbersStoredInGermanFormAreShownAsTheirValue) {
    first->SetTyp(5);
    first->SetDecimals(2);
    first->SetText(QStringLiteral("1.234,56"));
    EXPECT_EQ(first->Text(), QStringLiteral("1234,56"));
    EXPECT_EQ(first->Value(), QStringLiteral("1.234,56"));  // untouched: as stored
    first->SetFocus();
    QTest::keyClick(first->Entry(), Qt::Key_End);
    QTest::keyClick(first->Entry(), Qt::Key_Backspace);
    QTest::keyClicks(first->Entry(), QStringLiteral("7"));
    QString message;
    EXPECT_TRUE(first->Lesbar(message)) << message.toStdString();
    EXPECT_EQ(first->Value(), QStringLiteral("1234.57"));
}
// Text pasted into a field that cannot hold it is neither cut nor lost: the field shows all of it
// and refuses to be left, saying how long the text is and what the field holds.
TEST_F(TLTextTest, APasteLongerThanTheFieldIsKeptWholeAndRefusedWhenLeft) {
    first->SetCaption(QStringLiteral("&Name 1:"));
    first->SetTyp(1);
    first->SetMaxLength(10);
    first->SetText(QStringLiteral("Frau "));
    first->SetFocus();
    first->Entry()->end(false);
    QApplication::clipboard()->setText(QStringLiteral("Anna-Lena Müller"));
    QTest::keySequence(first->Entry(), QKeySequence::Paste);
    EXPECT_EQ(first->Text(), QStringLiteral("Frau Anna-Lena Müller"));
    TestEnv::Dialogs() << 1;
    Leave();
    EXPECT_TRUE(first->Entry()->hasFocus());
    EXPECT_EQ(first->Text(), QStringLiteral("Frau Anna-Lena Müller"));
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Der Text ist 21 Zeichen lang; das Feld fasst 10 Zeichen."));
    QString message;
    EXPECT_FALSE(first->Lesbar(message));
}
}  // namespace
