// Entry fields as a user works them: spin buttons and field follow each other, and leaving a
// field titled "PLZ" completes a postal code with its town.
#include "WizardFixture.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsPLZ.h"

#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

class EntryFieldTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        QObject::connect(wizard.get(), &frmTLAssistent::Change,
                         [this](long, long index) { changes << QStringLiteral("Change %1").arg(index); });
    }
    TLText* Field(long index) { return qobject_cast<TLText*>(wizard->Ctrl(QStringLiteral("TLText"), index)); }
    void Focus(TLText* t) {
        t->activateWindow();
        t->SetFocus();
    }
    QStringList TakeChanges() {
        QStringList c = changes;
        changes.clear();
        return c;
    }
    QStringList changes;
};

TEST_F(EntryFieldTest, SpinButtonsAndFieldFollowEachOther) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.Data(1)->Typ = atEdit;
        w.Data(1)->EditTyp = 4;
        w.Data(1)->MaxLength = 2;
        w.Data(1)->SpinButtons = true;
        w.Data(1)->RaiseEvents = true;
        w.Data(1)->Result = QStringLiteral("5");
        w.Data(2)->Typ = atEdit;
    };
    wizard->Show();
    TLText* number = Field(1);
    auto* spin = qobject_cast<QScrollBar*>(wizard->Ctrl(QStringLiteral("UpDown"), 1));
    ASSERT_TRUE(number && spin);
    EXPECT_EQ(spin->value(), 5);  // the page's value reached the spin buttons without an event
    EXPECT_TRUE(TakeChanges().isEmpty());

    // Typing moves the spin value along and leaves the typed text alone.
    Focus(number);
    number->Entry()->selectAll();
    QTest::keyClicks(number->Entry(), QStringLiteral("42"));
    EXPECT_EQ(number->Text(), QStringLiteral("42"));
    EXPECT_EQ(spin->value(), 42);
    EXPECT_EQ(TakeChanges(), (QStringList{"Change 1", "Change 1"}));

    // A step writes the field, gives it the focus and one Change.
    Focus(Field(2));
    for (const auto& [action, expected] : {std::pair{QAbstractSlider::SliderSingleStepAdd, "43"},
                                           std::pair{QAbstractSlider::SliderSingleStepSub, "42"}}) {
        spin->triggerAction(action);
        EXPECT_EQ(number->Text(), QString::fromUtf8(expected));
        EXPECT_EQ(QApplication::focusWidget(), number->Entry());
        EXPECT_EQ(TakeChanges(), QStringList{"Change 1"}) << expected;
    }
}

TEST_F(EntryFieldTest, AFieldThatRefusesToBeLeftHoldsThePage) {
    // A whole-number field holding "5,5": F10 and the access key of "Weiter" tell it once and
    // the page stays, its owner hears nothing; mended to "5,0", the page goes on with 5.
    owner.steps = 2;
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.Data(1)->Typ = atEdit;
        w.Data(1)->Caption = QStringLiteral("An&zahl");
        w.Data(1)->EditTyp = 4;
        w.Data(1)->MaxLength = 3;
        w.Data(1)->Result = QStringLiteral("1");
        w.Data(2)->Typ = atEdit;
    };
    QString saved;
    QObject::connect(wizard.get(), &frmTLAssistent::SaveResults, [&](long) { saved = wizard->Data(1)->Result; });
    wizard->Show();
    QApplication::setActiveWindow(wizard.get());
    TLText* number = Field(1);
    ASSERT_TRUE(number);
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    const auto type = [&](const char* text) {
        Focus(number);
        number->Entry()->selectAll();
        QTest::keyClicks(number->Entry(), QString::fromUtf8(text));
    };
    // The access key's click comes after a moment: waited for by what it does (done), then the
    // events it posted run, where a second message would show.
    const auto press = [&](bool f10, const std::function<bool()>& done) {
        if (f10) QTest::keyClick(number->Entry(), Qt::Key_F10);
        else QTest::keyClick(number->Entry(), Qt::Key_W, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor(done, 10000));
        for (int k = 0; k < 3; ++k) QApplication::processEvents();
    };
    for (const bool f10 : {true, false}) {
        SCOPED_TRACE(f10);
        type("5,5");
        owner.Take();
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << 1;
        press(f10, [&] { return !shown.empty(); });
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("Bitte geben Sie eine ganze Zahl ein."));
        EXPECT_EQ(wizard->PageNr(), 1);
        EXPECT_TRUE(owner.Take().isEmpty());
        EXPECT_TRUE(saved.isEmpty());
        EXPECT_EQ(number->Text(), QStringLiteral("5,5"));
        EXPECT_EQ(QApplication::focusWidget(), number->Entry());
        EXPECT_TRUE(wizard->MainButton(1)->isEnabled());
    }
    type("5,0");
    TestEnv::Dialogs().Clear();
    press(true, [&] { return wizard->PageNr() == 2; });
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(wizard->PageNr(), 2);
    EXPECT_EQ(saved, QStringLiteral("5"));
}

