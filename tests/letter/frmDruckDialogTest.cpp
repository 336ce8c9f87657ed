// The list print dialog: printer and duplex in the registry, copies, the buttons and their keys.
#include "letter/frmDruckDialog.h"

#include "DispatchTestSupport.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/print/Druck.h"
#include "support/TestEnv.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {
using Action = ScriptedDialogDriver::WindowAction;

using DispatchTest::Put;
using DispatchTest::Reg;

// Sets the dialog up as the list printing of the database maintenance does.
void AsListPrinting(frmDruckDialog& dlg, Druck& job) {
    // The dialog holds just a pointer to the job, so the job has to outlive it; the tests declare
    // the job first, which makes the dialog go away before it.
    dlg.Drucker = &job;
    dlg.SetDruckerName(Druck::DefaultPrinter());
    dlg.FormUeberschrift = QStringLiteral("Listendruck");
    dlg.frPapiereinzug->setVisible(false);
    dlg.chkA3->setVisible(false);
    dlg.txtAnzahl->setVisible(true);
    dlg.OhneVorschau = false;
    // In cmdButton, index 0 is OK, 1 cancels and 2 is the preview, which closes with both OK and
    // Preview set.
    dlg.cmdButton[2]->setVisible(true);
    dlg.chkDuplex->setVisible(true);
}
}  // namespace

// The duplex flag is coded differently per key: "512" or "0" under the program key, "1" or "0"
// under a sub key. So a "1" under the program key shows as unticked, while the same "1" under
// "Liste" shows as ticked.
TEST(DruckDialog, DuplexUnderTheProgramKeyAndUnderASubKey) {
    struct Case {
        const char* teil;
        const char* stored;
        bool checked;
    };
    const Case cases[] = {
        {"", "512", true}, {"", "1", false}, {"", "0", false}, {"", "", false},
        {"Liste", "1", true}, {"Liste", "0", false}, {"Liste", "", false},
    };
    for (const Case& c : cases) {
        const QString teil = QString::fromLatin1(c.teil);
        const QString key = teil.isEmpty() ? QStringLiteral("DEDovuz") : QStringLiteral("DEDovuz\\") + teil;
        // With an empty Programmteil both writes hit the same key and the next line overwrites the
        // 7. With "Liste" the 7 stays and must still be there at the end, which proves that a sub
        // key's choice does not leak into the program key.
        Put(QStringLiteral("DEDovuz"), QStringLiteral("Duplex"), QStringLiteral("7"));  // marker for the other key
        Put(key, QStringLiteral("Duplex"), QString::fromLatin1(c.stored));
        Druck job;
        frmDruckDialog dlg;
        dlg.Drucker = &job;
        dlg.Programmteil = teil;
        bool shownChecked = false;
        // The action has to be queued before Zeigen, because the dialog runs inside that call and
        // the script must already be there to click it shut. The locals captured by reference are
        // still alive then.
        TestEnv::Dialogs() << Action([&](QWidget&) {
            shownChecked = dlg.chkDuplex->isChecked();
            // Switching the box makes each case store the opposite of what it loaded, so a dialog
            // that simply left the old value in place would fail the check below.
            dlg.chkDuplex->setChecked(!shownChecked);  // the user switches it
            dlg.cmdButton[0]->click();
        });
        dlg.Zeigen();
        EXPECT_EQ(shownChecked, c.checked) << c.teil << " " << c.stored;
        EXPECT_TRUE(dlg.OK);
        // The registry is read after Unload, since the choice has to be stored by then.
        dlg.Unload();
        const bool now = !c.checked;
        // For the stored "512" the box is shown ticked, gets unticked and "0" is expected; for
        // "Liste" with nothing stored it is shown unticked, gets ticked and "1" is expected.
        const QString expected = teil.isEmpty() ? (now ? QStringLiteral("512") : QStringLiteral("0"))
                                                : (now ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(Reg(key, QStringLiteral("Duplex")), expected) << c.teil << " " << c.stored;
        if (!teil.isEmpty()) {
            EXPECT_EQ(Reg(QStringLiteral("DEDovuz"), QStringLiteral("Duplex")), QStringLiteral("7"));
        }
    }
}

// Two dialogs run in a row on the same registry: the first finds no printer and stores the
// default, the second starts from that stored value. Their order therefore matters.
TEST(DruckDialog, WithoutStoredPrinterTheDefaultPrinterIsShownAndStored) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    Druck job;
    frmDruckDialog dlg;
    dlg.Drucker = &job;
    dlg.SetDruckerName(QStringLiteral("Fax"));  // replaced by what loading finds
    QString shown;
    TestEnv::Dialogs() << Action([&](QWidget&) {
        shown = dlg.lblDrucker[1]->text();
        dlg.cmdButton[0]->click();
    });
    dlg.Zeigen();
    EXPECT_EQ(shown, QStringLiteral("Laserdrucker"));
    EXPECT_EQ(dlg.lblDrucker[1]->toolTip(), QStringLiteral("Laserdrucker"));
    // The job has to follow the name on display, not the "Fax" set beforehand, or the list would
    // go to another printer than the one shown.
    EXPECT_EQ(job.Printer(), QStringLiteral("Laserdrucker"));
    dlg.Unload();
    EXPECT_EQ(Reg(QStringLiteral("DEDovuz"), QStringLiteral("Drucker")), QStringLiteral("Laserdrucker"));

    // Stored: selected on the job and shown; the set-up button's choice replaces it.
    Druck job2;
    frmDruckDialog dlg2;
    dlg2.Drucker = &job2;
    // The driver answers in queue order: the action takes the dialog itself, and "Fax" is left for
    // the printer choice that cmdEinrichten opens while the action is still running.
    TestEnv::Dialogs() << Action([&](QWidget&) {
        shown = dlg2.lblDrucker[1]->text();
        dlg2.cmdEinrichten->click();
        dlg2.cmdButton[2]->click();
    }) << "Fax";
    dlg2.Zeigen();
    EXPECT_EQ(shown, QStringLiteral("Laserdrucker"));
    EXPECT_TRUE(dlg2.OK);
    EXPECT_TRUE(dlg2.Preview);
    EXPECT_EQ(job2.Printer(), QStringLiteral("Fax"));
    dlg2.Unload();
    EXPECT_EQ(Reg(QStringLiteral("DEDovuz"), QStringLiteral("Drucker")), QStringLiteral("Fax"));
}

