// The wizard's public face and its life cycle, driven by clicks and keys with a recording owner.
#include "WizardFixture.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "wizard/TwipGeometry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

// Checks the wizard's stored properties, then takes it through page changes, refusals, report
// pages, step jumps, keys, cancelling and closing. The recording owner notes each event as text,
// such as "AssValidate 1>2" for leaving page 1 towards page 2. Take hands over the notes and
// empties them, so a test calls it just before a step to see that step's events alone. The init
// and describe callbacks are set before Show, because Show already raises AssInitialize, LoadPage
// and BeforeEdit.
TEST_F(WizardTest, DefaultsAndStoredProperties) {
    frmTLAssistent& w = *wizard;
    EXPECT_EQ(w.AnzahlSchritte(), 1);
    EXPECT_EQ(w.FormWidth(), 8820);
    EXPECT_EQ(w.FormHeight(), 6600);
    EXPECT_TRUE(w.ZeigSchritte());
    EXPECT_TRUE(w.ZeigTitel());
    EXPECT_TRUE(w.CanReady());
    EXPECT_FALSE(w.UseTabStrip());
    EXPECT_FALSE(w.SofortFertig());
    EXPECT_FALSE(w.ReadyIsClose());
    EXPECT_FALSE(w.Busy());
    EXPECT_EQ(w.PageNr(), 0);
    EXPECT_EQ(w.NextPageNr(), 0);
    EXPECT_EQ(w.EditTitleWidth(), 2040);

    // 100 is not cut down to 99: like 0 and -3 it leaves the count at 1.
    for (long n : {0L, 100L, -3L}) {
        w.SetAnzahlSchritte(n);
        EXPECT_EQ(w.AnzahlSchritte(), 1) << n;
    }
    w.SetAnzahlSchritte(99);
    EXPECT_EQ(w.AnzahlSchritte(), 99);

    // Elements: out of range is null and ignored; lowering the count keeps the objects.
    w.SetElemente(2);
    clsAssiElement* first = w.Data(1);
    clsAssiElement* second = w.Data(2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(w.Data(0), nullptr);
    EXPECT_EQ(w.Data(3), nullptr);
    w.SetData(3, std::make_shared<clsAssiElement>());
    EXPECT_EQ(w.Data(3), nullptr);
    w.SetElemente(0);
    EXPECT_EQ(w.Elemente(), 0);
    // Raising the count again must bring back the same objects, so pointers taken before it was
    // lowered still match.
    w.SetElemente(2);
    EXPECT_EQ(w.Data(1), first);
    EXPECT_EQ(w.Data(2), second);
    EXPECT_TRUE(first->Enabled);
    EXPECT_EQ(first->ForeColor, -1);
    EXPECT_EQ(first->BackColor, -1);
    // The arguments after the index are type, result, edit type, caption and help text; the result
    // is read back through Result(2).
    w.CreateData(2, atCheckBox, QStringLiteral("1"), 4, QStringLiteral("Box"), QStringLiteral("Hilfe"));
    EXPECT_EQ(second->Typ, atCheckBox);
    EXPECT_EQ(second->EditTyp, 4);
    EXPECT_EQ(second->Caption, QStringLiteral("Box"));
    EXPECT_EQ(second->Hilfe, QStringLiteral("Hilfe"));
    EXPECT_EQ(w.Result(2), QStringLiteral("1"));
    EXPECT_EQ(w.Result(9), QString());
    w.SetResultOf(2, QStringLiteral("3,5"));
    // The comma does not count as a decimal sign, so reading "3,5" as a number stops after the 3.
    EXPECT_DOUBLE_EQ(w.ResultValue(2), 3.0);
    EXPECT_FALSE(w.FieldEnabled(7));

    // Child-window members without owner.
    EXPECT_TRUE(w.Version().startsWith(QStringLiteral("1.08|08.11.2012|")));
    EXPECT_EQ(w.FileCaps(), 0);
    int asked = 0;
    // The handler leaves the QVariant unset, so Object returns an invalid value although the
    // signal was raised once.
    QObject::connect(&w, &frmTLAssistent::GetObject, [&](const QString& type, QVariant&) {
        EXPECT_EQ(type, QStringLiteral("ADRESSE"));
        ++asked;
    });
    EXPECT_FALSE(w.Object(QStringLiteral("ADRESSE")).isValid());
    EXPECT_EQ(asked, 1);
    w.SetOwner(&owner);
    owner.version = QStringLiteral("2.0|01.01.2020|Eigner");
    EXPECT_EQ(w.Version(), QStringLiteral("2.0|01.01.2020|Eigner"));
    // An empty version from the owner makes the wizard fall back to its own text.
    owner.version = QString();
    EXPECT_TRUE(w.Version().startsWith(QStringLiteral("1.08")));

    // Extra buttons: the tag holds the command with the sign bit of the button type.
    w.AddCommand(5, QStringLiteral("Eins"), QStringLiteral("Tipp"));
    w.AddCommand(5, QStringLiteral("Zwei"), QString());
    w.AddCommand(6, QStringLiteral("Drei"), QString(), 0);
    // Extra buttons follow the four fixed ones, so the three commands sit at 4, 5 and 6. Command 5
    // was added twice, and the lookup returns the first of the two.
    EXPECT_EQ(w.CommandButton(5), w.MainButton(4));
    // As a signed 32-bit number 0x80000005 is -2147483643. Command 6 was added with a last
    // argument of 0 and keeps the plain tag "6".
    EXPECT_EQ(w.MainButton(4)->property("Tag").toString(), QString::number(qint32(0x80000005)));
    EXPECT_EQ(w.MainButton(6)->property("Tag").toString(), QStringLiteral("6"));
    EXPECT_EQ(w.CommandButton(7), nullptr);
}

TEST_F(WizardTest, ThreeStepsForwardBackAndFinish) {
    owner.validate = [](frmTLAssistent& w, long page, bool& cancel, QString&, long&) {
        cancel = page == 2 && w.NextPageNr() == 1;  // page 2 refuses, but Back goes on all the same
    };
    wizard->Show();
    EXPECT_EQ(owner.Take(), (QStringList{"AssInitialize", "LoadPage 1", "BeforeEdit 1"}));
    EXPECT_EQ(wizard->PageNr(), 1);
    EXPECT_FALSE(wizard->MainButton(0)->isEnabled());
    EXPECT_EQ(wizard->MainButton(1)->text(), Common().RtmText(112));

    Click(1);
    EXPECT_EQ(owner.Take(), (QStringList{"AssValidate 1>2", "SaveResults 1>2", "LoadPage 2", "BeforeEdit 2"}));
    EXPECT_TRUE(wizard->MainButton(0)->isEnabled());
    Click(0);
    // The refusal shows only in the absent SaveResults: page 1 is loaded all the same, but the
    // entries of page 2 are not saved.
    EXPECT_EQ(owner.Take(), (QStringList{"AssValidate 2>1", "LoadPage 1", "BeforeEdit 1"}));
    EXPECT_EQ(wizard->PageNr(), 1);

    // Going forward from page 2 the next page is 3, so the validate callback does not refuse and
    // two clicks reach the last page.
    Click(1);
    Click(1);
    EXPECT_EQ(wizard->PageNr(), 3);
    EXPECT_EQ(wizard->MainButton(1)->text(), Common().RtmText(110));
    owner.Take();
    Click(1);
    // Finishing validates towards page 4, one past the last, and Ready comes after the results are
    // saved but before AssTerminate.
    EXPECT_EQ(owner.Take(), (QStringList{"AssValidate 3>4", "SaveResults 3>4", "Ready", "AssTerminate"}));
    EXPECT_FALSE(wizard->IsLoaded());
    // Once finished, the wizard has let go of its owner and its elements, so a test must read what
    // it needs from them earlier.
    EXPECT_EQ(wizard->Owner(), nullptr);
    EXPECT_EQ(wizard->Elemente(), 0);
}

TEST_F(WizardTest, PageWithoutElementsSkipsTheCheck) {
    owner.steps = 2;
    // The page describes no elements, so neither AssValidate nor SaveResults is raised, on the way
    // forward or on finishing.
    owner.describe = [](frmTLAssistent&, long) {};
    wizard->Show();
    owner.Take();
    Click(1);
    EXPECT_EQ(owner.Take(), (QStringList{"LoadPage 2", "BeforeEdit 2"}));
    Click(1);
    EXPECT_EQ(owner.Take(), (QStringList{"Ready", "AssTerminate"}));
}

TEST_F(WizardTest, RefusedPageShowsTheStandardTextAndFocusesTheNamedElement) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(3);
        for (long i = 1; i <= 3; ++i) w.CreateData(i, atEdit, QStringLiteral("alt"), 0, QStringLiteral("Feld"), QString());
    };
    long errObj = 3;
    // errObj is captured by reference, so the test can name another element later without a new
    // callback. The message argument stays untouched, which is why the standard text appears.
    owner.validate = [&](frmTLAssistent& w, long, bool& cancel, QString&, long& err) {
        cancel = true;
        err = errObj;
        w.Data(3)->Result = QStringLiteral("neu");
    };
    wizard->Show();
    // Qt reports a focus widget only while a window of the application is active, and the checks
    // below depend on it.
    QApplication::setActiveWindow(wizard.get());
    owner.Take();
    Click(1);
    // A refused forward step ends after AssValidate: nothing is saved and no page is loaded.
    EXPECT_EQ(owner.Take(), (QStringList{"AssValidate 1>2"}));
    EXPECT_EQ(wizard->PageNr(), 1);
    EXPECT_EQ(wizard->lblInfo(1)->text(), QStringLiteral("Die Seite enthält fehlende oder fehlerhafte Angaben"));
    EXPECT_TRUE(wizard->lblInfo(1)->font().bold());
    auto* field3 = qobject_cast<TLText*>(wizard->Data(3)->Control.data());
    ASSERT_TRUE(field3);
    EXPECT_EQ(field3->Text(), QStringLiteral("neu"));  // the owner's change went back into the control
    // The focus may sit on a child of the field, such as its entry, or on the field itself, so
    // both are accepted.
    EXPECT_TRUE(field3->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == static_cast<QWidget*>(field3));
    // After a refusal the user must still be able to try again or cancel.
    for (int b : {1, 3}) EXPECT_TRUE(wizard->MainButton(b)->isEnabled()) << b;

    // Out of range: the first-focus control gets the focus, the values stay.
    errObj = 9;
    Click(1);
    EXPECT_EQ(field3->Text(), QStringLiteral("neu"));
    auto* field1 = qobject_cast<TLText*>(wizard->Data(1)->Control.data());
    EXPECT_TRUE(field1->isAncestorOf(QApplication::focusWidget()));

    // Without the title band the message comes in a message box titled with the page title.
    wizard->SetZeigTitel(false);
    // The answer has to be queued before the click, because the message box opens while the click
    // is being handled.
    TestEnv::Dialogs() << MB::IdOK;
    Click(1);
    ASSERT_FALSE(TestEnv::Dialogs().ShownDialogs().empty());
    const auto& shown = TestEnv::Dialogs().ShownDialogs().back();
    EXPECT_EQ(shown.kind, QStringLiteral("MsgBox"));
    EXPECT_EQ(shown.text, QStringLiteral("Die Seite enthält fehlende oder fehlerhafte Angaben"));
    EXPECT_EQ(shown.title, QStringLiteral("Schritt 1"));
    EXPECT_EQ(shown.flags, 16);
}