TEST_F(EntryFieldTest, AFieldThatRefusesToBeLeftHoldsThePageAgainstAStepJump) {
    // Free navigation with steps and tabs: a click on another step with "5,5" in a whole-number
    // field is told once and the page stays.
    owner.steps = 2;
    owner.init = [](frmTLAssistent& w) {
        w.SetSofortFertig(true);
        w.SetUseTabStrip(true);
    };
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(1);
        w.Data(1)->Typ = atEdit;
        w.Data(1)->Caption = QStringLiteral("Anzahl");
        w.Data(1)->EditTyp = 4;
        w.Data(1)->MaxLength = 3;
    };
    wizard->Show();
    QApplication::setActiveWindow(wizard.get());
    TLText* number = Field(1);
    ASSERT_TRUE(number);
    Focus(number);
    QTest::keyClicks(number->Entry(), QStringLiteral("5,5"));
    owner.Take();
    TestEnv::Dialogs() << 1;
    QTest::mouseClick(wizard->StepButton(1), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Bitte geben Sie eine ganze Zahl ein."));
    EXPECT_EQ(wizard->PageNr(), 1);
    EXPECT_TRUE(owner.Take().isEmpty());
    EXPECT_EQ(number->Text(), QStringLiteral("5,5"));
    // The steps show the page that stays, whether the step's button or its tab was chosen.
    EXPECT_TRUE(wizard->StepButton(0)->isChecked());
    EXPECT_FALSE(wizard->StepButton(1)->isChecked());
    wizard->TabStrip()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(wizard->PageNr(), 1);
    EXPECT_EQ(wizard->TabStrip()->currentIndex(), 0);
    EXPECT_TRUE(wizard->StepButton(0)->isChecked());
}

TEST_F(EntryFieldTest, CancelClickedWithTheMouseDropsARefusedTextWithoutAWord) {
    // "5,5" in a whole-number field: the mouse pressed on Abbrechen tells nothing, the click
    // cancels. Kept by the owner, the wizard checks the field at Next as before.
    bool keep = true;
    owner.steps = 2;
    owner.abort = [&](frmTLAssistent&, bool& cancel) { cancel = keep; };
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(1);
        w.Data(1)->Typ = atEdit;
        w.Data(1)->EditTyp = 4;
        w.Data(1)->MaxLength = 3;
    };
    wizard->Show();
    QApplication::setActiveWindow(wizard.get());
    TLText* number = Field(1);
    ASSERT_TRUE(number);
    Focus(number);
    QTest::keyClicks(number->Entry(), QStringLiteral("5,5"));
    owner.Take();
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    const auto cancelClick = [&] {
        QTest::mousePress(wizard->MainButton(3), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(shown.empty());
        QTest::mouseRelease(wizard->MainButton(3), Qt::LeftButton);
        QApplication::processEvents();
    };
    cancelClick();
    EXPECT_EQ(owner.Take(), QStringList{"Abbruch 1"});
    TestEnv::Dialogs() << 1;
    wizard->MainButton(1)->click();
    QApplication::processEvents();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Bitte geben Sie eine ganze Zahl ein."));
    EXPECT_EQ(wizard->PageNr(), 1);
    EXPECT_TRUE(owner.Take().isEmpty());
    TestEnv::Dialogs().Clear();
    keep = false;
    cancelClick();
    EXPECT_EQ(owner.Take(), (QStringList{"Abbruch 1", "AssTerminate"}));
}

TEST_F(EntryFieldTest, LeavingAFieldTitledPlzCompletesFiveDigitCodes) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.Data(1)->Typ = atEdit;
        w.Data(1)->Caption = QStringLiteral("&Plz");
        w.Data(2)->Typ = atEdit;
        w.Data(2)->Caption = QStringLiteral("Ort");
    };
    wizard->Show();
    TLText* code = Field(1);
    TLText* other = Field(2);
    ASSERT_TRUE(code && other);
    struct Case {
        const char* title;
        const char* text;
        const char* after;
    } const cases[] = {
        {"&Plz", "01067", "01067 Dresden"},  // the access-key sign is ignored, any case
        {"Wohnort (PLZ)", "10115", "10115 Berlin"},
        {"&Plz", "0106", "0106"},            // four digits
        {"&Plz", "010677", "010677"},        // six digits
        {"&Plz", "00000", "00000"},          // number 0
        {"&Plz", "Dres0", "Dres0"},          // no number at the start
        {"&Plz", "99999", "99999"},          // unknown to the directory
        {"Ort", "01067", "01067"},           // no "PLZ" in the title
    };
    for (const Case& c : cases) {
        code->SetCaption(QString::fromUtf8(c.title));
        code->SetText(QString::fromUtf8(c.text));
        Focus(code);
        ASSERT_EQ(QApplication::focusWidget(), code->Entry());
        Focus(other);
        EXPECT_EQ(QApplication::focusWidget(), other->Entry()) << c.title << " " << c.text;  // never kept
        EXPECT_EQ(code->Text(), QString::fromUtf8(c.after)) << c.title << " " << c.text;
    }
}

}  // namespace

namespace {

TEST_F(EntryFieldTest, TheFieldBeforeTellsPlacesOfOneCodeApart) {
    const QString file = TestEnv::Folder(QStringLiteral("plz")) + QStringLiteral("/PLZ.dat");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("01234;Adorf\n01234;Bedorf\n");
    f.close();
    const QString before = PLZ().DataFile();
    PLZ().SetDataFile(file);
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.Data(1)->Typ = atEdit;
        w.Data(1)->Caption = QStringLiteral("Ort");
        w.Data(1)->Result = QStringLiteral("Bedorf");
        w.Data(2)->Typ = atEdit;
        w.Data(2)->Caption = QStringLiteral("PLZ");
        w.Data(2)->Result = QStringLiteral("01234");
    };
    wizard->Show();
    Focus(Field(2));
    Focus(Field(1));
    EXPECT_EQ(Field(2)->Text(), QStringLiteral("01234 Bedorf"));
    PLZ().SetDataFile(before);
}

}  // namespace
