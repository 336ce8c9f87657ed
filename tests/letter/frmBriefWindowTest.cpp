// The letter window: opening and its settings, one window, closing, the letterhead, the layout
// at the minimum size and letters stored by name.
#include "BriefTestSupport.h"

#include "letter/clsKalenderHelper.h"
#include "letter/clsMain.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

using namespace BriefTest;

namespace {

class BriefFenster : public Fixture {};

const QString Key = QStringLiteral("DEDovuz\\Brief");
void SetReg(const QString& name, const QString& value) { EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, Key, name, value)); }

TEST_F(BriefFenster, OpenedFromTheMenuOnAFirstStart) {
    // The application object's command adds MitFax, MitEMail and MitAZ.
    long progID = 94032;
    ArgDictPtr none;
    clsMain app;
    clsMain::Windows() = clsMain::DefaultWindows();
    ASSERT_EQ(app.MenuVerteiler(progID, none).value_or(-1), 0);
    frmBrief* w = frmBrief::Current();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Brief"));
    EXPECT_EQ(w->tlPrinter->Drucker(), Druck::DefaultPrinter());
    EXPECT_FALSE(w->tlPrinter->Duplex());
    EXPECT_FALSE(w->tlPrinter->Endlos());
    EXPECT_EQ(w->txtKopf->Text(), QStringLiteral("1"));
    EXPECT_EQ(w->RTFKopf[0]->toPlainText(), QStringLiteral("Muster 1"));
    EXPECT_FALSE(w->chkDokumentation->isVisibleTo(w));
    EXPECT_FALSE(w->txtFax->isVisibleTo(w));
    EXPECT_FALSE(w->txteMail->isVisibleTo(w));
    EXPECT_TRUE(w->tlAdresse->DatenbankAktiv());
    EXPECT_TRUE(w->tlAdresse->MitAZ());
    EXPECT_EQ(w->tlDatum->Text(), Env().DateText());
    EXPECT_EQ(w->Strip->currentIndex(), 0);
    // Text modules are there, no data object: two add-in buttons.
    EXPECT_GT(w->AddInID(0), 0);
    EXPECT_GT(w->AddInID(1), 0);
    EXPECT_EQ(w->AddInID(2), 0);
    EXPECT_EQ(w->Kalender()->Count(), 1);
    EXPECT_TRUE(w->Version()->startsWith(QStringLiteral("1.04|20.09.2006|")));
    EXPECT_FALSE(w->FileCaps().has_value());
    EXPECT_TRUE(w->Object(QStringLiteral("adresse")).has_value());
    EXPECT_FALSE(w->Object(QStringLiteral("RECORD")).has_value());
}

TEST_F(BriefFenster, StoredSettingsAndArguments) {
    struct Case {
        const char* lastHeader;
        const char* duplex;
        const char* schrift;  // nullptr: no key
        QString kopf;
        bool duplexOn;
        long stil;
    };
    const Case cases[] = {{"0", "-1", "1", QStringLiteral("1"), true, 7},
                          {"abc", "True", "9", QStringLiteral("1"), false, 9},
                          {"7", "0", nullptr, QStringLiteral("7"), false, 6},
                          {"3", "1", "2", QStringLiteral("3"), true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastHeader);
        frmBrief::ResetForTests();
        SetReg(QStringLiteral("LastHeader"), QString::fromLatin1(c.lastHeader));
        SetReg(QStringLiteral("Duplex"), QString::fromLatin1(c.duplex));
        SetReg(QStringLiteral("Drucker"), QStringLiteral("Fax"));
        ArgDictPtr args = Args({{QStringLiteral("Druckername"), QStringLiteral("Laserdrucker")}});
        if (c.schrift) args->Set(QStringLiteral("Schriftgroesse"), QString::fromLatin1(c.schrift));
        frmBrief* w = Open(args);
        EXPECT_EQ(w->txtKopf->Text(), c.kopf);
        EXPECT_EQ(w->tlPrinter->Duplex(), c.duplexOn);
        EXPECT_EQ(frmBrief::State().Stil, c.stil);
        // The stored printer replaces the argument.
        EXPECT_EQ(w->tlPrinter->Drucker(), QStringLiteral("Fax"));
        // With fax and e-mail keys missing both fields show.
        EXPECT_TRUE(w->txtFax->isVisibleTo(w));
        EXPECT_TRUE(w->txteMail->isVisibleTo(w));
    }
    // "DocFeld" without "DocDB" makes no copy possible; "DocPath" does.
    frmBrief::ResetForTests();
    EXPECT_FALSE(Open(Args({{QStringLiteral("DocFeld"), 2}}))->DokuMoeglich());
    frmBrief::ResetForTests();
    SetReg(QStringLiteral("Dokumentation"), QStringLiteral("-1"));
    frmBrief* w = Open(Args({{QStringLiteral("DocPath"), TestEnv::Folder(QStringLiteral("d"))}}));
    EXPECT_TRUE(w->DokuMoeglich());
    EXPECT_TRUE(w->chkDokumentation->isChecked());
}

