// The label window: record and free mode, printing on the CUPS queue, the registry values, the
// address list and the window's end.

#include "DispatchTestSupport.h"
#include "FremderSchreiber.h"
#include "core/Fehlerwacht.h"
#include "letter/frmPrintAdresse.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlAdresse.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QTest>

using namespace DispatchTest;

namespace {
// The window's settings lie under this key. Tests that need stored values put them there before
// Open, so that the window finds them when it loads.
const QString LabelKey = QStringLiteral("DEDovuz\\Aufkleber");

// Builds an address from the four lines that the window shows. ZUSATZ stays unset here; a test
// that needs the additional line fills it in itself.
std::shared_ptr<Adresse> Address(const QString& n1, const QString& n2, const QString& str, const QString& ort) {
    auto a = std::make_shared<Adresse>();
    a->NAME1 = n1;
    a->NAME2 = n2;
    a->STRASSE = str;
    a->PLZORT = ort;
    return a;
}

// The texts of a recorded job's first page.
QStringList JobTexts(const PrintJob& job) {
    // A job without pages gives an empty list, so a later contains() check fails cleanly instead
    // of reading past the end.
    QStringList t;
    if (job.pages.empty()) return t;
    for (const PrintOp& op : job.pages[0].ops)
        if (op.kind == PrintOp::Kind::Text) t << op.text;
    return t;
}

// Collects what the user has been shown since the last Clear, in order. A file dialog is
// represented by its title and every other dialog by its text, so one list comparison covers a
// whole run.
QStringList Shown() {
    QStringList t;
    for (const auto& s : TestEnv::Dialogs().ShownDialogs()) t << (s.kind == QLatin1String("OpenFiles") ? s.title : s.text);
    return t;
}

// Shared frame of the tests below: it opens the window, counts its end signals, notes whether it
// was hidden at that moment and keeps each reported postage entry as one string.
class LabelWindow : public DispatchFixture {
protected:
    // A satz of -1 opens the free mode with typed addresses, other numbers here stand for a
    // record. keinPortobuch leaves out the postage part, and a typ of 1 gives the window the title
    // for envelopes.
    frmPrintAdresse* Open(long satz, const std::shared_ptr<Adresse>& adr, bool keinPortobuch = true, long typ = 0) {
        auto* w = new frmPrintAdresse;
        window = w;
        // The handler leaves the bool untouched, which makes the window unload itself after the
        // signal. Visibility is read inside the handler because afterwards the window is hidden
        // either way. Both signals are connected before Go, so nothing that Go raises is missed.
        QObject::connect(w, &frmPrintAdresse::BearbeitungBeendet, w, [this, w](bool&) {
            ++ended;
            endedHidden = !w->isVisible();
        });
        QObject::connect(w, &frmPrintAdresse::PortoeintragVorgenommen, w,
                         [this](long satz, const QString& i, const QString& v, double p) {
                             // Example: record 17 with "2,65" in the field arrives as
                             // "17|Briefe|Einschreiben|2.65"; the postage is a double here and so
                             // has a point, whereas the registry keeps the typed comma.
                             entries << QStringLiteral("%1|%2|%3|%4").arg(satz).arg(i, v).arg(p);
                         });
        w->Go(satz, 0, adr, typ, keinPortobuch);
        return w;
    }
    // Free mode and failed prints leave the window open, so it is closed here before the base
    // class clears up. A window that has already been deleted reads as null and is skipped.
    void TearDown() override {
        if (window && !window->IsUnloaded()) window->Unload();
        QApplication::processEvents();
        DispatchFixture::TearDown();
    }
    // Becomes null when the window is deleted and follows the window opened last; a test with two
    // windows open at once must unload the earlier one itself.
    QPointer<frmPrintAdresse> window;
    // Counts over all windows of a test, not per window.
    int ended = 0;
    bool endedHidden = false;
    QStringList entries;
};

// Follows one record label from the stored settings through the job to the PDF that the queue
// produced.
TEST_F(LabelWindow, RecordModeLandscapeLabelOnTheLaserPrinter) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    out->toCups = true;
    Put(LabelKey, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker"));
    // "-1" is the stored form of landscape and selects optFormat[1].
    Put(LabelKey, QStringLiteral("Quer"), QStringLiteral("-1"));
    frmPrintAdresse* w = Open(4711, Address(QStringLiteral("Jürgen Sommer"), QString(), QStringLiteral("Lindenweg 3"),
                                           QStringLiteral("04109 Leipzig")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Aufkleber drucken"));
    EXPECT_EQ(w->lblDrucker->text(), QStringLiteral("Drucker: Laserdrucker"));
    EXPECT_TRUE(w->optFormat[1]->isChecked());
    // isVisibleTo asks whether the control would show with its window, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(w->chkKeinAusdruck->isVisibleTo(w));
    EXPECT_FALSE(w->frOptionen->isVisibleTo(w));
    EXPECT_EQ(w->cmdButtons[0]->text(), QStringLiteral("&Drucken"));
    w->cmdButtons[0]->click();

    // An assertion that stops the test here protects the access to jobs[0] below.
    ASSERT_EQ(out->jobs.size(), 1u);
    const PrintJobSettings& s = out->jobs[0].settings;
    EXPECT_EQ(s.printer, QStringLiteral("Laserdrucker"));
    EXPECT_EQ(s.copies, 1);
    EXPECT_TRUE(s.landscape);
    EXPECT_EQ(s.form, QStringLiteral("DIN A5"));
    // The window hid itself, told its owner, and unloaded because nobody set Done.
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(endedHidden);
    QApplication::processEvents();
    // The deletion waits as a DeferredDelete event, which needs an event loop to be delivered in
    // the normal way; sending it directly makes the QPointer null at once.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("Quer")), QStringLiteral("-1"));

    // The queue's PDF holds the sender line and the address.
    const QString pdf = DruckTest::CupsPdf(DruckTest::CupsDir(), out->ids.value(0));
    ASSERT_FALSE(pdf.isEmpty()) << out->ids.value(0).toStdString();
    EXPECT_EQ(DruckTest::PageCount(pdf), 1);
    // Line breaks and runs of spaces become single spaces, so the search does not depend on how
    // pdftotext lays out the page.
    const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    for (const char* line : {"Absender für Adressaufkleber", "Jürgen Sommer", "Lindenweg 3", "04109 Leipzig"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << " in: " << text.toStdString();
    // The size is given in points of 1/72 inch: 148 mm / 25.4 * 72 = 419.5 and 210 mm gives 595.3.
    // Taking the smaller and the larger side makes the check independent of the page's turn.
    const QStringList size = DruckTest::PageSize(pdf).split(QStringLiteral(" x "));
    ASSERT_EQ(size.size(), 2);
    // A5 (148 x 210 mm); the queue hands the landscape job on as a portrait page turned.
    EXPECT_NEAR(std::min(size[0].toDouble(), size[1].toDouble()), 420, 3);
    EXPECT_NEAR(std::max(size[0].toDouble(), size[1].toDouble()), 595, 3);
}

// The label of a record prints its whole address as the letter does: the additional line, which
// the window does not show, and Name 2 without the internal note after "*".
TEST_F(LabelWindow, RecordLabelPrintsTheAdditionalLineAndNoInternalNote) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    out->toCups = true;
    Put(LabelKey, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker"));
    // The part from "*" on is the internal note, so just "Sommer & Weiß GbR" may reach the paper.
    auto adr = Address(QStringLiteral("Jürgen Sommer"), QStringLiteral("Sommer & Weiß GbR*vertraulich"),
                       QStringLiteral("Lindenweg 3"), QStringLiteral("04109 Leipzig"));
    adr->ZUSATZ = QStringLiteral("z. Hd. Frau Weiß");
    Open(4711, adr);
    window->cmdButtons[0]->click();
    ASSERT_EQ(out->ids.size(), 1);
    const QString pdf = DruckTest::CupsPdf(DruckTest::CupsDir(), out->ids.value(0));
    ASSERT_FALSE(pdf.isEmpty()) << out->ids.value(0).toStdString();
    // With -layout each printed line stays a line of its own, which the comparison of order and
    // number below relies on.
    const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) lines << l.simplified();
    // The whole list is compared, not single lines, so a printed note, a doubled line or a wrong
    // order fails as well. The additional line belongs between Name 2 and the street.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Absender für Adressaufkleber"), QStringLiteral("Jürgen Sommer"),
                                  QStringLiteral("Sommer & Weiß GbR"), QStringLiteral("z. Hd. Frau Weiß"),
                                  QStringLiteral("Lindenweg 3"), QStringLiteral("04109 Leipzig")}))
        << text.toStdString();
}

// A label its queue refuses is told; left, nothing is entered and the window stays; retried,
// it fails again while the queue refuses, and once the queue takes jobs it prints once, the
// postage entry is made and the window closes.
TEST_F(LabelWindow, ARefusedLabelIsToldAndARetryPrintsItOnce) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    out->toCups = true;
    // The test refuses jobs on a queue of its own, so the queues shared with other tests keep
    // working.
    DruckTest::OwnQueue queue(QStringLiteral("Aufkleber"));
    ASSERT_TRUE(queue.Ready());
    queue.Reject();
    MakePortobuch();
    Put(LabelKey, QStringLiteral("Drucker"), queue.name);
    // PDFs already present are remembered, so that the count at the end covers the new ones alone.
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    // The process id makes the name unique, which keeps labels of other runs out of the count.
    const QString name = QStringLiteral("Einzel%1").arg(QCoreApplication::applicationPid());
    frmPrintAdresse* w = Open(17, Address(name, QString(), QStringLiteral("Allee 1"), QStringLiteral("10115 Berlin")), false);
    w->chkPorto->click();
    w->txtPorto[0]->SetText(QStringLiteral("Briefe"));

