// The frame of a shown wizard, side-by-side rows, the colour and caption setters, and the
// builder's report of an element that has no left neighbour.
#include "WizardFixture.h"

#include "core/Fehlerwacht.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardColors.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// One window is taken through several changes in a row, and later checks rely on what earlier
// steps left, such as the caption of step 1. Positions are in twips and are compared with each
// other or with the inner size, so the test holds for larger windows too.
TEST_F(WizardTest, FrameOfAShownWizard) {
    wizard->Show();
    frmTLAssistent& w = *wizard;
    const long innerW = Tw::Width(&w), innerH = Tw::Height(&w);
    EXPECT_GE(innerW, 8820);
    EXPECT_GE(innerH, 6600);
    EXPECT_EQ(w.LinieY1(0), Tw::Height(w.lblTitle()) + 30);
    EXPECT_EQ(w.LinieX1(2), w.StepColumnWidth() + 30);
    // At 96 dpi a pixel is 15 twips, so the column ends on a whole pixel.
    EXPECT_EQ(w.StepColumnWidth() % 15, 0);
    EXPECT_EQ(Tw::Left(w.picContainer()), w.LinieX1(2) + 60);
    EXPECT_EQ(Tw::Top(w.picContainer()), w.LinieY1(0) + 60);
    // Cancel, Next and the button with index 0 stand 1275 twips apart, counted from the right
    // edge. The ready button, index 2, is hidden at this point.
    EXPECT_EQ(Tw::Left(w.MainButton(3)), innerW - 1275);
    EXPECT_EQ(Tw::Left(w.MainButton(1)), innerW - 2550);
    EXPECT_EQ(Tw::Left(w.MainButton(0)), innerW - 3825);
    EXPECT_FALSE(w.MainButton(2)->isVisibleTo(&w));
    EXPECT_EQ(w.lblTitle()->width(), w.StepLabel(0)->parentWidget()->width());
    // The step labels stand one line plus 120 twips below each other.
    EXPECT_EQ(Tw::Top(w.StepLabel(1)) - Tw::Top(w.StepLabel(0)), Tw::Height(w.StepLabel(0)) + 120);

    // The step list follows AnzahlSchritte while loaded; captions of kept steps stay.
    w.SetSchritt(1, QStringLiteral("&Anfang@Der Anfang"));
    // Steps count from 1, their labels and buttons from 0. The text after "@" becomes the tooltip.
    // The "&" is gone from the name that is read back but stays in the button's text, where it
    // marks the access key.
    EXPECT_EQ(w.Schritt(1), QStringLiteral("Anfang"));
    EXPECT_EQ(w.StepLabel(0)->toolTip(), QStringLiteral("Der Anfang"));
    EXPECT_EQ(w.StepButton(0)->text(), QStringLiteral("&Anfang"));
    w.SetAnzahlSchritte(5);
    // A step added without a caption gets a numbered default.
    EXPECT_EQ(w.Schritt(5), QStringLiteral("Schritt 5"));
    EXPECT_EQ(w.TabStrip()->count(), 5);
    w.SetAnzahlSchritte(2);
    // Asking for a step beyond the new count gives an empty string, not the caption it had before.
    EXPECT_EQ(w.Schritt(3), QString());
    EXPECT_EQ(w.TabStrip()->count(), 2);
    EXPECT_EQ(w.Schritt(1), QStringLiteral("Anfang"));

    // Colours: the title label (tag "-1|NODELETE") takes the page colour, the buttons do not.
    const long buttonBack = Wizard::BackColorOf(w.MainButton(1));
    // The button's colour was read before this call, so the comparison below shows whether the
    // page colour spread to it.
    w.SetControlBackColor(0x00FF00);
    EXPECT_EQ(w.ControlBackColor(), 0x00FF00);
    EXPECT_EQ(Wizard::BackColorOf(w.lblTitle()), 0x00FF00);
    EXPECT_EQ(Wizard::BackColorOf(w.MainButton(1)), buttonBack);

    // ReadyText wins over ReadyIsClose.
    w.SetReadyIsClose(true);
    EXPECT_EQ(w.MainButton(2)->text(), Common().RtmText(7));
    // Set while ReadyIsClose is still on, so the two compete. Turning ReadyIsClose off afterwards
    // must not bring back a default text either.
    w.SetReadyText(QStringLiteral("Fertig@Alles erledigen"));
    EXPECT_EQ(w.MainButton(2)->text(), QStringLiteral("Fertig"));
    EXPECT_EQ(w.MainButton(2)->toolTip(), QStringLiteral("Alles erledigen"));
    w.SetReadyIsClose(false);
    EXPECT_EQ(w.MainButton(2)->text(), QStringLiteral("Fertig"));
}