TEST_F(WizardTest, StartPageAndOneStepRestart) {
    owner.steps = 4;
    // StartPage is set during AssInitialize, before the first LoadPage, so pages 1 and 2 are never
    // loaded.
    owner.init = [](frmTLAssistent& w) { w.StartPage = 3; };
    wizard->Show();
    EXPECT_EQ(owner.Take(), (QStringList{"AssInitialize", "LoadPage 3", "BeforeEdit 3"}));

    frmTLAssistent second;
    RecordingOwner one;
    one.steps = 1;
    one.init = [](frmTLAssistent& w) { w.SetOkayText(QStringLiteral("Los@Startet es")); };
    int readies = 0;
    // The first Ready asks for a restart at page 1, the second sets 0 and lets the wizard end.
    one.ready = [&](frmTLAssistent& w) { w.SetRestartPage(++readies == 1 ? 1 : 0); };
    one.Attach(second);
    second.Show();
    // Only the part of the text before the @ becomes the caption.
    EXPECT_EQ(second.MainButton(1)->text(), QStringLiteral("Los"));
    EXPECT_EQ(second.MainButton(1)->toolTip(), QStringLiteral("Eingaben OK, Verarbeitung starten"));
    // With a single step there is nothing to go back to, so Back is hidden and not merely
    // disabled.
    EXPECT_FALSE(second.MainButton(0)->isVisibleTo(&second));
    one.Take();
    second.MainButton(1)->click();
    // The restart page replaces AssTerminate: page 1 is loaded again in the same window.
    EXPECT_EQ(one.Take(), (QStringList{"AssValidate 1>2", "SaveResults 1>2", "Ready", "LoadPage 1", "BeforeEdit 1"}));
    second.MainButton(1)->click();
    EXPECT_EQ(one.Take(), (QStringList{"AssValidate 1>2", "SaveResults 1>2", "Ready", "AssTerminate"}));
}