    QStringList shown;
    // The reporter's answer 2 leaves the label unprinted, 0 tries again; each message shown is
    // added to the list.
    TestEnv::Dialogs() << DruckTest::Reporter(2, &shown);
    w->cmdButtons[0]->click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("wurde nicht angenommen"))) << shown[0].toStdString();
    // A label that was given up counts as not done: no end signal, no line in the postage book and
    // no entry reported, so the user can start again from the same window.
    EXPECT_FALSE(w->IsUnloaded());
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(Portobuch().empty());
    EXPECT_TRUE(entries.isEmpty());

    // Emptied so that the size checked below counts the messages of the second attempt alone.
    shown.clear();
    // The first retry still meets the refusing queue and brings the second message; the second
    // reporter is given the queue, which takes jobs again before its answer counts, so that retry
    // succeeds.
    TestEnv::Dialogs() << DruckTest::Reporter(0, &shown) << DruckTest::Reporter(0, &shown, &queue);
    w->cmdButtons[0]->click();
    ASSERT_EQ(shown.size(), 2);
    for (const QString& t : shown) EXPECT_TRUE(t.contains(QStringLiteral("wurde nicht angenommen"))) << t.toStdString();
    EXPECT_TRUE(w->IsUnloaded());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Portobuch().size(), 1u);
    // Three tries failed or were refused before the print, yet exactly one PDF may carry the name:
    // a retry must not leave doubles behind.
    EXPECT_EQ(DruckTest::CupsPdfsWith(before, name, queue), 1);
}