// Escape refuses the printing but not the settings: OK stays false, yet printer and duplex are
// written under the sub key. No job is assigned, so this has to work from the dialog's own printer
// name.
TEST(DruckDialog, CancelStillStoresPrinterAndDuplex) {
    Put(QStringLiteral("DEDovuz\\Protokoll"), QStringLiteral("Duplex"), QStringLiteral("0"));
    frmDruckDialog dlg;
    dlg.Programmteil = QStringLiteral("Protokoll");
    dlg.SetDruckerName(QStringLiteral("Etikettendrucker"));
    dlg.SetDruckerName(QString());  // ignored
    TestEnv::Dialogs() << Action([&](QWidget& w) {
        dlg.chkDuplex->setChecked(true);
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    dlg.Zeigen();
    EXPECT_FALSE(dlg.OK);
    EXPECT_EQ(dlg.DruckerName(), QStringLiteral("Etikettendrucker"));
    // The flag is set after the dialog has ended, so it can only have been Unload that resets it.
    dlg.BlankoProtokoll = true;
    dlg.Unload();
    EXPECT_FALSE(dlg.BlankoProtokoll);
    EXPECT_EQ(Reg(QStringLiteral("DEDovuz\\Protokoll"), QStringLiteral("Duplex")), QStringLiteral("1"));
    EXPECT_EQ(Reg(QStringLiteral("DEDovuz\\Protokoll"), QStringLiteral("Drucker")), QStringLiteral("Etikettendrucker"));
}

// A printer's name is shown as written, in the line and in its tooltip, never as markup.
TEST(DruckDialog, APrintersNameIsShownAsWritten) {
    // QLabel and QToolTip take text that looks like HTML as rich text by default; this name would
    // then appear as "Laserdrucker" in bold, without its tags.
    const QString name = QStringLiteral("<b>Laser</b>drucker");
    frmDruckDialog dlg;
    QString zeile, tipp;
    TestEnv::Dialogs() << Action([&](QWidget& w) {
        dlg.SetDruckerName(name);
        QLabel* l = dlg.lblDrucker[1];
        // text() would return the raw string in either case. The accessible name has the tags
        // removed when the label treats its text as markup, so it tells the two apart.
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(l)) zeile = a->text(QAccessible::Name);
        QToolTip::showText(l->mapToGlobal(QPoint(2, 2)), l->toolTip(), l);
        // Qt shows tooltips in a private top-level window, which exists once showText has run and
        // can be recognised by its class name alone.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel"))
                if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(top)) tipp = a->text(QAccessible::Name).trimmed();
        QToolTip::hideText();
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    dlg.Zeigen();
    dlg.Unload();
    EXPECT_EQ(zeile, name);
    EXPECT_EQ(tipp, name);
}

// F10 stands for the OK button and must obey its state: with 0 copies it neither sets OK nor
// closes the dialog, with 3 it ends it without preview.
TEST(DruckDialog, NoCopiesDisablesOkPreviewAndF10) {
    Druck job;
    frmDruckDialog dlg;
    AsListPrinting(dlg, job);
    TestEnv::Dialogs() << Action([&](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Listendruck"));
        dlg.txtAnzahl->SetText(QStringLiteral("0"));
        EXPECT_FALSE(dlg.cmdButton[0]->isEnabled());
        EXPECT_FALSE(dlg.cmdButton[2]->isEnabled());
        // The key goes to the inner entry, where a user's focus would be, so the test also covers
        // the way from the field up to the dialog.
        QTest::keyClick(dlg.txtAnzahl->Entry(), Qt::Key_F10);
        EXPECT_FALSE(dlg.OK);
        EXPECT_TRUE(w.isVisible());
        // Ctrl+F1 shows the version under the dialog's caption.
        TestEnv::Dialogs() << MB::IdOK;
        QTest::keyClick(dlg.txtAnzahl->Entry(), Qt::Key_F1, Qt::ControlModifier);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Listendruck"));
        EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().back().text.contains(QStringLiteral("1.03")));
        // The buttons follow the count as soon as the text changes, without the field being left.
        dlg.txtAnzahl->SetText(QStringLiteral("3"));
        EXPECT_TRUE(dlg.cmdButton[0]->isEnabled());
        EXPECT_TRUE(dlg.cmdButton[2]->isEnabled());
        QTest::keyClick(dlg.txtAnzahl->Entry(), Qt::Key_F10);
    });
    dlg.Zeigen();
    EXPECT_TRUE(dlg.OK);
    EXPECT_FALSE(dlg.Preview);
    EXPECT_EQ(dlg.txtAnzahl->Text(), QStringLiteral("3"));
}

TEST(DruckDialog, CopiesTheFieldCannotTakeAreToldAndKeepTheDialog) {
    // ",5" copies typed and F10 (the focus still in the field): told, the dialog stays, where
    // the count read it as 0; "2," prints 2.
    Druck job;
    frmDruckDialog dlg;
    AsListPrinting(dlg, job);
    TestEnv::Dialogs() << Action([&](QWidget& w) {
        dlg.txtAnzahl->SetFocus();
        // Selecting everything first lets the typed characters replace the old count instead of
        // being added to it.
        dlg.txtAnzahl->Entry()->selectAll();
        QTest::keyClicks(dlg.txtAnzahl->Entry(), QStringLiteral(",5"));
        // The answer to the message must be queued before F10, as the message box opens inside
        // that key press.
        TestEnv::Dialogs() << MB::IdOK;
        QTest::keyClick(dlg.txtAnzahl->Entry(), Qt::Key_F10);
        EXPECT_FALSE(dlg.OK);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Bitte geben Sie eine ganze Zahl ein."));
        dlg.txtAnzahl->Entry()->selectAll();
        // A trailing comma still leaves a whole number: "2," is accepted and the field reads "2"
        // afterwards.
        QTest::keyClicks(dlg.txtAnzahl->Entry(), QStringLiteral("2,"));
        QTest::keyClick(dlg.txtAnzahl->Entry(), Qt::Key_F10);
    });
    dlg.Zeigen();
    EXPECT_TRUE(dlg.OK);
    EXPECT_EQ(dlg.txtAnzahl->Text(), QStringLiteral("2"));
}

TEST(DruckDialog, ButtonPlacesAndScreenshot) {
    Druck job;
    for (bool ohne : {false, true}) {
        frmDruckDialog dlg;
        AsListPrinting(dlg, job);
        // This comes after AsListPrinting, which sets the value to false itself.
        dlg.OhneVorschau = ohne;
        TestEnv::Dialogs() << Action([&](QWidget& w) {
            const QRect ok = dlg.cmdButton[0]->geometry(), cancel = dlg.cmdButton[1]->geometry();
            EXPECT_EQ(dlg.cmdButton[2]->isVisible(), !ohne);
            // A twip is 1/1440 inch, so 60 twips are 4 pixels at 96 dpi. QRect::right() is the
            // last column inside the rectangle, hence the + 1 before the gap; one pixel is allowed
            // for rounding.
            const int gap = Units::TwipsToPixelsX(60);
            if (ohne) {
                EXPECT_NEAR(ok.right() + 1 + gap, cancel.left(), 1);
            } else {
                EXPECT_NEAR(dlg.cmdButton[2]->geometry().right() + 1 + gap, cancel.left(), 1);
                EXPECT_NEAR(ok.right() + 1 + gap, dlg.cmdButton[2]->geometry().left(), 1);
            }
            EXPECT_EQ(ok.top(), cancel.top());
            EXPECT_NEAR(w.height() - cancel.bottom() - 1, Units::TwipsToPixelsY(60), 1);
            // Every control lies inside the dialog.
            for (QWidget* c : w.findChildren<QWidget*>()) {
                // Hidden controls, unnamed ones and Qt's own helper widgets are left out.
                if (!c->isVisibleTo(&w) || c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                // A nested control's position counts from its parent, so it is mapped to the
                // dialog before the rectangles are compared.
                const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
                EXPECT_TRUE(w.rect().contains(r)) << c->objectName().toStdString();
            }
            const QPixmap shot = w.grab();
            const QString name = ohne ? QStringLiteral("/frmDruckDialog-ohne.png") : QStringLiteral("/frmDruckDialog.png");
            EXPECT_TRUE(shot.save(TestEnv::Folder(QStringLiteral("shots")) + name));
            // The picture always goes to the test folder; a second copy is kept when the variable
            // names a folder.
            if (const QString keep = qEnvironmentVariable("VELINOR_SHOT_DIR"); !keep.isEmpty()) shot.save(keep + name);
            dlg.cmdButton[1]->click();
        });
        dlg.Zeigen();
        EXPECT_FALSE(dlg.OK);
    }
    frmDruckDialog v;
    EXPECT_EQ(v.Version(), QStringLiteral("1.03|07.03.2014|Velinor|"));
}