TEST_F(WizardTest, SideBySideRow) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(3);
        w.Data(1)->Typ = atEdit;
        w.Data(1)->MaxLength = 10;
        // This section gives the field a function button, which widens the row: the neighbour must
        // start after that button, not after the field.
        w.Data(1)->Extras = QStringLiteral("@1Mu");
        w.Data(2)->Typ = atButton;
        w.Data(2)->Caption = QStringLiteral("Daneben");
        w.Data(2)->Nebeneinander = true;
        w.Data(2)->Abstand = 120;
        // Made high on purpose, so that this button and not the field decides where the row ends.
        // The check box then starts 900 + 60 twips below the row's top.
        w.Data(2)->Height = 900;
        w.Data(3)->Typ = atCheckBox;
    };
    wizard->Show();
    QWidget* field = wizard->Data(1)->Control;
    QWidget* button = wizard->Data(2)->Control;
    QPushButton* fn = wizard->FunctionButton(1);
    ASSERT_TRUE(field && button && fn);
    EXPECT_EQ(Tw::Top(button), Tw::Top(field));
    EXPECT_EQ(Tw::Left(button), Tw::Left(fn) + Tw::Width(fn) + 120);
    EXPECT_EQ(Tw::Top(wizard->Data(3)->Control), Tw::Top(button) + 900 + 60);
}

TEST_F(WizardTest, SideBySideWithoutNeighbourIsReported) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(3);
        w.Data(1)->Typ = atSplitter;
        w.Data(2)->Typ = atButton;
        // The element before is a splitter, which cannot serve as left neighbour, so placing this
        // button raises the error.
        w.Data(2)->Nebeneinander = true;
        w.Data(3)->Typ = atCheckBox;
    };
    // The reporter offers going on with the next statement; the build goes on.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& d) {
        // The answer is queued before Show because the report appears while the page is being
        // built.
        d.findChild<QPushButton*>(QStringLiteral("cmdContinue1"))->click();
    });
    wizard->Show();
    // The error number can still be read after the build has gone on, and element 3 proves that
    // the later elements were built.
    EXPECT_EQ(Fehlerwacht::Instance().ErrNumber(), 91);
    EXPECT_TRUE(wizard->Data(3)->Control);
}

TEST_F(WizardTest, IconsBesideElements) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(3);
        w.Data(1)->Typ = atCheckBox;
        w.Data(1)->IconID = 16001;
        w.Data(2)->Typ = atCheckBox;
        w.Data(3)->Typ = 99;
        w.Data(3)->IconID = 16001;
        w.Data(3)->Hilfe = QStringLiteral("Nur Hilfe");
    };
    wizard->Show();
    QWidget* icon = wizard->Ctrl(QStringLiteral("imgIcon"), 1);
    ASSERT_TRUE(icon);
    // The icon takes 540 twips, by which its element moves to the right.
    EXPECT_EQ(Tw::Left(wizard->Data(1)->Control), Tw::Left(icon) + 540);
    EXPECT_EQ(wizard->Ctrl(QStringLiteral("imgIcon"), 3), nullptr);  // type 99: help text only
    // The element still received a control for its help text, though its icon number was ignored.
    EXPECT_GT(wizard->Data(3)->CtrlIndex, 0);
    wizard->SetIconID(2, 0);  // no icon there: nothing happens
    EXPECT_EQ(wizard->Ctrl(QStringLiteral("imgIcon"), 2), nullptr);
    wizard->SetIconID(1, 0);
    // Icon 0 empties the picture but keeps the label, so the pointer taken above stays usable.
    // Only disabling the field hides it.
    EXPECT_TRUE(qobject_cast<QLabel*>(icon)->pixmap().isNull());
    EXPECT_TRUE(icon->isVisibleTo(wizard.get()));
    wizard->SetFieldEnabled(1, false);
    EXPECT_FALSE(icon->isVisibleTo(wizard.get()));
}