TEST_F(WizardTest, LastPageIsReport) {
    owner.init = [](frmTLAssistent& w) { w.LastPageIsReport = true; };
    wizard->Show();
    Click(1);
    // Page 3 is the report, so page 2 of 3 is the one that finishes and already carries the
    // caption otherwise seen on the last page.
    EXPECT_EQ(wizard->MainButton(1)->text(), Common().RtmText(110));
    owner.Take();
    Click(1);
    // Ready falls between saving page 2 and loading page 3, so the owner has done its work before
    // the report is shown.
    EXPECT_EQ(owner.Take(), (QStringList{"AssValidate 2>3", "SaveResults 2>3", "Ready", "LoadPage 3", "BeforeEdit 3"}));
    EXPECT_EQ(wizard->MainButton(1)->text(), Common().RtmText(7));
    EXPECT_EQ(wizard->MainButton(1)->toolTip(), QStringLiteral("Verarbeitung beendet, Fenster schließen"));
    EXPECT_FALSE(wizard->MainButton(3)->isVisibleTo(wizard.get()));
    EXPECT_FALSE(wizard->MainButton(0)->isEnabled());
    Click(1);
    // Closing the report still validates and saves page 3 but must not raise Ready a second time.
    EXPECT_EQ(owner.Take(), (QStringList{"AssValidate 3>4", "SaveResults 3>4", "AssTerminate"}));

    // A one-step wizard with a report page raises Ready before its only page.
    frmTLAssistent one;
    RecordingOwner o;
    o.steps = 1;
    o.init = [](frmTLAssistent& w) { w.LastPageIsReport = true; };
    o.Attach(one);
    one.Show();
    // No earlier page exists whose button could start the work, so Ready has to come before
    // LoadPage 1.
    EXPECT_EQ(o.Take(), (QStringList{"AssInitialize", "Ready", "LoadPage 1", "BeforeEdit 1"}));
}