// The address list on a refusing queue and on a missing one: the reporter shows the failure of
// the label, and only labels that printed are counted.
TEST_F(LabelWindow, AnAddressListCountsOnlyLabelsThatPrinted) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    out->toCups = true;
    DruckTest::OwnQueue queue(QStringLiteral("Liste"));
    ASSERT_TRUE(queue.Ready());
    const QString tag = QString::number(QCoreApplication::applicationPid());
    const QString file = TestEnv::Folder(QStringLiteral("listen")) + QStringLiteral("/drei.adr");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An address file has one line per address line and a blank line after each address. The tag
    // makes the names unique for counting the PDFs.
    for (const char* n : {"Anna", "Berta", "Carl"})
        f.write((QString::fromLatin1(n) + tag + QStringLiteral("\nWeg 1\n10115 Berlin\n\n")).toUtf8());
    f.close();
    struct Case {
        const char* what;
        QString printer;
        std::vector<int> answers;  // the reporter's answers in turn (0 retry, 2 leave)
        int acceptBefore;          // index of the answer before which the queue accepts again; -1 never
        // Text that each reporter message of the case has to contain.
        const char* error;
        const char* message;
        int printed;  // copies of each label that arrived
    };
    // In the second case the first label fails twice, the queue opens before the second answer,
    // and the other labels pass without a message. In the first case a single "leave" ends the
    // batch: one message for three labels, and 0 of 3 counted.
    const Case cases[] = {
        {"refused, left", queue.name, {2}, -1, "wurde nicht angenommen", "Es wurden 0 von 3 Adressaufklebern gedruckt.", 0},
        {"refused, retried after accepting", queue.name, {0, 0}, 1, "wurde nicht angenommen",
         "Alle Adressenaufkleber wurden gedruckt.", 1},
        {"missing queue, retried", QStringLiteral("Nirgendwo") + tag, {0, 2}, -1, "ist nicht vorhanden",
         "Es wurden 0 von 3 Adressaufklebern gedruckt.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case leaves the queue accepting, so each case has to close it again.
        queue.Reject();
        Put(LabelKey, QStringLiteral("Drucker"), c.printer);
        const QSet<QString> before = DruckTest::CupsPdfsNow();
        frmPrintAdresse* w = Open(-1, nullptr);
        // Choosing the own sender is what makes the button for address lists appear.
        w->optAbsender[1]->click();
        TestEnv::Dialogs().Clear();
        QStringList shown;
        TestEnv::Dialogs() << file << MB::IdYes;
        // The answers must be queued in the order the dialogs come: file, question, each failure,
        // then the closing message. Only the reporter at acceptBefore receives the queue to
        // reopen.
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            TestEnv::Dialogs() << DruckTest::Reporter(c.answers[i], &shown, int(i) == c.acceptBefore ? &queue : nullptr);
        TestEnv::Dialogs() << MB::IdOK;
        w->cmdDatei->click();
        ASSERT_EQ(shown.size(), qsizetype(c.answers.size()));
        for (const QString& t : shown) EXPECT_TRUE(t.contains(QString::fromUtf8(c.error))) << t.toStdString();
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QString::fromUtf8(c.message));
        // Nothing may be left in the script; a leftover answer would mean that an expected dialog
        // did not appear.
        EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
        if (c.printed) {
            for (const char* n : {"Anna", "Berta", "Carl"})
                EXPECT_EQ(DruckTest::CupsPdfsWith(before, QString::fromLatin1(n) + tag, queue), c.printed) << n;
        }
        // The next round opens a new window and the fixture then loses sight of this one, so it is
        // closed here.
        w->Unload();
        QApplication::processEvents();
    }
}

TEST_F(LabelWindow, PrinterChoiceOrientationAndTheirRegistryValues) {
    frmPrintAdresse* w = Open(1, Address(QStringLiteral("A"), QString(), QStringLiteral("B"), QStringLiteral("C")));
    EXPECT_EQ(w->lblDrucker->text(), QStringLiteral("KEIN DRUCKER GEWÄHLT !"));
    TestEnv::Dialogs() << "Fax";
    w->cmdDrucker->click();
    EXPECT_EQ(w->lblDrucker->text(), QStringLiteral("Drucker: Fax"));
    // The printer is stored as soon as it is chosen.
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("Drucker")), QStringLiteral("Fax"));
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    w->cmdDrucker->click();  // cancelled: the printer stays
    EXPECT_EQ(w->DruckerName(), QStringLiteral("Fax"));
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("Drucker")), QStringLiteral("Fax"));
    // The orientation, unlike the printer, is not stored until the window ends.
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("Quer")), QString());
    w->optFormat[1]->click();
    EXPECT_TRUE(w->Quer());
    // Esc closes: hidden, the owner told, unloaded; "Quer" is written at the end.
    QTest::keyClick(w->tlAdresse->findChild<QLineEdit*>(), Qt::Key_Escape);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(w->IsUnloaded());
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("Quer")), QStringLiteral("-1"));
    // Closing with Esc stores settings but must not print.
    EXPECT_TRUE(out->jobs.empty());
}