TEST_F(BriefFenster, OneWindowAndTheNotPrintedQuestion) {
    frmBrief* w = Open();
    w->tlRTF->SetText(QStringLiteral("Hallo"));
    EXPECT_TRUE(w->NichtGedruckt());
    // Go on the open window does not load it again: what the controls show stays.
    w->tlPrinter->SetDrucker(QStringLiteral("Fax"));
    EXPECT_EQ(Open(Args({{QStringLiteral("Druckername"), QStringLiteral("Laserdrucker")}})), w);
    EXPECT_EQ(w->tlPrinter->Drucker(), QStringLiteral("Fax"));
    EXPECT_EQ(w->tlRTF->Text(), QStringLiteral("Hallo"));

    // The close box acts as the close button: the question, answered No, keeps the window.
    TestEnv::Dialogs() << MB::IdNo;
    w->close();
    QApplication::processEvents();
    ASSERT_EQ(frmBrief::Current(), w);
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Fenster schließen"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Es wurde noch nicht gedruckt.\rMöchten Sie das Fenster wirklich schließen?"));
    EXPECT_EQ(shown[0].flags, 292);
    // Escape presses the close button; Yes unloads.
    TestEnv::Dialogs() << MB::IdYes;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->tlRTF->Editor(), &esc);
    EXPECT_EQ(frmBrief::Current(), nullptr);
    QApplication::processEvents();

    // An empty letter closes without a question; the kept values stay for the next opening.
    frmBrief* again = Open();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->CloseWindow());
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
}