TEST_F(WizardTest, FreeNavigationSteps) {
    owner.steps = 3;
    owner.init = [](frmTLAssistent& w) {
        w.SetSofortFertig(true);
        w.SetCanReady(false);
    };
    wizard->Show();
    EXPECT_TRUE(wizard->MainButton(1)->isEnabled());
    // Button 2 finishes the wizard at once; with SetCanReady(false) it stays visible on page 1 but
    // cannot be pressed.
    EXPECT_FALSE(wizard->MainButton(2)->isEnabled());
    EXPECT_TRUE(wizard->MainButton(2)->isVisibleTo(wizard.get()));
    owner.Take();
    wizard->StepButton(0)->click();  // the current step: nothing
    EXPECT_TRUE(owner.Take().isEmpty());
    // Step buttons count from 0, so index 2 is page 3. The jump skips page 2 and validates just
    // once, as 1>3.
    wizard->StepButton(2)->click();
    EXPECT_EQ(owner.Take(), (QStringList{"AssValidate 1>3", "SaveResults 1>3", "LoadPage 3", "BeforeEdit 3"}));
    EXPECT_FALSE(wizard->MainButton(1)->isEnabled());
    // On the last page finishing is possible even though CanReady was set to false.
    EXPECT_TRUE(wizard->MainButton(2)->isEnabled());
    // While the Cancel button is disabled, step jumps do nothing.
    wizard->SetCanCancel(false);
    wizard->StepButton(0)->click();
    EXPECT_TRUE(owner.Take().isEmpty());
    wizard->SetCanCancel(true);
    Click(2);
    EXPECT_EQ(owner.Take(), (QStringList{"AssValidate 3>4", "SaveResults 3>4", "Ready", "AssTerminate"}));
}