TEST_F(LabelWindow, FreeModeRestoresAndStoresTheTypedAddress) {
    Put(LabelKey, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker"));
    // The four parts are Name 1, Name 2, street and town, separated by "|".
    Put(LabelKey, QStringLiteral("Adresse"), QStringLiteral("Erika Muster|Haus B|Gartenweg 9|50667 Köln"));
    frmPrintAdresse* w = Open(-1, nullptr, true, 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Umschlag bedrucken"));
    EXPECT_EQ(w->tlAdresse->Name1(), QStringLiteral("Erika Muster"));
    EXPECT_EQ(w->tlAdresse->Name2(), QStringLiteral("Haus B"));
    EXPECT_EQ(w->tlAdresse->Strasse(), QStringLiteral("Gartenweg 9"));
    EXPECT_EQ(w->tlAdresse->PlzOrt(), QStringLiteral("50667 Köln"));
    // Free mode lets the user pick the sender. By default the preset sender is shown locked, and
    // the list button stays hidden until the own sender is chosen.
    EXPECT_TRUE(w->frAbsender->isVisibleTo(w));
    EXPECT_FALSE(w->frOptionen->isVisibleTo(w));
    EXPECT_EQ(w->txtAbsender->Text(), QStringLiteral("Absender für Adressaufkleber"));
    EXPECT_FALSE(w->txtAbsender->isEnabled());
    EXPECT_FALSE(w->cmdDatei->isVisibleTo(w));

    w->tlAdresse->SetAdresse(Address(QStringLiteral("Max Mann"), QString(), QStringLiteral("Weg 1"), QStringLiteral("12345 Ort")));
    // F10 in an address line acts like the print button.
    QTest::keyClick(w->tlAdresse->findChild<QLineEdit*>(), Qt::Key_F10);
    ASSERT_EQ(out->jobs.size(), 1u);
    EXPECT_EQ(out->jobs[0].settings.copies, 1);
    EXPECT_FALSE(out->jobs[0].settings.landscape);
    const QStringList texts = JobTexts(out->jobs[0]);
    EXPECT_TRUE(texts.contains(QStringLiteral("Max Mann"))) << texts.join('/').toStdString();
    EXPECT_TRUE(texts.join('/').contains(QStringLiteral("Absender für Adressaufkleber"))) << texts.join('/').toStdString();
    // An empty Name 2 keeps its place as an empty part, so street and town return to their own
    // lines on the next start.
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("Adresse")), QStringLiteral("Max Mann||Weg 1|12345 Ort"));
    // The window stays for the next address.
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(w->IsUnloaded());
    // The lines are emptied after a successful print, ready for new typing.
    EXPECT_EQ(w->tlAdresse->Name1(), QString());

    // A list separator typed into a line splits that line when the address comes back.
    w->tlAdresse->SetAdresse(Address(QStringLiteral("A|B"), QString(), QStringLiteral("Weg"), QStringLiteral("Ort")));
    w->cmdButtons[0]->click();
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("Adresse")), QStringLiteral("A|B||Weg|Ort"));
    // The stored "A|B||Weg|Ort" splits into five parts, and the first four are taken: Name 1 "A",
    // Name 2 "B", an empty street and "Weg" as the town. "Ort" is dropped.
    ASSERT_TRUE(w->AktuelleAdresse());
    EXPECT_EQ(w->AktuelleAdresse()->NAME2, QStringLiteral("B"));
    EXPECT_EQ(w->AktuelleAdresse()->PLZORT, QStringLiteral("Weg"));
}

// The own sender brings its stored text, the number of copies and the list button with it; going
// back to the preset sender hides and locks them again.
TEST_F(LabelWindow, FreeModeOwnSenderAndCopies) {
    Put(LabelKey, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker"));
    Put(LabelKey, QStringLiteral("Quer"), QStringLiteral("-1"));
    Put(LabelKey, QStringLiteral("Absender"), QStringLiteral("Meine Firma"));
    // A stored 0 would print nothing, so the window has to raise it to 1.
    Put(LabelKey, QStringLiteral("AnzahlDrucke"), QStringLiteral("0"));
    frmPrintAdresse* w = Open(-1, Address(QStringLiteral("Max Mann"), QString(), QStringLiteral("Weg 1"), QStringLiteral("12345 Ort")));
    EXPECT_EQ(w->tlAdresse->Name1(), QStringLiteral("Max Mann"));  // the address handed over wins
    w->optAbsender[1]->click();
    EXPECT_EQ(w->txtAbsender->Text(), QStringLiteral("Meine Firma"));
    EXPECT_EQ(w->tltxtAnzahl->Text(), QStringLiteral("1"));  // a stored 0 shows as 1
    EXPECT_TRUE(w->txtAbsender->isEnabled());
    EXPECT_TRUE(w->tltxtAnzahl->isVisibleTo(w));
    EXPECT_TRUE(w->cmdDatei->isVisibleTo(w));
    w->txtAbsender->SetText(QStringLiteral("Andere Firma"));
    w->tltxtAnzahl->SetText(QStringLiteral("2"));
    w->cmdButtons[0]->click();
    ASSERT_EQ(out->jobs.size(), 1u);
    // Two copies in landscape: the option bits 2 | 256.
    EXPECT_EQ(out->jobs[0].settings.copies, 2);
    EXPECT_TRUE(out->jobs[0].settings.landscape);
    EXPECT_TRUE(JobTexts(out->jobs[0]).join('/').contains(QStringLiteral("Andere Firma")));
    // Sender and copies are stored with the print, while the window is still open.
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("Absender")), QStringLiteral("Andere Firma"));
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("AnzahlDrucke")), QStringLiteral("2"));
    w->optAbsender[0]->click();
    // The preset text returns to the field, although "Andere Firma" was just printed and stored as
    // the own sender.
    EXPECT_EQ(w->txtAbsender->Text(), QStringLiteral("Absender für Adressaufkleber"));
    EXPECT_FALSE(w->txtAbsender->isEnabled());
    EXPECT_FALSE(w->tltxtAnzahl->isVisibleTo(w));
    EXPECT_FALSE(w->cmdDatei->isVisibleTo(w));
}

TEST_F(LabelWindow, AddressListPrintsOneLabelPerAddress) {
    Put(LabelKey, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker"));
    const QString file = TestEnv::Folder(QStringLiteral("listen")) + QStringLiteral("/kunden.adr");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The second address has four lines, so its second line is Name 2. The last one ends without a
    // blank line or line break and must still be counted.
    f.write(QStringLiteral("Anna Alt\nAllee 1\n10115 Berlin\n\nBerta Bau\nc/o Firma\nBachweg 2\n20095 Hamburg\n\n"
                           "Carl Cord\nChausseestr. 3\n01067 Dresden")
                .toUtf8());
    f.close();
    frmPrintAdresse* w = Open(-1, nullptr);
    w->optAbsender[1]->click();

    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    w->cmdDatei->click();  // cancelled before any load: nothing
    // As long as no list has been loaded, a cancelled file dialog ends the matter without a
    // question.
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("OpenFiles"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Bitte Datei auswählen..."));
    TestEnv::Dialogs().Clear();

    // Answers for the file dialog, the question and the closing message, in that order.
    TestEnv::Dialogs() << file << MB::IdYes << MB::IdOK;
    w->cmdDatei->click();
    // Each address becomes a job of its own, in the order of the file.
    ASSERT_EQ(out->jobs.size(), 3u);
    const char* names[] = {"Anna Alt", "Berta Bau", "Carl Cord"};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(JobTexts(out->jobs[i]).contains(QString::fromUtf8(names[i]))) << i;
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("Bitte Datei auswählen..."), QStringLiteral("Jetzt wirklich 3 Adressaufkleber drucken?"),
                                    QStringLiteral("Alle Adressenaufkleber wurden gedruckt.")}));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[1].flags, 36);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[2].flags, 64);
    // Printing a list does not end the window, so the list can be used again.
    EXPECT_EQ(ended, 0);
    TestEnv::Dialogs().Clear();

    // A cancelled file dialog, or a file that cannot be read, asks about the earlier list.
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    // The script serves two clicks: cancel and No for the first, a missing file and No for the
    // second. The earlier three addresses are kept both times, which is why the question still
    // names 3.
    TestEnv::Dialogs() << MB::IdNo << (TestEnv::Folder(QStringLiteral("listen")) + QStringLiteral("/fehlt.adr")) << MB::IdNo;
    w->cmdDatei->click();
    w->cmdDatei->click();
    EXPECT_EQ(Shown().count(QStringLiteral("Jetzt wirklich 3 Adressaufkleber drucken?")), 2);
    // Answering No adds no job to the three already printed.
    EXPECT_EQ(out->jobs.size(), 3u);
}