TEST_F(BriefFenster, LetterheadNumberChoiceAndKeys) {
    frmBrief* w = Open();
    // Ctrl+PageDown switches pages both ways.
    QKeyEvent next(QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier);
    QApplication::sendEvent(w->tlDatum->Entry(), &next);
    EXPECT_EQ(w->Strip->currentIndex(), 1);
    EXPECT_FALSE(w->PicBox[1]->isVisibleTo(w));
    QApplication::sendEvent(w->tlRTF->Editor(), &next);
    EXPECT_EQ(w->Strip->currentIndex(), 0);

    // The choice: cancel keeps the letterhead, a pick shows it.
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    w->cmdKopf_Click();
    EXPECT_EQ(w->RTFKopf[0]->toPlainText(), QStringLiteral("Muster 1"));
    TestEnv::Dialogs() << PickRow(2);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    w->RTFKopf[0]->setFocus();
    QApplication::sendEvent(w->RTFKopf[0], &f3);
    EXPECT_EQ(w->RTFKopf[0]->toPlainText(), QStringLiteral("Muster 3"));
    EXPECT_EQ(w->txtKopf->Text(), QStringLiteral("3"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Briefköpfe"));

    // Number 0 shows no letterhead; the record change of the shown letterhead shows it again.
    w->UpDown->setValue(0);
    EXPECT_TRUE(w->RTFKopf[0]->toPlainText().isEmpty());
    EXPECT_FALSE(w->KopfRecord());
    w->UpDown->setValue(2);
    clsTLRecordPtr r = frmBrief::State().Koepfe->RecordSet()->IndexObj(1)->Finden(QStringLiteral("2"));
    r->SetFeld(3, QStringLiteral("Zeile zwei"));
    r->SetFeld(8, QStringLiteral("7R-Zeile"));
    r->SetFeld(18, QStringLiteral("Absender GmbH"));
    r->Speichern();
    EXPECT_EQ(w->RTFKopf[0]->toPlainText(), QStringLiteral("Muster 2\nZeile zwei"));
    EXPECT_EQ(w->RTFKopf[1]->toPlainText(), QStringLiteral("\n\n\n7R-Zeile"));
    EXPECT_EQ(w->Absender(), QStringLiteral("Absender GmbH"));
}

TEST_F(BriefFenster, ALetterheadNumberTypedIsTakenWhenThePageIsTurned) {
    // "3" typed into Kopf-Nr., then Ctrl+PageDown to the text page: the letterhead shown and
    // printed is number 3, as when the field is left with Tab.
    frmBrief* w = Open();
    QApplication::setActiveWindow(w);
    w->txtKopf->Entry()->setFocus();
    ASSERT_TRUE(w->txtKopf->Entry()->hasFocus());
    w->txtKopf->Entry()->selectAll();
    QTest::keyClicks(w->txtKopf->Entry(), QStringLiteral("3"));
    QTest::keyClick(w->txtKopf->Entry(), Qt::Key_PageDown, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(w->Strip->currentIndex(), 1);
    EXPECT_EQ(frmBrief::State().Kopf, QStringLiteral("3"));
    EXPECT_EQ(w->RTFKopf[0]->toPlainText(), QStringLiteral("Muster 3"));
}

TEST_F(BriefFenster, FillFromRowsAndRemoveLastCR) {
    clsTLRecordPtr r = ClassFactoryBrief::Koepfe()->RecordSet()->IndexObj(1)->Finden(QStringLiteral("4"));
    r->SetFeld(2, QStringLiteral("A"));
    r->SetFeld(3, QString());
    r->SetFeld(4, QStringLiteral("C"));
    r->SetFeld(5, QStringLiteral("r5"));
    r->SetFeld(9, QStringLiteral("r9"));
    r->Speichern();
    EXPECT_EQ(frmBrief::FillFromRows(r, 2, 4), QStringLiteral("A\r\nC"));
    EXPECT_EQ(frmBrief::FillFromRows(r, 5, 17, true), QStringLiteral("r5\r\n\r\n\r\n\r\nr9"));
    EXPECT_EQ(frmBrief::FillFromRows(r, 0, 4), QString());
    EXPECT_EQ(frmBrief::FillFromRows(r, 2, 19), QString());
    EXPECT_EQ(frmBrief::FillFromRows(nullptr, 2, 4), QString());
    EXPECT_EQ(frmBrief::RemoveLastCR(QStringLiteral("a\r\n\r\n\r\n")), QStringLiteral("a"));
    EXPECT_EQ(frmBrief::RemoveLastCR(QString()), QString());
}

TEST_F(BriefFenster, AtTheMinimumSizeEveryControlIsInsideTheWindow) {
    frmBrief* w = Open(Args({{QStringLiteral("DocPath"), TestEnv::Folder(QStringLiteral("d"))}}));
    w->resize(Units::TwipsToPixelsX(10500), Units::TwipsToPixelsY(7500));
    QApplication::processEvents();
    const QPixmap shot = w->grab();
    ASSERT_TRUE(shot.save(TestEnv::Folder(QStringLiteral("shots")) + QStringLiteral("/frmBrief.png")));
    if (const QString keep = qEnvironmentVariable("VELINOR_SHOT_DIR"); !keep.isEmpty()) shot.save(keep + QStringLiteral("/frmBrief.png"));
    const QRect window = w->rect();
    for (int tab = 0; tab < 2; ++tab) {
        w->Strip->setCurrentIndex(tab);
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w) || c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_"))) continue;
            const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
            EXPECT_TRUE(window.contains(r)) << c->objectName().toStdString() << " " << r.x() << "," << r.y() << " "
                                            << r.width() << "x" << r.height();
        }
    }
    // The date field sits in the lower right corner of the printer control.
    const QRect printer(w->tlPrinter->mapTo(w, QPoint(0, 0)), w->tlPrinter->size());
    const QRect date(w->tlDatum->mapTo(w, QPoint(0, 0)), w->tlDatum->size());
    EXPECT_TRUE(printer.contains(date));
    EXPECT_GT(date.center().x(), printer.center().x());
    EXPECT_GT(date.center().y(), printer.center().y());
    // ... and covers none of the printer control's parts.
    for (QWidget* part : w->tlPrinter->findChildren<QWidget*>()) {
        if (!part->isVisibleTo(w) || part->parentWidget() != w->tlPrinter) continue;
        const QRect r(part->mapTo(w, QPoint(0, 0)), part->size());
        EXPECT_FALSE(r.intersects(date)) << part->metaObject()->className();
    }
    // The smallest outer size: 10500 x 7500 twips inside plus the frame.
    EXPECT_EQ(w->MinWidth() - Units::PixelsToTwipsX(w->frameGeometry().width() - w->width()), 10500);
    EXPECT_EQ(w->MinHeight() - Units::PixelsToTwipsY(w->frameGeometry().height() - w->height()), 7500);
}

TEST_F(BriefFenster, SavedLetterLoadsBackIdenticallyAndKeepsItsCreationStamp) {
    frmBrief* w = Open();
    w->tlRTF->SetTextRTF(QStringLiteral("{\\rtf1\\ansi {\\b Fett} und gr\\'fcn \\u8364?\\par}"));
    const QString rtf = w->tlRTF->TextRTF();
    TestEnv::Dialogs() << "Einladung";
    w->cmdButtons_Click(4);
    const clsTLDBPtr db = frmBrief::State().Briefe;
    ASSERT_EQ(db->Anzahl(), 1);
    clsTLRecordPtr r = db->Record(1);
    EXPECT_EQ(r->Feld(1), QStringLiteral("Einladung"));
    const QString heute = QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    EXPECT_EQ(r->Feld(2), heute);
    EXPECT_EQ(r->Feld(6), rtf);
    // An older creation stamp, and another index set on the shared database by another window.
    r->SetFeld(2, QStringLiteral("01012020"));
    r->SetFeld(3, QStringLiteral("08:00:00"));
    r->Speichern();
    db->SetIndex(2);
    // The window opens the letter as it is stored now (the window's own save before that is
    // older than this change) and saves it again under the name in other case.
    TestEnv::Dialogs() << PickRow(0);
    w->cmdButtons_Click(3);
    TestEnv::Dialogs() << "EINLADUNG";
    w->cmdButtons_Click(4);
    ASSERT_EQ(db->Anzahl(), 1);
    r = db->Record(1);
    EXPECT_EQ(r->Feld(1), QStringLiteral("EINLADUNG"));
    EXPECT_EQ(r->Feld(2), QStringLiteral("01012020"));
    EXPECT_EQ(r->Feld(3), QStringLiteral("08:00:00"));
    EXPECT_EQ(r->Feld(4), heute);

    w->tlRTF->SetText(QStringLiteral("anderer Text"));
    TestEnv::Dialogs() << PickRow(0);
    w->cmdButtons_Click(3);
    EXPECT_EQ(w->tlRTF->TextRTF(), rtf);
    Output out;
    w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
    w->cmdButtons_Click(1);
    ASSERT_EQ(out.Jobs().size(), 1u);
    EXPECT_TRUE(FirstRichText(out.Jobs()[0].pages[0])->text.contains(QStringLiteral("Fett und grün €")));

    // An empty answer stores nothing; an empty body is refused.
    TestEnv::Dialogs() << "";
    w->cmdButtons_Click(4);
    w->tlRTF->SetText(QString());
    TestEnv::Dialogs() << MB::IdOK;
    w->cmdButtons_Click(4);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Das Textfeld dieses Briefes ist leer."));
    EXPECT_EQ(db->Anzahl(), 1);
}

TEST_F(BriefFenster, LoadWithoutStoredLettersOnlyTellsSo) {
    frmBrief* w = Open();
    TestEnv::Dialogs() << MB::IdOK;
    w->cmdButtons_Click(3);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Es sind noch keine Briefe gespeichert worden."));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Brief laden"));
}

}  // namespace