TEST_F(WizardTest, CancelExtraButtonsAndKeys) {
    owner.steps = 4;
    bool keep = true;
    // keep is captured by reference: the owner refuses to cancel until the test sets it to false
    // near the end.
    owner.abort = [&](frmTLAssistent&, bool& cancel) { cancel = keep; };
    owner.init = [](frmTLAssistent& w) {
        w.AddCommand(5, QStringLiteral("Ohne"), QString());
        w.AddCommand(6, QStringLiteral("Mit"), QString(), 0);
    };
    wizard->Show();
    QApplication::setActiveWindow(wizard.get());
    owner.Take();
    Click(3);
    EXPECT_EQ(owner.Take(), (QStringList{"Abbruch 1"}));
    EXPECT_TRUE(wizard->IsLoaded());
    for (int b : {1, 3}) EXPECT_TRUE(wizard->MainButton(b)->isEnabled()) << b;
    EXPECT_FALSE(wizard->MainButton(0)->isEnabled());

    // Button 4 was added without the last argument, so its command goes straight to the owner; the
    // numbers recorded are page and command.
    Click(4);
    EXPECT_EQ(owner.Take(), (QStringList{"Command 1 5"}));
    Click(5);
    // Button 5 was added with 0, so the current page is validated and saved before the command.
    // The target is the same page, hence 1>1.
    EXPECT_EQ(owner.Take(), (QStringList{"AssValidate 1>1", "SaveResults 1>1", "Command 1 6"}));

    // Keys reach the window before the focused control.
    auto* field = qobject_cast<TLText*>(wizard->Data(1)->Control.data());
    ASSERT_TRUE(field);
    field->SetFocus();
    QTest::keyClick(field->Entry(), Qt::Key_F10, Qt::ShiftModifier);  // Back on page 1: nothing
    EXPECT_TRUE(owner.Take().isEmpty());
    // Each page change moves the focus, so the keys go to whatever widget holds it now and not to
    // the field of page 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(wizard->PageNr(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    // Page Down moves on with or without Ctrl: one press led to page 2 and two more lead to page
    // 4.
    EXPECT_EQ(wizard->PageNr(), 4);
    owner.Take();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);  // last page: nothing
    EXPECT_TRUE(owner.Take().isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_EQ(wizard->PageNr(), 3);
    owner.Take();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(owner.Take(), (QStringList{"Abbruch 3"}));
    wizard->SetCanCancel(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // Cancel disabled: Esc does nothing
    EXPECT_TRUE(owner.Take().isEmpty());
    wizard->SetCanCancel(true);
    keep = false;
    // Closing by code also asks the owner first, and AssTerminate follows only because keep is now
    // false.
    wizard->Schliessen();
    EXPECT_EQ(owner.Take(), (QStringList{"Abbruch 3", "AssTerminate"}));
}

TEST_F(WizardTest, F3ClicksTheFunctionButtonOnlyWithOne) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.CreateData(1, atEdit, QString(), 0, QStringLiteral("Ohne"), QString());
        w.CreateData(2, atEdit, QString(), 0, QStringLiteral("Mit"), QString());
        // Only the second element gets Extras, and only there does F3 become a ControlClick.
        w.Data(2)->Extras = QStringLiteral("@1Mu");
    };
    wizard->Show();
    QApplication::setActiveWindow(wizard.get());
    owner.Take();
    auto* without = qobject_cast<TLText*>(wizard->Data(1)->Control.data());
    auto* with = qobject_cast<TLText*>(wizard->Data(2)->Control.data());
    without->SetFocus();
    int keyDowns = 0;
    QObject::connect(without, &TLText::KeyDown, [&](int& key, int&) {
        // 114 is the code under which F3 arrives in KeyDown.
        if (key == 114) ++keyDowns;
    });
    QTest::keyClick(without->Entry(), Qt::Key_F3);
    EXPECT_TRUE(owner.Take().isEmpty());
    EXPECT_EQ(keyDowns, 1);  // the field saw the key
    with->SetFocus();
    QTest::keyClick(with->Entry(), Qt::Key_F3);
    // The numbers are the page and the element whose button was clicked.
    EXPECT_EQ(owner.Take(), (QStringList{"ControlClick 1 2"}));
}

TEST_F(WizardTest, ClosingFromOutside) {
    MdiMain main;
    // The main window is attached before Show, so that the wizard opens inside an MDI subwindow,
    // which the cast below relies on.
    SubClass::AttachForm(&main);
    main.resize(1000, 800);
    main.show();
    bool keep = true;
    owner.abort = [&](frmTLAssistent&, bool& cancel) { cancel = keep; };
    frmTLAssistent* w = wizard.get();
    wizard->Show();
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    owner.Take();
    // The close box: the owner's Cancel keeps the wizard.
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(owner.Take(), (QStringList{"Abbruch 1"}));
    EXPECT_TRUE(w->IsLoaded());
    // The main window closes: the answer is ignored.
    main.close();
    // keep is still true, so the owner is asked and refuses again, yet the wizard ends with
    // AssTerminate.
    EXPECT_EQ(owner.Take(), (QStringList{"Abbruch 1", "AssTerminate"}));
    EXPECT_FALSE(w->IsLoaded());
    // An owner that unloads the wizard by code gets neither event.
    bool cancel = false;
    w->Form_QueryUnload(cancel, 1);
    EXPECT_TRUE(owner.Take().isEmpty());
    wizard.reset();
    // Carries out pending deleteLater calls now, while the main window still exists. After the
    // reset above, w no longer points to a live object.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
