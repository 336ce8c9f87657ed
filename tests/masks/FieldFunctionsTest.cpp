// The fields' function keys, the postal-code completion, the linked check box, the function
// button's pick list, database-free launcher and the popup position.
#include "MaskFixture.h"
#include "RecordEditorsFixture.h"

#include "masks/MaskLauncher.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsPLZ.h"
#include "wizard/PostalCompletion.h"
#include "wizard/TwipGeometry.h"

#include <QCheckBox>
#include <QPushButton>
#include <QUrl>

using namespace MaskTest;

namespace {

TEST(MaskWords, GetWordAtCursorExamples) {
    struct Case {
        const char* text;
        long p;
        const char* word;
    };
    for (const Case& c : {Case{"12345", 5, "12345"}, Case{"12345 ", 6, "12345"}, Case{"D 12345", 7, "12345"},
                          Case{"D 12345 Ber", 7, "12345"}, Case{"12345 Ber", 5, "12345"}, Case{"   ", 2, ""},
                          Case{"12345", 0, ""}, Case{" 1", 1, ""}, Case{"12345 Ber", 9, "Ber"}})
        EXPECT_EQ(PostalCompletion::GetWordAtCursor(QString::fromUtf8(c.text), c.p), QString::fromUtf8(c.word)) << c.text << " " << c.p;
    // The wizard's rule differs: it takes position characters from the word's start.
    EXPECT_EQ(PostalCompletion::WordBeforeCursor(QStringLiteral("D 12345 Ber"), 7), QStringLiteral("12345 B"));
}

TEST(MaskWords, PickLists) {
    struct Case {
        const char* param;
        const char* codes;
        QStringList items;
    };
    const QList<Case> cases{
        {"Rot|Grün|Blau", "", {"Rot", "Grün", "Blau"}},
        {"#Farbe:~rgb:Rot|Grün|Blau", "rgb", {"Rot", "Grün", "Blau"}},
        {"R=Rot^die Farbe|G=Grün", "", {"R=Rot@die Farbe", "G=Grün"}},
        {"#nur ein Titel", "", {}},
    };
    for (const Case& c : cases) {
        const auto p = MaskLauncher::ParsePickList(QString::fromUtf8(c.param));
        EXPECT_EQ(p.codes, QString::fromUtf8(c.codes)) << c.param;
        EXPECT_EQ(p.items, c.items) << c.param;
    }
    const auto coded = MaskLauncher::ParsePickList(QStringLiteral("~rg:Rot|Grün|Blau"));
    EXPECT_EQ(MaskLauncher::PickResult(coded, 2, QStringLiteral("Grün")), QStringLiteral("g"));
    EXPECT_EQ(MaskLauncher::PickResult(coded, 3, QStringLiteral("Blau")), QString());
    const auto plain = MaskLauncher::ParsePickList(QStringLiteral("R = Rot|Blau"));
    EXPECT_EQ(MaskLauncher::PickResult(plain, 1, QStringLiteral("&R = Rot")), QStringLiteral("R"));
    EXPECT_EQ(MaskLauncher::PickResult(plain, 2, QStringLiteral("Blau")), QStringLiteral("Blau"));
}

TEST(MaskWords, LauncherAddresses) {
    struct Case {
        const char* command;
        const char* value;
        const char* address;  // opened
        const char* refused;  // or refused
    };
    for (const Case& c : {
             Case{"http://%1", "www.example.org/a b", "http://www.example.org/a b", ""},
             Case{"%1", "https://example.org", "https://example.org", ""},
             Case{"mailto:%1", "a@example.org?bcc=b@example.org", "mailto:a@example.org%3Fbcc=b@example.org", ""},
             Case{"mailto:%1", "mailto:a@example.org", "mailto:a@example.org", ""},
             Case{"https://example.org/suche?q=%1", "a&b c", "https://example.org/suche?q=a%26b%20c", ""},
             Case{"%1", "/usr/bin/xterm", "", "/usr/bin/xterm"},
             Case{"%1", "file:///etc/passwd", "", "file:///etc/passwd"},
             Case{"%1", "javascript:alert(1)", "", "javascript:alert(1)"},
             Case{"xterm -e %1", "ls", "", "xterm -e ls"},
         }) {
        const auto a = MaskLauncher::BuildAddress(QString::fromUtf8(c.command), QString::fromUtf8(c.value));
        EXPECT_EQ(a.address, QString::fromUtf8(c.address)) << c.command << " " << c.value;
        EXPECT_EQ(a.refused, QString::fromUtf8(c.refused)) << c.command << " " << c.value;
    }
}

class FieldFunctions : public MaskWindowTest {
protected:
    void SetUp() override {
        MaskWindowTest::SetUp();
        PLZ().SetDataFile(QStringLiteral(VELINOR_SOURCE_DIR "/resources/rtm/PLZ.dat"));
        UrlOpener::SetOpenHook([this](const QUrl& u) {
            opened << u.toString();
            return true;
        });
    }
    void TearDown() override {
        UrlOpener::SetOpenHook({});
        MaskWindowTest::TearDown();
    }
    QStringList opened;
};

TEST_F(FieldFunctions, PostalCodeCompletesOnLeavingAndWithF3) {
    // 1 "&PLZ/Ort", 2 a plain field, 3 a plain field after it.
    QList<TLIOPtr> f{Io(0, 1, 1, 30, 1, QStringLiteral("&PLZ/Ort"), 1), Io(0, 2, 1, 30, 1, QStringLiteral("Notiz"), 2),
                     Io(0, 3, 1, 30, 1, QStringLiteral("Ende"), 3)};
    IOM iom;
    ASSERT_TRUE(iom.Create(f));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    std::vector<long> validated;
    QObject::connect(&iom, &IOM::Validate, [&](long i, bool&) {
        if (i == 1) validated.push_back(long(w->IO(1)->Text().size()));
    });
    struct Case {
        const char* typed;
        const char* after;
    };
    for (const Case& c : {Case{"0106", "0106"}, Case{"010670", "010670"}, Case{"00000", "00000"}, Case{"01067", "01067 Dresden"}}) {
        Type(w, 1, QString::fromUtf8(c.typed));
        Key(Qt::Key_Tab);
        EXPECT_EQ(w->IO(1)->Text(), QString::fromUtf8(c.after)) << c.typed;
    }
    // The owner's validation sees the completed text.
    EXPECT_EQ(validated.back(), long(QStringLiteral("01067 Dresden").size()));
    // F3 in a field without a pick: the word before the caret, in any field; no FKey either way.
    std::vector<long> fkeys;
    QObject::connect(&iom, &IOM::FKey, [&](long, long n) { fkeys.push_back(n); });
    Type(w, 2, QStringLiteral("01067 Ber"));
    w->IO(2)->SetSelStart(5);
    Key(Qt::Key_F3);
    EXPECT_EQ(w->IO(2)->Text(), QStringLiteral("01067 Dresden"));
    Type(w, 2, QStringLiteral("99999"));
    Key(Qt::Key_F3);
    EXPECT_EQ(w->IO(2)->Text(), QStringLiteral("99999"));
    EXPECT_TRUE(fkeys.empty());
}

TEST_F(FieldFunctions, FunctionKeysAndArrowKeys) {
    // 1 a pick list, 2 a memo (type 22), 3 a plain field.
    QList<TLIOPtr> f{Io(0, 1, 1, 10, 1, QStringLiteral("Farbe@@2~rgb:Rot|Grün|Blau"), 1), Io(0, 2, 1, 10, 22, QStringLiteral("Notiz"), 2),
                     Io(0, 3, 1, 10, 1, QStringLiteral("Frei"), 3)};
    IOM iom;
    ASSERT_TRUE(iom.Create(f));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    std::vector<long> fkeys, memo, buttons;
    QObject::connect(&iom, &IOM::FKey, [&](long i, long n) { fkeys.push_back(i * 100 + n); });
    QObject::connect(w, &frmIOM::MemoKetteClick, [&](long k, long typ) { memo.push_back(k * 10 + typ); });
    QObject::connect(&iom, &IOM::ButtonClick, [&](long b) { buttons.push_back(b); });
    // F3 on the pick list: the popup shows the items, the code of the chosen one is taken.
    TestEnv::Dialogs() << 2;
    w->IO(1)->SetFocus();
    Key(Qt::Key_F3);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Rot|Grün|Blau"));
    EXPECT_EQ(w->IO(1)->Text(), QStringLiteral("g"));
    // F9 in the memo asks for its editor, in a plain field it is reported; F5 too.
    w->IO(2)->SetFocus();
    Key(Qt::Key_F9);
    w->IO(3)->SetFocus();
    Key(Qt::Key_F9);
    Key(Qt::Key_F5);
    EXPECT_EQ(memo, std::vector<long>{10});
    EXPECT_EQ(fkeys, (std::vector<long>{309, 305}));
    // F10 saves as the save button does.
    Key(Qt::Key_F10);
    EXPECT_EQ(buttons, std::vector<long>{0});
    // Down moves on, Up moves back, Alt+Down opens the field's function.
    w->IO(1)->SetFocus();
    Key(Qt::Key_Down);
    EXPECT_TRUE(w->IO(2)->Entry()->hasFocus());
    Key(Qt::Key_Up);
    EXPECT_TRUE(w->IO(1)->Entry()->hasFocus());
    TestEnv::Dialogs() << 3;
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(w->IO(1)->Text(), QStringLiteral("b"));
}

TEST_F(FieldFunctions, LinkedCheckBoxFollowsTheRecordsTextRule) {
    // A J/N check box and an entry field on record field 5.
    QList<TLIOPtr> f{Io(2, 1, 1, 1, 70, QStringLiteral("Aktiv"), 5), Io(0, 2, 1, 5, 1, QStringLiteral("A"), 5)};
    IOM iom;
    ASSERT_TRUE(iom.Create(f));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    struct Case {
        const char* text;
        bool ticked;
    };
    for (const Case& c : {Case{"J", true}, Case{"n", false}, Case{"x", true}, Case{"N", false}, Case{"j", true}, Case{"0", false},
                          Case{"1", true}, Case{"", false}}) {
        w->IO(2)->SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(w->Check(1)->isChecked(), c.ticked) << c.text;
        // The record then gets one value: the box and the field agree.
        EXPECT_EQ(iom.Text(1), c.ticked ? QStringLiteral("J") : QStringLiteral("N")) << c.text;
    }
}

TEST_F(FieldFunctions, LauncherOpensOnlyWebAndMailAddresses) {
    QList<TLIOPtr> f{Io(0, 1, 1, 30, 1, QStringLiteral("Web@@8W>Seite öffnen>http://%1"), 1),
                     Io(0, 2, 1, 30, 1, QStringLiteral("Start@@8S>Starten>%1"), 2),
                     Io(0, 3, 1, 30, 1, QStringLiteral("Eigen@@8E>Eigenes>user:Kunde"), 3)};
    IOM iom;
    ASSERT_TRUE(iom.Create(f));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    for (long i = 1; i <= 3; ++i) ASSERT_NE(w->cmdFunktion(i), nullptr) << i;
    QStringList typs;
    QObject::connect(&iom, &IOM::FunctionClick, [&](long i, QString& typ) { typs << QString::number(i) + typ; });
    w->IO(1)->SetText(QStringLiteral("www.example.org"));
    w->cmdFunktion(1)->click();
    w->IO(2)->SetText(QStringLiteral("/usr/bin/xterm"));
    TestEnv::Dialogs() << MB::IdOK;
    w->cmdFunktion(2)->click();
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().back().text.contains(QStringLiteral("\"/usr/bin/xterm\"")));
    w->cmdFunktion(3)->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://www.example.org")});
    EXPECT_EQ(typs, QStringList{QStringLiteral("3Kunde")});
}