TEST_F(WizardTest, PageControlLayoutOnAPage6000Wide) {
    owner.steps = 1;  // no step list: the page area is the inner width less 150
    // 6150 less 150 gives the 6000 on which all the numbers below rest.
    owner.init = [](frmTLAssistent& w) { w.SetFormWidth(6150); };
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(5);
        w.Data(1)->Typ = atEdit;
        // Up to 100 this is a percentage of the page: 80% of 6000 is 4800, less a gap of 60 gives
        // 4740. The button with Left 80 then starts at 4800.
        w.Data(1)->Width = 80;
        w.Data(1)->TitleWidth = 0;
        w.Data(2)->Typ = atButton;
        w.Data(2)->Nebeneinander = true;
        w.Data(2)->Left = 80;
        w.Data(3)->Typ = atEdit;
        // -1 fills the row up to the right edge, but the function button must still fit: field and
        // button together end at 6000.
        w.Data(3)->Width = -1;
        w.Data(3)->Extras = QStringLiteral("@1Mu");
        w.Data(4)->Typ = atCheckBox;
        // A negative Left counts from the right edge: 6000 - 1500 = 4500.
        w.Data(4)->Left = -1500;
        w.Data(4)->Width = 1000;
        w.Data(5)->Typ = atListBox;
        // For the height, -1 reaches down to 60 twips above the lower edge of the page surface.
        w.Data(5)->Height = -1;
    };
    wizard->Show();
    frmTLAssistent& w = *wizard;
    ASSERT_EQ(Tw::Width(w.picControls()), 6000);
    EXPECT_EQ(Tw::Width(w.Data(1)->Control), 4740);
    EXPECT_EQ(Tw::Left(w.Data(2)->Control), 4800);
    auto* field3 = qobject_cast<TLText*>(w.Data(3)->Control.data());
    QPushButton* fn = w.FunctionButton(3);
    EXPECT_EQ(field3->RightEdge() + Tw::Width(fn), 6000);
    EXPECT_EQ(Tw::Left(fn), field3->RightEdge());
    EXPECT_EQ(Tw::Left(w.Data(4)->Control), 4500);
    QWidget* list = w.Data(5)->Control;
    EXPECT_EQ(Tw::Top(list) + Tw::Height(list), Tw::Height(w.picControls()) - 60);
}

TEST_F(WizardTest, EnterMovesTheFocusOn) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.Data(1)->Typ = atEdit;
        w.Data(2)->Typ = atEdit;
    };
    wizard->Show();
    // Qt reports a focus widget only for an active window, so without this the last check would
    // find none.
    QApplication::setActiveWindow(wizard.get());
    auto* first = qobject_cast<TLText*>(wizard->Data(1)->Control.data());
    auto* second = qobject_cast<TLText*>(wizard->Data(2)->Control.data());
    first->SetFocus();
    QTest::keyClick(first->Entry(), Qt::Key_Return);
    // The focus lands on the entry inside the TLText, not on the TLText itself, so the test asks
    // for the ancestor.
    EXPECT_TRUE(second->isAncestorOf(QApplication::focusWidget()));
}