// Labels handed to a stopped queue wait there: the batch ends saying so, not that all were
// printed; once the queue runs again they print.
TEST_F(LabelWindow, AddressListOnAStoppedQueueIsNotToldAsPrinted) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    DruckTest::OwnQueue queue(QStringLiteral("Aufkleber"));
    ASSERT_TRUE(queue.Ready());
    // A disabled queue still accepts jobs but holds them, unlike the refusing queue above, where
    // the hand-over itself fails.
    DruckTest::Run(QStringLiteral("cupsdisable"), {queue.name});
    out->toCups = true;
    Put(LabelKey, QStringLiteral("Drucker"), queue.name);
    const QString marker = QStringLiteral("Halt%1").arg(QCoreApplication::applicationPid());
    const QString file = TestEnv::Folder(QStringLiteral("listen")) + QStringLiteral("/angehalten.adr");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((marker + QStringLiteral(" Eins\nAllee 1\n10115 Berlin\n\n") + marker + QStringLiteral(" Zwei\nWeg 2\n20095 Hamburg")).toUtf8());
    f.close();
    frmPrintAdresse* w = Open(-1, nullptr);
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    // The file, the question, the end of the batch: the stopped queue is told once, not per label.
    TestEnv::Dialogs() << file << MB::IdYes << MB::IdOK;
    w->cmdDatei->click();
    // The messages are copied and the queue is started before any assertion, so the waiting labels
    // can print even if the test stops early.
    const QStringList shown = Shown();
    DruckTest::Run(QStringLiteral("cupsenable"), {queue.name});
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(QStringLiteral("Alle Adressenaufkleber wurden gedruckt."))) << shown.join(u'|').toStdString();
    // Two labels meet the stopped queue, but a single message may mention it.
    EXPECT_EQ(shown.filter(QStringLiteral("angehalten")).size(), 1) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown.back(), QStringLiteral("Es wurden 2 von 2 Adressaufklebern an den Drucker \"%1\" übergeben. Der Drucker ist "
                                           "angehalten: Sie werden erst gedruckt, wenn er wieder freigegeben ist.")
                                .arg(queue.name));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().flags, 48);
    // The labels handed over were not lost: once the queue runs, both PDFs arrive.
    EXPECT_EQ(DruckTest::CupsPdfsWith(before, marker, queue), 2);
    TestEnv::Dialogs().Clear();
}

TEST_F(LabelWindow, AddressListWithoutPrinterStopsAtTheFirstLabel) {
    const QString file = TestEnv::Folder(QStringLiteral("listen")) + QStringLiteral("/drei.adr");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three addresses, so that a missing printer could be reported up to three times.
    f.write("A\nB\nC\n\nD\nE\nF\n\nG\nH\nI\n");
    f.close();
    frmPrintAdresse* w = Open(-1, nullptr);
    w->optAbsender[1]->click();
    // Two confirmations follow the Yes: one for the missing printer and one for the closing count.
    TestEnv::Dialogs() << file << MB::IdYes << MB::IdOK << MB::IdOK;
    w->cmdDatei->click();
    EXPECT_TRUE(out->jobs.empty());
    // The printer message appears once and the count is 0 of 3: the batch gives up at the first
    // label instead of repeating the message for each address.
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("Bitte Datei auswählen..."), QStringLiteral("Jetzt wirklich 3 Adressaufkleber drucken?"),
                                    QStringLiteral("Es wurde noch kein Drucker ausgewählt."),
                                    QStringLiteral("Es wurden 0 von 3 Adressaufklebern gedruckt.")}));
}