TEST_F(FieldFunctions, DatabasePickFillsItsTargetsAndMovesTheFocusOn) {
    const QString banken = MakeBanken(TestEnv::Folder(QStringLiteral("Stamm")));
    // 1 the bank's name, looked up by name: the name into field 1, the code into field 2, then
    // two fields on; 2 the code, 3 a note, 4 the end.
    QList<TLIOPtr> f{Io(0, 1, 1, 30, 1, QStringLiteral("Bank@@1") + banken + QStringLiteral(":2::0=2,1=1:2"), 1),
                     Io(0, 2, 1, 10, 1, QStringLiteral("BLZ"), 2), Io(0, 3, 1, 30, 1, QStringLiteral("Notiz"), 3),
                     Io(0, 4, 1, 30, 1, QStringLiteral("Ende"), 4)};
    IOM iom;
    ASSERT_TRUE(iom.Create(f));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    // Cancelled: no field changes and the focus stays.
    Type(w, 1, QStringLiteral("Gam"));
    w->IO(3)->SetText(QStringLiteral("bleibt"));
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    Key(Qt::Key_F3);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("ChooseRecord"));
    EXPECT_EQ(w->IO(1)->Text(), QStringLiteral("Gam"));
    EXPECT_EQ(w->IO(2)->Text(), QString());
    EXPECT_TRUE(w->IO(1)->Entry()->hasFocus());
    // Chosen: the targets are filled, other fields keep their text, the focus moves two on.
    TestEnv::Dialogs() << 1;  // the chooser's nearest record
    w->cmdFunktion(1)->click();
    Settle();
    EXPECT_EQ(w->IO(1)->Text(), QStringLiteral("Gamma Bank"));
    EXPECT_EQ(w->IO(2)->Text(), QStringLiteral("50010517"));
    EXPECT_EQ(w->IO(3)->Text(), QStringLiteral("bleibt"));
    EXPECT_TRUE(w->IO(3)->Entry()->hasFocus());
}

TEST_F(FieldFunctions, PopupPositionAddsTheContainers) {
    IOM iom;
    ASSERT_TRUE(iom.Create(QList<TLIOPtr>{Io(0, 1, 1, 10, 1, QStringLiteral("Feld"), 1)}));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    TLText* t = w->IO(1);
    // The entry field at 600 with a 1100 twips title, in a page at 60 inside a container at 120.
    QWidget* page = t->parentWidget();
    QWidget* container = page->parentWidget();
    ASSERT_NE(container, w);
    Tw::Move(container, 120, Tw::Top(container));
    Tw::Move(page, 60, Tw::Top(page));
    t->Move(600, t->Top(), t->Width(), t->Height());
    t->SetTitleWidth(1100);
    EXPECT_EQ(w->FindPopupPosition(t, true), 1880);
    EXPECT_EQ(w->FindPopupPosition(t, false), t->PopupTop() + Tw::Top(page) + Tw::Top(container));
}

}  // namespace