TEST_F(LabelWindow, PostageBookEntriesWithEveryPrint) {
    // Without a postage book the entry fails with a message, so it has to exist before printing.
    MakePortobuch();
    Put(LabelKey, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker"));
    frmPrintAdresse* w = Open(17, Address(QStringLiteral("Anna Alt"), QString(), QStringLiteral("Allee 1"), QStringLiteral("10115 Berlin")), false);
    EXPECT_TRUE(w->frOptionen->isVisibleTo(w));
    EXPECT_TRUE(w->chkKeinAusdruck->isVisibleTo(w));
    // The three postage fields open with the tick in chkPorto.
    EXPECT_FALSE(w->txtPorto[0]->isEnabled());
    w->chkPorto->click();
    EXPECT_TRUE(w->txtPorto[0]->isEnabled());
    w->txtPorto[0]->SetText(QStringLiteral("Briefe"));
    w->txtPorto[1]->SetText(QStringLiteral("Einschreiben"));
    // The typed text keeps its decimal comma in the registry and in the book; the signal carries
    // it as the number 2.65.
    w->txtPorto[2]->SetText(QStringLiteral("2,65"));
    w->cmdButtons[0]->click();
    EXPECT_EQ(out->jobs.size(), 1u);
    EXPECT_TRUE(w->IsUnloaded());
    // Tick boxes are stored as "1" and "0", the three fields as typed.
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("EintragPortobuch")), QStringLiteral("1"));
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("KeinAusdruck")), QStringLiteral("0"));
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("Inhalt")), QStringLiteral("Briefe"));
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("Versandart")), QStringLiteral("Einschreiben"));
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("Porto")), QStringLiteral("2,65"));
    EXPECT_EQ(entries, QStringList{QStringLiteral("17|Briefe|Einschreiben|2.65")});
    QApplication::processEvents();

    // The next window takes the values over; a second name line stands in the recipient.
    w = Open(18, Address(QStringLiteral("Berta Bau"), QStringLiteral("c/o Firma"), QStringLiteral("Bachweg 2"),
                         QStringLiteral("20095 Hamburg")), false);
    EXPECT_TRUE(w->chkPorto->isChecked());
    EXPECT_EQ(w->txtPorto[2]->Text(), QStringLiteral("2,65"));
    // An empty postage is allowed: the book gets an empty column and the signal a 0.
    w->txtPorto[2]->SetText(QString());
    w->cmdButtons[0]->click();
    EXPECT_EQ(out->jobs.size(), 2u);

    const QDate today = QDate::currentDate();
    // The book keeps day, month and year in three columns, so the recipient stands at index 3 and
    // the postage at index 6.
    const QStringList day = {today.toString(QStringLiteral("dd")), today.toString(QStringLiteral("MM")),
                             today.toString(QStringLiteral("yyyy"))};
    const std::vector<QStringList> book = Portobuch();
    ASSERT_EQ(book.size(), 2u);
    // The recipient is made of Name 1, Name 2 if there is one, and the town; the street is left
    // out.
    EXPECT_EQ(book[0], (day + QStringList{QStringLiteral("Anna Alt, 10115 Berlin"), QStringLiteral("Briefe"),
                                          QStringLiteral("Einschreiben"), QStringLiteral("2,65")}));
    EXPECT_EQ(book[1], (day + QStringList{QStringLiteral("Berta Bau, c/o Firma, 20095 Hamburg"), QStringLiteral("Briefe"),
                                          QStringLiteral("Einschreiben"), QString()}));
    EXPECT_EQ(entries.value(1), QStringLiteral("18|Briefe|Einschreiben|0"));
}

// With KeinAusdruck ticked the print button makes just the postage entry, and its caption says so.
// No printer is stored here, which shows that none is needed for it.
TEST_F(LabelWindow, EntryOnlyMakesTheEntryWithoutAJob) {
    MakePortobuch();
    Put(LabelKey, QStringLiteral("KeinAusdruck"), QStringLiteral("1"));
    Put(LabelKey, QStringLiteral("Inhalt"), QStringLiteral("Akten"));
    Put(LabelKey, QStringLiteral("Versandart"), QStringLiteral("Paket"));
    Put(LabelKey, QStringLiteral("Porto"), QStringLiteral("5,49"));
    // Free mode: the options frame is hidden; the entry takes the stored values.
    frmPrintAdresse* w = Open(-1, Address(QStringLiteral("Carl Cord"), QString(), QStringLiteral("Weg 3"), QStringLiteral("01067 Dresden")), false);
    EXPECT_TRUE(w->chkKeinAusdruck->isChecked());
    // The entry is made although chkPorto is not ticked; the "entry only" choice is enough.
    EXPECT_FALSE(w->chkPorto->isChecked());
    EXPECT_EQ(w->cmdButtons[0]->text(), QStringLiteral("&Porto eintr."));
    EXPECT_FALSE(w->tlAdresse->Eingabe());
    w->cmdButtons[0]->click();
    EXPECT_TRUE(out->jobs.empty());
    const std::vector<QStringList> book = Portobuch();
    ASSERT_EQ(book.size(), 1u);
    // The first three columns hold the date and are skipped.
    EXPECT_EQ(book[0].mid(3), (QStringList{QStringLiteral("Carl Cord, 01067 Dresden"), QStringLiteral("Akten"),
                                           QStringLiteral("Paket"), QStringLiteral("5,49")}));
    // A typed address has no record, so the entry is reported with -1.
    EXPECT_EQ(entries, QStringList{QStringLiteral("-1|Akten|Paket|5.49")});
    EXPECT_FALSE(w->IsUnloaded());
    // Removing the tick gives back the print caption and lets the address be edited again.
    w->chkKeinAusdruck->click();
    EXPECT_EQ(w->cmdButtons[0]->text(), QStringLiteral("&Drucken"));
    EXPECT_TRUE(w->tlAdresse->Eingabe());
}

TEST_F(LabelWindow, WithoutThePostagePartAStoredEntryOnlyChoiceDoesNotStopPrinting) {
    Put(LabelKey, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker"));
    Put(LabelKey, QStringLiteral("KeinAusdruck"), QStringLiteral("1"));
    Put(LabelKey, QStringLiteral("EintragPortobuch"), QStringLiteral("1"));
    frmPrintAdresse* w = Open(8, Address(QStringLiteral("Anna Alt"), QString(), QStringLiteral("Allee 1"), QStringLiteral("10115 Berlin")));
    // The stored choice is not applied when the window has no postage part; otherwise the user
    // would get no label and would see no box to change that.
    EXPECT_FALSE(w->chkKeinAusdruck->isChecked());
    EXPECT_EQ(w->cmdButtons[0]->text(), QStringLiteral("&Drucken"));
    w->cmdButtons[0]->click();
    EXPECT_EQ(out->jobs.size(), 1u);
    // The stored "1" for EintragPortobuch is not acted on either.
    EXPECT_TRUE(entries.isEmpty());
    // The choices of the window with the postage part stay as they were.
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("KeinAusdruck")), QStringLiteral("1"));
    // A hidden, unticked box must not be saved over the user's choice, or the next window with the
    // postage part would start with the wrong ticks.
    EXPECT_EQ(Reg(LabelKey, QStringLiteral("EintragPortobuch")), QStringLiteral("1"));
}

TEST_F(LabelWindow, WithoutPostageBookTheUserIsToldAndTheLabelStillPrints) {
    Put(LabelKey, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker"));
    Put(LabelKey, QStringLiteral("EintragPortobuch"), QStringLiteral("1"));
    // MakePortobuch is not called here, so the entry has to fail while the printing works.
    frmPrintAdresse* w = Open(3, Address(QStringLiteral("Anna Alt"), QString(), QStringLiteral("Allee 1"), QStringLiteral("10115 Berlin")), false);
    TestEnv::Dialogs() << MB::IdOK;
    w->cmdButtons[0]->click();
    EXPECT_EQ(out->jobs.size(), 1u);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Der Eintrag in das Portobuch konnte nicht vorgenommen werden.")});
    EXPECT_TRUE(entries.isEmpty());
    // The print decides whether the window closes; the failed entry costs a message and nothing
    // more.
    EXPECT_TRUE(w->IsUnloaded());  // the label was printed
    QApplication::processEvents();
    TestEnv::Dialogs().Clear();

    // Only the entry was asked for: nothing was done, so the window stays.
    w = Open(4, Address(QStringLiteral("Anna Alt"), QString(), QStringLiteral("Allee 1"), QStringLiteral("10115 Berlin")), false);
    w->chkKeinAusdruck->click();
    TestEnv::Dialogs() << MB::IdOK;
    w->cmdButtons[0]->click();
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Der Eintrag in das Portobuch konnte nicht vorgenommen werden.")});
    EXPECT_EQ(out->jobs.size(), 1u);
    EXPECT_FALSE(w->IsUnloaded());
    // Still 1 from the first window: the second one did not report an end.
    EXPECT_EQ(ended, 1);
}

TEST_F(LabelWindow, AControlWithoutAddressPrintsNothing) {
    MakePortobuch();
    Put(LabelKey, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker"));
    Put(LabelKey, QStringLiteral("EintragPortobuch"), QStringLiteral("1"));
    // The address object exists but all its lines are empty, which counts as no address.
    frmPrintAdresse* w = Open(9, std::make_shared<Adresse>(), false);
    TestEnv::Dialogs() << MB::IdOK;
    w->cmdButtons[0]->click();
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Es wurde keine Adresse angegeben.")});
    EXPECT_TRUE(out->jobs.empty());
    // The check comes before both steps: no label and no postage entry is made for an empty
    // recipient, although the tick for the entry is stored.
    EXPECT_TRUE(Portobuch().empty());
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(w->IsUnloaded());
    // Without a printer the address stays in the control for another try.
    TestEnv::Dialogs().Clear();
    // The first window stays open with its own settings; the changed value is meant for the one
    // opened next.
    Put(LabelKey, QStringLiteral("Drucker"), QString());
    frmPrintAdresse* v = Open(10, Address(QStringLiteral("Dora"), QString(), QStringLiteral("Weg"), QStringLiteral("Ort")), false);
    TestEnv::Dialogs() << MB::IdOK;
    v->cmdButtons[0]->click();
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Es wurde noch kein Drucker ausgewählt.")});
    // The lines are not emptied after a failed print, unlike after a successful one.
    EXPECT_EQ(v->tlAdresse->Name1(), QStringLiteral("Dora"));
    EXPECT_FALSE(v->IsUnloaded());
    // Both windows are closed here, since TearDown reaches just the one opened last.
    v->Unload();
    w->Unload();
}

// Shows how an owner drives the window: it prints through Drucken, closes through Schliessen and
// takes over the unloading in its own handler.
TEST_F(LabelWindow, ChildProtocol) {
    Put(LabelKey, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker"));
    frmPrintAdresse* w = Open(2, Address(QStringLiteral("A"), QString(), QStringLiteral("B"), QStringLiteral("C")));
    // This handler runs after the fixture's, as Qt calls slots in the order they were connected.
    // It unloads the window itself and sets the bool to say so.
    QObject::connect(w, &frmPrintAdresse::BearbeitungBeendet, w, [w](bool& done) {
        w->Unload();
        done = true;
    });
    EXPECT_TRUE(w->Drucken(true));  // prints at once; no closing follows
    EXPECT_EQ(out->jobs.size(), 1u);
    EXPECT_FALSE(out->jobs[0].settings.preview);
    // A print through Drucken does not raise the end signal, in contrast to the print button in
    // record mode.
    EXPECT_EQ(ended, 0);
    // Returns true once the owner's handler has unloaded the window, and the end is reported
    // exactly once.
    EXPECT_TRUE(w->Schliessen());
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(w->IsUnloaded());
}

TEST_F(LabelWindow, AtTheMinimumSizeEveryControlIsInside) {
    // Record mode with postage, free mode with postage, and record mode without it. Leaving out
    // the postage part lowers the minimum client height from 4800 to 3500 twips.
    const struct {
        long satz;
        bool keinPortobuch;
        long height;  // client height at the minimum size
    } cases[] = {{17, false, 4800}, {-1, false, 4800}, {5, true, 3500}};
    for (const auto& [satz, keinPortobuch, height] : cases) {
        frmPrintAdresse* w = Open(satz, Address(QStringLiteral("Anna Alt"), QStringLiteral("c/o Firma"), QStringLiteral("Allee 1"),
                                                QStringLiteral("10115 Berlin")), keinPortobuch);
        // The own sender brings up the copies and the list button, so the free window is tested
        // with these in place.
        if (satz == -1) w->optAbsender[1]->click();
        // The minimum includes title bar and borders, while the expected heights are for the
        // client area; the frame is therefore taken off first.
        const int frame = Units::PixelsToTwipsY(w->frameGeometry().height() - w->height());
        EXPECT_EQ(w->MinHeight() - frame, height) << satz;
        EXPECT_EQ(w->MinWidth() - Units::PixelsToTwipsX(w->frameGeometry().width() - w->width()), 7000);
        // resize sets the client area, so the values go in without the frame.
        w->resize(Units::TwipsToPixelsX(7000), Units::TwipsToPixelsY(int(height)));
        QApplication::processEvents();
        const QPixmap shot = w->grab();
        const QString name = satz == -1 ? QStringLiteral("/frmPrintAdresse-frei.png")
                             : keinPortobuch ? QStringLiteral("/frmPrintAdresse-ohne-porto.png")
                                             : QStringLiteral("/frmPrintAdresse-satz.png");
        EXPECT_TRUE(shot.save(TestEnv::Folder(QStringLiteral("shots")) + name));
        if (const QString keep = qEnvironmentVariable("VELINOR_SHOT_DIR"); !keep.isEmpty()) shot.save(keep + name);
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w) || c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_"))) continue;
            // Positions count from the direct parent, so they are mapped to the window before the
            // comparison.
            const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
            EXPECT_TRUE(w->rect().contains(r)) << satz << " " << c->objectName().toStdString() << " " << r.y() << "+"
                                               << r.height() << " in " << w->height();
        }
        w->Unload();
        QApplication::processEvents();
    }
}

// Under the larger font sizes of "Schrift" every caption of the window shows whole: each button,
// option and tick box as wide and high as its text needs, each entry field's title as wide, the printer line above the printer frame, and each frame's
// controls below the frame's caption.
TEST_F(LabelWindow, AtLargerFontsCaptionsAndButtonsShowWhole) {
    // The font belongs to the whole application and is put back at the end, so later tests do not
    // run with 14 points.
    const QFont before = QApplication::font();
    for (const double points : {9.0, 12.0, 14.0}) {
        SCOPED_TRACE(points);
        // Each round starts from the original font and changes its size alone.
        QFont f = before;
        f.setPointSizeF(points);
        // Set before the window is built, so that its layout is worked out with the new size.
        QApplication::setFont(f);
        frmPrintAdresse* w = Open(-1, Address(QStringLiteral("Anna Alt"), QString(), QStringLiteral("Allee 1"), QStringLiteral("10115 Berlin")), false);
        QApplication::processEvents();
        const QPixmap shot = w->grab();
        if (const QString keep = qEnvironmentVariable("VELINOR_SHOT_DIR"); !keep.isEmpty())
            shot.save(keep + QStringLiteral("/frmPrintAdresse-%1pt.png").arg(points));
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(w)) continue;
            // sizeHint is what the style needs for text and margins in the current font; a smaller
            // button would cut its caption.
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            EXPECT_GE(b->height(), b->sizeHint().height()) << b->text().toStdString();
        }
        // Each entry field's title, the address lines' included.
        for (TLText* t : w->findChildren<TLText*>()) {
            // The title is a label inside the field; fields that have none, or have it hidden, are
            // passed over.
            const QLabel* title = t->findChild<QLabel*>();
            if (!t->isVisibleTo(w) || !title || !title->isVisibleTo(w)) continue;
            EXPECT_GE(title->width(), title->sizeHint().width()) << t->Caption().toStdString();
        }
        const QRect drucker(w->lblDrucker->mapTo(w, QPoint(0, 0)), w->lblDrucker->size());
        EXPECT_GE(drucker.height(), w->lblDrucker->sizeHint().height());
        EXPECT_LE(drucker.bottom(), w->frDrucker->mapTo(w, QPoint(0, 0)).y());
        for (QGroupBox* g : w->findChildren<QGroupBox*>()) {
            if (!g->isVisibleTo(w)) continue;
            // The group box's own way of filling this option is protected, so the parts that place
            // the caption are set by hand: title, sub-controls and line width.
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            opt.lineWidth = 1;
            const QRect caption = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            // Direct children only: their y counts from the frame, as the caption's rectangle
            // does, so the two can be compared without mapping.
            for (QWidget* c : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!c->isVisibleTo(w) || c->objectName().isEmpty()) continue;
                // The caption's last row is padding below its text.
                EXPECT_GE(c->y(), caption.bottom()) << g->title().toStdString() << ": " << c->objectName().toStdString() << " at "
                                                    << c->y() << ", caption " << caption.y() << "+" << caption.height();
            }
        }
        w->Unload();
        QApplication::processEvents();
    }
    QApplication::setFont(before);
}

TEST_F(LabelWindow, APostageEntryWhileAnotherProgramWritesIsDroppedWhenLeftAndStoredOnceWhenMadeAgain) {
    MakePortobuch();
    ASSERT_TRUE(Portobuch().empty());  // makes the database file
    // The window starts as "entry only", so the postage entry is the sole thing a click does.
    Put(LabelKey, QStringLiteral("KeinAusdruck"), QStringLiteral("1"));
    Put(LabelKey, QStringLiteral("Porto"), QStringLiteral("5,49"));
    frmPrintAdresse* w = Open(-1, Address(QStringLiteral("Carl Cord"), QString(), QStringLiteral("Weg 3"), QStringLiteral("01067 Dresden")), false);
    {
        FremderSchreiber::KurzeWartezeit kurz;
        // While this object lives it holds the postage book's database. The block ends its life,
        // which frees the file for the second attempt below.
        FremderSchreiber fremd(TLStart::WorkDir + QStringLiteral("/PORTOBUC.DBD"));
        ASSERT_TRUE(fremd.Haelt());
        // Two dialogs are expected: the error window, left here with ecExit, and then the message
        // that the entry was not made.
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget&) { Fehlerwacht::Instance().cmdContinue_Click(ecExit); })
                           << MB::IdOK;
        w->cmdButtons[0]->click();
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Fehlerwacht"));
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[1].text, QStringLiteral("Der Eintrag in das Portobuch konnte nicht vorgenommen werden."));
    }
    // Checked after the block, when the file is free again: the abandoned entry must not turn up
    // late.
    EXPECT_TRUE(Portobuch().empty());
    EXPECT_TRUE(entries.isEmpty());
    w->cmdButtons[0]->click();
    // Exactly one line after the second click, so the first attempt has not been stored along with
    // it.
    ASSERT_EQ(Portobuch().size(), 1u);
    EXPECT_EQ(Portobuch()[0].value(6), QStringLiteral("5,49"));
}

}  // namespace
