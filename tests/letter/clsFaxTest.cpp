// The fax wizard and the fax form on the fax queue; the mail hand-over.
#include "BriefTestSupport.h"
#include "DispatchTestSupport.h"

#include "letter/clsFax.h"
#include "letter/clsMail.h"
#include "platform/base/Cp1252.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "support/StubXdgEmail.h"
#include "wizard/frmTLAssistent.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <cups/cups.h>

#include <optional>

using namespace DispatchTest;
using BriefTest::FindTextStarting;
using DruckTest::JobAttribute;

namespace {
const QString FaxKey = QStringLiteral("DEDovuz\\Fax");
const QString Anrede = QStringLiteral("Sehr geehrte Damen und Herren,\r\n");
// A stored sender separates its lines with a bare carriage return. These six lines print 4 mm
// apart, the first at 28 mm and the sixth at 28 + 5 * 4 = 48 mm.
const QString Sender6 = QStringLiteral("Muster GmbH\rHauptstraße 1\r10115 Berlin\rTel. 030 1\rFax 030 2\rinfo@muster.example");

// A missing text gives -1, which is far from the rows expected here, so the comparison fails
// instead of reading through a null pointer.
double RowMM(const PrintOp* op) { return op ? Units::TwipsToMM(op->rect.top()) : -1; }

QString Lines(int n) {
    QStringList l;
    for (int i = 1; i <= n; ++i) l << QStringLiteral("Zeile %1").arg(i);
    return l.join(QStringLiteral("\r\n"));
}

class Fax : public DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        // The user name becomes part of the print job's name, as in "Fax von anna - Angebot", so
        // it must be fixed for the comparisons.
        TLStart::UserName = QStringLiteral("anna");
        connect();
    }
    void TearDown() override {
        // Closes a wizard that a test left open, before the base fixture takes down its own setup.
        fax.CloseFax();
        TLStart::UserName.clear();
        DispatchFixture::TearDown();
    }
    // Both signals are collected as strings in the order they are raised. A note joins its two
    // parts with a bar, so a note "Fax: Angebot" with an empty text is stored as "Fax: Angebot|"
    // and one comparison covers both.
    void connect() {
        QObject::connect(&fax, &clsFax::FaxNummerEingegeben, [this](const QString& n) { numbers << n; });
        QObject::connect(&fax, &clsFax::VermerkInArbeitsKette, [this](const QString& v, const QString& t) {
            notes << v + QLatin1Char('|') + t;
        });
    }
    // Dereferences without a check, so a test may call it only while a wizard exists; after a
    // refused Go, Assi() is null.
    frmTLAssistent& W() { return *fax.Assi(); }
    void Next() { W().MainButton(1)->click(); }
    // The index counts the fields of the page being shown: 2 is the sender on page 1 and the fax
    // text on page 2. Line ends are reduced to a single line feed for the text box. A failed
    // assertion leaves only this helper, and the calling test goes on.
    void SetMemo(long index, const QString& text) {
        auto* box = qobject_cast<QTextEdit*>(W().Ctrl(QStringLiteral("txtField"), index));
        ASSERT_TRUE(box);
        box->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    // Runs the wizard from page 1: the number typed (unless null), then the text and subject.
    void Run(const QString* number, const QString& betreff, const QString& text) {
        ASSERT_TRUE(fax.Assi());
        // Needs a wizard that still shows page 1. The last step leaves page 2 and prints within
        // the call, so dialog answers must be queued before Run is called.
        ASSERT_EQ(W().PageNr(), 1);
        if (number) W().SetText(4, *number);
        Next();
        // A refused page 1 stays in front; its message is then printed with the failure to show
        // which field was missing.
        ASSERT_EQ(W().PageNr(), 2) << W().lblInfo(1)->text().toStdString();
        W().SetText(1, betreff);
        SetMemo(2, text);
        Next();
    }
    clsFax fax;
    QStringList numbers, notes;
};

TEST_F(Fax, WithoutRecipientOnlyAMessage) {
    // The answer is queued first because the message box appears inside Go itself.
    TestEnv::Dialogs() << MB::IdOK;
    fax.Go(QString(), Anrede, QStringLiteral("030 1"), QString(), false, QString(), QString(), nullptr);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Kein Empfänger angegeben."));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags, 16);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Fax erstellen"));
    // Go stops after the message, so there is no wizard to close or to fill in.
    EXPECT_FALSE(fax.Assi());
}

TEST_F(Fax, FaxFormOnTheFaxQueue) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    // The job is still recorded in out->jobs, and it also goes to CUPS, whose job ids are read
    // from out->ids further down.
    out->toCups = true;
    Put(FaxKey, QStringLiteral("Drucker"), QStringLiteral("Fax"));
    Put(FaxKey, QStringLiteral("Absender"), Sender6);
    Put(FaxKey, QStringLiteral("AbsenderZusatz"), QStringLiteral("Geschäftsführer: Max Muster\rHRB 4711"));
    fax.Go(QStringLiteral("Empfänger AG"), Anrede, QStringLiteral("030 9876543"), QStringLiteral("Angebot"), false, QString(),
           QString(), nullptr);
    ASSERT_TRUE(fax.Assi());
    EXPECT_EQ(W().windowTitle(), QStringLiteral("Fax schicken"));
    // Without the offer to note the fax there are five elements and the list box is the fifth.
    // With the offer a check box takes place 5 and the list box moves to 6.
    EXPECT_EQ(W().Elemente(), 5);
    EXPECT_EQ(W().Data(1)->Result, QStringLiteral("Fax"));
    EXPECT_TRUE(W().Data(2)->Locked);  // a stored sender is shown, not typed
    EXPECT_EQ(W().Data(5)->Typ, atListBox);
    Run(nullptr, QStringLiteral("Angebot"), Lines(40));
    ASSERT_EQ(out->jobs.size(), 1u);
    EXPECT_TRUE(numbers.isEmpty());  // the number given stayed

    const PrintJob& job = out->jobs[0];
    EXPECT_EQ(job.settings.printer, QStringLiteral("Fax"));
    EXPECT_EQ(job.settings.faxNumber, QStringLiteral("030 9876543"));
    EXPECT_EQ(job.settings.faxMode, 2);
    EXPECT_EQ(job.settings.docName, QStringLiteral("Fax von anna - Angebot"));
    ASSERT_EQ(job.pages.size(), 2u);
    const PrintPage& p1 = job.pages[0];
    EXPECT_NEAR(RowMM(FindTextStarting(p1, QStringLiteral("F A X N A C H R I C H T"))), 15, 0.1);
    EXPECT_NEAR(RowMM(FindTextStarting(p1, QStringLiteral("Muster GmbH"))), 28, 0.1);
    EXPECT_NEAR(RowMM(FindTextStarting(p1, QStringLiteral("info@muster.example"))), 48, 0.1);
    // The additional sender text begins at the same height as the sender, 28 mm, so its second
    // line is at 32 mm.
    EXPECT_NEAR(RowMM(FindTextStarting(p1, QStringLiteral("HRB 4711"))), 32, 0.1);
    // The rows below the sender depend on its length: "von:" is 8 mm under the last sender line
    // (48 + 8 = 56) and "an:" another 8 mm lower.
    EXPECT_NEAR(RowMM(FindTextStarting(p1, QStringLiteral("von:"))), 56, 0.1);
    EXPECT_NEAR(RowMM(FindTextStarting(p1, QStringLiteral("an:"))), 64, 0.1);
    EXPECT_NEAR(RowMM(FindTextStarting(p1, QStringLiteral("Empfänger AG"))), 64, 0.1);
    // This line stands 14 mm below the last recipient line, here 64 + 14 = 78 mm. The subject
    // follows 10 mm and the text 16 mm below it.
    EXPECT_NEAR(RowMM(FindTextStarting(p1, QStringLiteral("Fax am "))), 78, 0.1);
    EXPECT_NEAR(RowMM(FindTextStarting(p1, QStringLiteral("Betreff: Angebot"))), 88, 0.1);
    EXPECT_NEAR(RowMM(FindTextStarting(p1, QStringLiteral("Zeile 1"))), 94, 0.1);
    EXPECT_NEAR(RowMM(FindTextStarting(p1, QStringLiteral("Zeile 36"))), 269, 0.1);
    EXPECT_FALSE(FindTextStarting(p1, QStringLiteral("Zeile 37")));
    const PrintPage& p2 = job.pages[1];
    EXPECT_NEAR(RowMM(FindTextStarting(p2, QStringLiteral("F A X N A C H R I C H T"))), 18, 0.1);
    EXPECT_TRUE(FindTextStarting(p2, QStringLiteral("Seite 2")));
    EXPECT_FALSE(FindTextStarting(p2, QStringLiteral("von:")));
    EXPECT_NEAR(RowMM(FindTextStarting(p2, QStringLiteral("Zeile 37"))), 31, 0.1);
    // The clock time cannot be known beforehand, so it is taken from the printed line itself:
    // split at blanks, "Fax", "am", the date and "um" are parts 0 to 3 and the time is part 4.
    // Everything around it is compared exactly.
    const QString faxAm = FindTextStarting(p1, QStringLiteral("Fax am "))->text;
    EXPECT_EQ(faxAm, QStringLiteral("Fax am ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) +
                         QStringLiteral(" um ") + faxAm.section(QLatin1Char(' '), 4, 4) +
                         QStringLiteral(" Uhr erstellt, Faxnummer: 030 9876543"));

    // With no job id the list gives an empty string, which converts to 0, so the next assertion
    // stops the test before CUPS is asked about a job that does not exist.
    const int id = out->ids.value(0).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(JobAttribute(id, "phone"), QStringLiteral("030 9876543"));
    EXPECT_EQ(JobAttribute(id, "job-name"), QStringLiteral("Fax von anna - Angebot"));
    const QString pdf = DruckTest::CupsPdf(DruckTest::CupsDir(), out->ids.value(0));
    ASSERT_FALSE(pdf.isEmpty());
    // Read in content order: the letter-spaced title keeps its blanks.
    const QString text = DruckTest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}).simplified();
    for (const char* s : {"F A X N A C H R I C H T", "Seite 1", "Empfänger AG", "Fax am", "Betreff:", "Seite 2", "Zeile 40"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << " in: " << text.left(400).toStdString();
}

// A fax its queue refuses is told by the error reporter and noted in the work chain only once
// it went out: not when the user goes on or leaves, and after a retry that printed it, once.
TEST_F(Fax, OnlyAFaxThatWentOutIsNoted) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    out->toCups = true;
    // The test makes its queue refuse jobs, so it works on a queue of its own and leaves the
    // shared fax queue alone.
    DruckTest::OwnQueue queue(QStringLiteral("Fax"));
    ASSERT_TRUE(queue.Ready());
    Put(FaxKey, QStringLiteral("Drucker"), queue.name);
    Put(FaxKey, QStringLiteral("Absender"), QStringLiteral("Muster GmbH"));
    // The note option is stored as "-1" when it is on. Together with the fifth argument of Go,
    // which offers the note, this makes the wizard open with the box ticked.
    Put(FaxKey, QStringLiteral("VermerkInKette"), QStringLiteral("-1"));
    struct Case {
        const char* what;
        std::vector<int> answers;  // the reporter's answers in turn: 0 retry, 1 go on, 2 leave
        int acceptBefore;          // the answer before which the queue accepts again; -1 never
        bool sent;
    };
    const Case cases[] = {
        {"go on", {1}, -1, false},
        {"leave", {2}, -1, false},
        {"retried until the queue accepts", {0, 0}, 1, true},
    };
    // In the third row the queue refuses the first attempt, answer 0 retries and is refused again,
    // and the queue accepts just before answer 1 is given. The second retry prints, so there are
    // two messages but one fax.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue.Reject();
        notes.clear();
        // The process id keeps PDFs of other runs apart. The number of answers gives the row that
        // is sent a subject ending in "x2", while the two refused rows share "x1".
        const QString betreff = QStringLiteral("Angebot%1x%2").arg(QCoreApplication::applicationPid()).arg(c.answers.size());
        const QSet<QString> before = DruckTest::CupsPdfsNow();
        fax.Go(QStringLiteral("Empfänger AG"), Anrede, QStringLiteral("030 9876543"), QString(), true, QString(), QString(),
               nullptr);
        QStringList shown;
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            TestEnv::Dialogs() << DruckTest::Reporter(c.answers[i], &shown, int(i) == c.acceptBefore ? &queue : nullptr);
        Run(nullptr, betreff, QStringLiteral("Text"));
        // One message per planned answer: fewer would mean the fax went through too early, more
        // would mean a further refusal.
        ASSERT_EQ(shown.size(), qsizetype(c.answers.size()));
        for (const QString& t : shown) EXPECT_TRUE(t.contains(QStringLiteral("wurde nicht angenommen"))) << t.toStdString();
        // A fax the queue took is noted once its job completed.
        if (c.sent) {
            // The wait runs the event loop, which the note needs in order to arrive, and it ends
            // as soon as there is one; the minute is only the upper limit.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !notes.isEmpty(); }, 60000));
        }
        EXPECT_EQ(notes, c.sent ? QStringList{QStringLiteral("Fax: ") + betreff + QLatin1Char('|')} : QStringList());
        if (c.sent) {
            // Exactly one PDF shows that the refused attempts left nothing behind in the queue
            // that would print later.
            EXPECT_EQ(DruckTest::CupsPdfsWith(before, betreff, queue), 1);
            const int id = out->ids.last().toInt();
            EXPECT_EQ(JobAttribute(id, "phone"), QStringLiteral("030 9876543"));
            EXPECT_EQ(JobAttribute(id, "faxmode"), QStringLiteral("2"));
        }
    }
}

// A fax taken by a stopped queue is not sent yet: the user hears so when it is handed over, the
// window is not blocked meanwhile, and the note follows only once the queue runs and the job
// completed.
TEST_F(Fax, AFaxOnAStoppedQueueIsNotedOnlyWhenItsJobCompleted) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    out->toCups = true;
    DruckTest::OwnQueue queue(QStringLiteral("FaxHalt"));
    ASSERT_TRUE(queue.Ready());
    // A disabled queue still accepts jobs but does not process them. That is a different case from
    // the refusing queue above: handing over succeeds and no error reporter appears.
    DruckTest::Run(QStringLiteral("cupsdisable"), {queue.name});
    Put(FaxKey, QStringLiteral("Drucker"), queue.name);
    Put(FaxKey, QStringLiteral("Absender"), QStringLiteral("Muster GmbH"));
    Put(FaxKey, QStringLiteral("VermerkInKette"), QStringLiteral("-1"));
    const QString betreff = QStringLiteral("Gestoppt%1").arg(QCoreApplication::applicationPid());
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    fax.Go(QStringLiteral("Empfänger AG"), Anrede, QStringLiteral("030 9876543"), QString(), true, QString(), QString(), nullptr);
    // Just one answer is queued, for the message about the stopped printer that appears while the
    // fax is handed over.
    TestEnv::Dialogs() << MB::IdOK;
    Run(nullptr, betreff, QStringLiteral("Text"));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs()[0].text.startsWith(QStringLiteral("Der Drucker \"%1\" ist angehalten.").arg(queue.name)))
        << TestEnv::Dialogs().ShownDialogs()[0].text.toStdString();
    // The window goes on while the job waits; nothing is noted.
    QTest::qWait(3000);
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);

    // From here the held job can run. Its completion, not the handing over, must bring the note.
    DruckTest::Run(QStringLiteral("cupsenable"), {queue.name});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notes.isEmpty(); }, 60000));
    EXPECT_EQ(notes, QStringList{QStringLiteral("Fax: ") + betreff + QLatin1Char('|')});
    EXPECT_EQ(DruckTest::CupsPdfsWith(before, betreff, queue), 1);
    TestEnv::Dialogs().Clear();
}

// A fax whose job is cancelled in the queue is never noted, and the user hears it was not sent.
TEST_F(Fax, AFaxWhoseJobIsCancelledIsToldAndNotNoted) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    out->toCups = true;
    DruckTest::OwnQueue queue(QStringLiteral("FaxAbbruch"));
    ASSERT_TRUE(queue.Ready());
    DruckTest::Run(QStringLiteral("cupsdisable"), {queue.name});
    Put(FaxKey, QStringLiteral("Drucker"), queue.name);
    Put(FaxKey, QStringLiteral("Absender"), QStringLiteral("Muster GmbH"));
    Put(FaxKey, QStringLiteral("VermerkInKette"), QStringLiteral("-1"));
    fax.Go(QStringLiteral("Empfänger AG"), Anrede, QStringLiteral("030 9876543"), QString(), true, QString(), QString(), nullptr);
    // The first answer is for the stopped printer during Run, the second for the message that
    // follows after the job has been cancelled. Both must be ready, because the second box opens
    // from the event loop during the wait below.
    TestEnv::Dialogs() << MB::IdOK << MB::IdOK;
    Run(nullptr, QStringLiteral("Abbruch"), QStringLiteral("Text"));
    ASSERT_FALSE(out->ids.isEmpty());
    // The queue is still disabled, so the job cannot have printed before it is cancelled.
    DruckTest::Run(QStringLiteral("cancel"), {out->ids.last()});
    EXPECT_TRUE(QTest::qWaitFor([&] { return TestEnv::Dialogs().ShownDialogs().size() == 2; }, 30000));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
    // The message names the fax number, the job id and the queue, so it is compared as a whole
    // with the values of this run.
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[1].text,
              QStringLiteral("Das Fax an 030 9876543 wurde nicht gesendet: Der Auftrag wurde abgebrochen (Auftrag %1 im Drucker \"%2\"). "
                             "Es wird nicht in der Arbeitskette vermerkt.")
                  .arg(out->ids.last(), queue.name));
    EXPECT_TRUE(notes.isEmpty());
    DruckTest::Run(QStringLiteral("cupsenable"), {queue.name});
    TestEnv::Dialogs().Clear();
}

// A queue whose backend fails: the job is accepted, then the line fails. With the policy that
// aborts the job the fax is told as not sent; with the policy that stops the printer it is told
// as waiting. Neither is noted. The backend is a script the test installs into CUPS' backend
// folder (as root only).
TEST_F(Fax, AFaxOnAQueueWhoseBackendFailsIsToldAndNotNoted) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    const QString backend = QStringLiteral("/usr/lib/cups/backend/velinortest-defekt");
    {
        QFile f(backend);
        if (!f.open(QIODevice::WriteOnly)) GTEST_SKIP() << "CUPS' backend folder is not writable (needs root)";
        // Listed with no arguments; a job is read and then refused as a failed line.
        f.write("#!/bin/sh\nif [ $# -eq 0 ]; then echo 'direct velinortest-defekt \"Defekt\" \"Defekt\"'; exit 0; fi\n"
                "cat > /dev/null\necho 'ERROR: Leitung gestoert' >&2\nexit 1\n");
        f.close();
        // CUPS needs the execute permission to start the script. A backend that group and others
        // can neither read nor run is started as root.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    out->toCups = true;
    // With "abort-job" CUPS drops the failed job and the queue goes on; with "stop-printer" the
    // job stays and the queue stops. The fax code therefore has to tell two different states apart
    // after the same backend error.
    for (const char* policy : {"abort-job", "stop-printer"}) {
        SCOPED_TRACE(policy);
        // Five letters of the policy keep the two queues distinct: the names end in "abort" and
        // "stop-" after the process id.
        const QString name = QStringLiteral("FaxDefekt_%1_%2").arg(QCoreApplication::applicationPid()).arg(QString::fromLatin1(policy).left(5));
        // The part of the device address before the colon selects the backend by its file name, so
        // it must match the script written above. The -E after the queue name enables the queue
        // and lets it accept jobs.
        DruckTest::Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                                   QStringLiteral("velinortest-defekt:/"), QStringLiteral("-P"),
                                                   QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"), QStringLiteral("-o"),
                                                   QStringLiteral("printer-error-policy=") + QString::fromLatin1(policy)});
        ASSERT_TRUE(Druck::Printers().contains(name));
        notes.clear();
        TestEnv::Dialogs().Clear();
        Put(FaxKey, QStringLiteral("Drucker"), name);
        Put(FaxKey, QStringLiteral("Absender"), QStringLiteral("Muster GmbH"));
        Put(FaxKey, QStringLiteral("VermerkInKette"), QStringLiteral("-1"));
        fax.Go(QStringLiteral("Empfänger AG"), Anrede, QStringLiteral("030 9876543"), QString(), true, QString(), QString(), nullptr);
        // Two answers are queued as a reserve, since the message may come during Run or later from
        // the event loop. The text is read from the last dialog shown.
        TestEnv::Dialogs() << MB::IdOK << MB::IdOK;
        Run(nullptr, QStringLiteral("Defekt"), QStringLiteral("Text"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !TestEnv::Dialogs().ShownDialogs().empty(); }, 60000));
        ASSERT_FALSE(TestEnv::Dialogs().ShownDialogs().empty());
        const QString text = TestEnv::Dialogs().ShownDialogs().back().text;
        if (QByteArray(policy) == "abort-job")
            EXPECT_TRUE(text.startsWith(QStringLiteral("Das Fax an 030 9876543 wurde nicht gesendet"))) << text.toStdString();
        else
            EXPECT_TRUE(text.startsWith(QStringLiteral("Der Drucker \"%1\" ist angehalten").arg(name))) << text.toStdString();
        // A note raised late, after the message, would still be caught here.
        QTest::qWait(2000);
        EXPECT_TRUE(notes.isEmpty());
        // The wizard is closed and waiting jobs are cancelled before the queue is deleted, so the
        // next policy starts without leftovers from this one.
        fax.CloseFax();
        DruckTest::Run(QStringLiteral("cancel"), {QStringLiteral("-a"), name});
        DruckTest::Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
        TestEnv::Dialogs().Clear();
    }
    // Removed only after both queues are gone, because they refer to this script.
    QFile::remove(backend);
}

TEST_F(Fax, WithoutSubjectTheTextStillBeginsSixteenMillimetresBelowTheFaxLine) {
    Put(FaxKey, QStringLiteral("Drucker"), QStringLiteral("Fax"));
    Put(FaxKey, QStringLiteral("Absender"), QStringLiteral("Muster GmbH"));
    fax.Go(QStringLiteral("Empfänger AG\r\nAbteilung Einkauf"), Anrede, QStringLiteral("030 1"), QString(), true, QString(),
           QString(), nullptr);
    Run(nullptr, QString(), QStringLiteral("Guten Tag"));
    ASSERT_EQ(out->jobs.size(), 1u);
    const PrintPage& p = out->jobs[0].pages[0];
    EXPECT_EQ(out->jobs[0].settings.docName, QStringLiteral("Fax ohne Betreff von anna"));
    EXPECT_FALSE(FindTextStarting(p, QStringLiteral("Betreff:")));
    // One sender line at 28 mm, "von:" 8 mm below it; two recipient lines.
    EXPECT_NEAR(RowMM(FindTextStarting(p, QStringLiteral("von:"))), 36, 0.1);
    EXPECT_NEAR(RowMM(FindTextStarting(p, QStringLiteral("Abteilung Einkauf"))), 48, 0.1);
    // The recipient lines stand at 44 and 48 mm, so this line is at 48 + 14 = 62 mm. The second
    // recipient line has pushed it down by 4 mm.
    const double faxAm = RowMM(FindTextStarting(p, QStringLiteral("Fax am ")));
    EXPECT_NEAR(faxAm, 62, 0.1);
    // The distance matches the fax with a subject, where the text at 94 mm is also 16 mm below the
    // line at 78 mm; the subject's row is left empty rather than closed up.
    EXPECT_NEAR(RowMM(FindTextStarting(p, QStringLiteral("Guten Tag"))), faxAm + 16, 0.1);
    EXPECT_TRUE(notes.isEmpty());  // the note option was off
}

TEST_F(Fax, PageOneRefusalsTheLastMessageWins) {
    Put(FaxKey, QStringLiteral("Drucker"), QStringLiteral("Fax"));
    fax.Go(QStringLiteral("Empfänger AG"), Anrede, QString(), QString(), false, QString(), QString(), nullptr);
    ASSERT_TRUE(fax.Assi());
    EXPECT_FALSE(W().Data(2)->Locked);  // no sender stored yet: it is typed here
    struct Case {
        const char* drucker;
        const char* absender;
        const char* nummer;
        const char* msg;
        long err;
    };
    const Case cases[] = {
        {"", "A", "1", "Sie müssen einen Drucker auswählen.", 1},
        {"Fax", "", "1", "Sie müssen einen Absender angeben.", 2},
        {"", "", "1", "Sie müssen einen Absender angeben.", 2},
        {"Fax", "A", "", "Sie müssen eine Faxnummer angeben.", 4},
        {"", "", "", "Sie müssen eine Faxnummer angeben.", 4},
        {"Fax", "A", "1", "", 0},
    };
    // The check is called directly with the stored results, without going through the input
    // fields. Later checks overwrite earlier messages: with all three values empty the printer,
    // then the sender, then the number is refused, and number 4 remains. The error value is the
    // number of the field concerned, and 0 stands for no error.
    for (const Case& c : cases) {
        W().Data(1)->Result = QString::fromUtf8(c.drucker);
        W().Data(2)->Result = QString::fromUtf8(c.absender);
        W().Data(4)->Result = QString::fromUtf8(c.nummer);
        bool cancel = false;
        QString msg;
        long err = 0;
        fax.Assi_AssValidate(1, cancel, msg, err);
        EXPECT_EQ(cancel, c.err != 0) << c.msg;
        EXPECT_EQ(msg, QString::fromUtf8(c.msg));
        EXPECT_EQ(err, c.err) << c.msg;
    }
    W().Data(2)->Result = QString();
    bool cancel = false;
    QString msg;
    long err = 0;
    // The page number passed in selects the check, so the text can be tested while the wizard
    // still shows page 1. Field 2 is the fax text here, which is why the error is 2 again.
    fax.Assi_AssValidate(2, cancel, msg, err);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(msg, QStringLiteral("Sie müssen einen zu sendenden Text angeben."));
    EXPECT_EQ(err, 2);
}

TEST_F(Fax, SettingsAreWrittenOnlyWhenPageOneIsLeft) {
    Put(FaxKey, QStringLiteral("Drucker"), QStringLiteral("Fax"));
    fax.Go(QStringLiteral("Empfänger AG"), Anrede, QStringLiteral("030 1"), QString(), true, QString(), QString(), nullptr);
    EXPECT_EQ(W().Elemente(), 6);
    EXPECT_EQ(W().Data(5)->Typ, atCheckBox);
    EXPECT_EQ(W().Data(6)->Typ, atListBox);
    SetMemo(2, QStringLiteral("Neue Firma\r\nNeue Straße 2"));
    // The new sender is already in the box, but nothing is stored until the page is left.
    EXPECT_EQ(Reg(FaxKey, QStringLiteral("Absender")), QString());
    EXPECT_EQ(Reg(FaxKey, QStringLiteral("VermerkInKette")), QString());
    // The check box works with "1", while the setting is stored as "-1" further down; the wizard
    // converts between the two in both directions.
    W().SetText(5, QStringLiteral("1"));
    Next();
    ASSERT_EQ(W().PageNr(), 2);
    // The line break typed into the box is stored as a bare carriage return, the form in which
    // senders are read back.
    EXPECT_EQ(Reg(FaxKey, QStringLiteral("Absender")), QStringLiteral("Neue Firma\rNeue Straße 2"));
    EXPECT_EQ(Reg(FaxKey, QStringLiteral("Drucker")), QStringLiteral("Fax"));
    EXPECT_EQ(Reg(FaxKey, QStringLiteral("Schacht")), QStringLiteral("0"));
    EXPECT_EQ(Reg(FaxKey, QStringLiteral("VermerkInKette")), QStringLiteral("-1"));
    // Without a text list page 2 starts with the salutation alone.
    auto* memo = qobject_cast<QTextEdit*>(W().Ctrl(QStringLiteral("txtField"), 2));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Sehr geehrte Damen und Herren,\n"));
    W().SetText(1, QStringLiteral("Lieferung"));
    SetMemo(2, QStringLiteral("Text"));
    Next();
    // The fixture only records the job here and no CUPS job has to complete, so the note is
    // present as soon as page 2 is left.
    EXPECT_EQ(notes, QStringList{QStringLiteral("Fax: Lieferung|")});

    // The stored note option is shown ticked at the next fax; without the note offer it is
    // neither shown nor changed.
    clsFax next;
    next.Go(QStringLiteral("B"), Anrede, QStringLiteral("1"), QString(), true, QString(), QString(), nullptr);
    EXPECT_EQ(next.Assi()->Data(5)->Result, QStringLiteral("1"));
    next.CloseFax();
    // "7" is a value that neither state of the check box tested here would give, so finding it
    // unchanged proves that the setting was not written again.
    Put(FaxKey, QStringLiteral("VermerkInKette"), QStringLiteral("7"));
    clsFax plain;
    plain.Go(QStringLiteral("B"), Anrede, QStringLiteral("1"), QString(), false, QString(), QString(), nullptr);
    EXPECT_EQ(plain.Assi()->Data(5)->Typ, atListBox);
    plain.Assi()->MainButton(1)->click();
    EXPECT_EQ(Reg(FaxKey, QStringLiteral("VermerkInKette")), QStringLiteral("7"));
    plain.CloseFax();

    // A cancelled wizard writes nothing.
    Put(FaxKey, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker"));
    clsFax cancelled;
    cancelled.Go(QStringLiteral("C"), Anrede, QStringLiteral("1"), QString(), false, QString(), QString(), nullptr);
    // The printer is changed in the field only; closing without leaving page 1 discards the
    // change.
    cancelled.Assi()->SetText(1, QStringLiteral("Fax"));
    cancelled.CloseFax();
    EXPECT_EQ(Reg(FaxKey, QStringLiteral("Drucker")), QStringLiteral("Laserdrucker"));
}

TEST_F(Fax, NumberEnteredEvent) {
    Put(FaxKey, QStringLiteral("Drucker"), QStringLiteral("Fax"));
    Put(FaxKey, QStringLiteral("Absender"), QStringLiteral("Muster GmbH"));
    struct Case {
        const char* given;
        const char* typed;
        QStringList raised;
    };
    const Case cases[] = {
        {"", "030 55", {QStringLiteral("030 55")}},
        {"030 1", "030 2", {QStringLiteral("030 2")}},
        {"030 1", "030 1", {}},
    };
    // The signal is expected when the number sent differs from the one given to Go, including when
    // none was given. An unchanged number raises nothing, but the job carries it all the same.
    for (const Case& c : cases) {
        numbers.clear();
        out->jobs.clear();
        fax.Go(QStringLiteral("Empfänger AG"), Anrede, QString::fromUtf8(c.given), QStringLiteral("x"), false, QString(),
               QString(), nullptr);
        const QString typed = QString::fromUtf8(c.typed);
        Run(&typed, QStringLiteral("x"), QStringLiteral("Text"));
        EXPECT_EQ(numbers, c.raised) << c.given << " -> " << c.typed;
        ASSERT_EQ(out->jobs.size(), 1u);
        EXPECT_EQ(out->jobs[0].settings.faxNumber, typed);
    }
    // Changed and changed back still counts as changed.
    numbers.clear();
    fax.Go(QStringLiteral("Empfänger AG"), Anrede, QStringLiteral("030 1"), QStringLiteral("x"), false, QString(), QString(), nullptr);
    W().SetText(4, QStringLiteral("030 9"));
    // Leaving page 1 with "030 9" marks the number as changed without raising the signal. It is
    // raised later with the number actually used, so the list holds "030 1" alone.
    Next();
    W().MainButton(0)->click();  // back to page 1
    ASSERT_EQ(W().PageNr(), 1);
    const QString back = QStringLiteral("030 1");
    Run(&back, QStringLiteral("x"), QStringLiteral("Text"));
    EXPECT_EQ(numbers, QStringList{QStringLiteral("030 1")});
}

TEST_F(Fax, UseFormelFaxNormalisesTheGreeting) {
    Put(FaxKey, QStringLiteral("Drucker"), QStringLiteral("Fax"));
    Put(FaxKey, QStringLiteral("Absender"), QStringLiteral("Muster GmbH"));
    // Only "-1" switches the replacement on; an empty setting and "0" both leave the three
    // spellings as typed. When it is on, each spelling in the text becomes «GRUSS».
    for (const char* setting : {"", "0", "-1"}) {
        out->jobs.clear();
        Put(QStringLiteral("DEDovuz\\optAllgemein"), QStringLiteral("UseFormelFax"), QString::fromLatin1(setting));
        fax.Go(QStringLiteral("E"), Anrede, QStringLiteral("1"), QStringLiteral("x"), false, QString(), QString(), nullptr);
        Run(nullptr, QStringLiteral("x"), QStringLiteral("«Gruss» und «gruss» und «GRUSS»"));
        ASSERT_EQ(out->jobs.size(), 1u);
        const bool on = QString::fromLatin1(setting) == QLatin1String("-1");
        EXPECT_TRUE(FindTextStarting(out->jobs[0].pages[0], on ? QStringLiteral("«GRUSS» und «GRUSS» und «GRUSS»")
                                                       : QStringLiteral("«Gruss» und «gruss» und «GRUSS»")))
            << setting;
    }
}

TEST(Mail, GoSingleMailStartsAnEmptyMail) {
    StubXdgEmail stub;
    clsMail mail;
    mail.GoSingleMail(QStringLiteral("Empfänger AG"), Anrede, QStringLiteral("info@empfaenger.example"), QString(), false);
    ASSERT_TRUE(stub.Called());
    // Recipient, salutation and address are passed in, yet the program is started without
    // arguments, so the user gets an empty mail.
    EXPECT_EQ(stub.Arguments(), QStringList());
}

TEST(Mail, WithoutAMailProgramTheMailButtonSaysSo) {
    const QString head = QStringLiteral("Das E-Mail-Programm konnte nicht geöffnet werden.\r");
    // Kept so that the row without xdg-email, which points the search path at an empty folder, can
    // be undone.
    const QByteArray path = qgetenv("PATH");
    const struct {
        const char* name;
        int exitCode;  // of the stand-in xdg-email; -1: none on the path
        QString why;
    } cases[] = {
        {"xdg-email finds no mail program", 3, QStringLiteral("Auf diesem System ist kein E-Mail-Programm eingerichtet (xdg-email meldet den Fehler 3).")},
        {"xdg-email fails", 4, QStringLiteral("xdg-email meldet den Fehler 4.")},
        {"no xdg-email", -1, QStringLiteral("Das Programm xdg-email wurde nicht gefunden.")},
    };
    for (const auto& c : cases) {
        std::optional<StubXdgEmail> stub;
        if (c.exitCode >= 0)
            stub.emplace(c.exitCode);
        else
            qputenv("PATH", QFile::encodeName(TestEnv::Folder(QStringLiteral("leer"))));
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        clsMail mail;
        mail.GoSingleMail(QStringLiteral("Empfänger AG"), Anrede, QStringLiteral("info@empfaenger.example"), QString(), false);
        // Restored right after the call and before the assertions, because a failing one would
        // leave the test with the search path still changed.
        qputenv("PATH", path);
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].text, head + c.why) << c.name;
        EXPECT_EQ(shown[0].title, QStringLiteral("E-Mail")) << c.name;
        EXPECT_EQ(shown[0].flags, MB::Exclamation) << c.name;
    }
}

// A record of an address database with the fields the fax takes from a record.
clsTLRecordPtr Kontakt(const QStringList& values) {
    const QString dir = TLStart::WorkDir + QStringLiteral("/Kontakte.DBD");
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/Control.tld"));
    // The description is written once per work folder, so a second call adds its record to the
    // same database.
    if (!f.exists()) {
        f.open(QIODevice::WriteOnly);
        const QStringList names = {"VORNAME", "NAME", "NAME1", "NAME2", "ANREDEBRIEF", "FAX"};
        QStringList lines = {QStringLiteral("TL1,6")};
        // The field number is filled in at two places and the name at one: for i = 1 the line
        // reads 0,2,1,40,1,"F2 @@7NAME". The position in the list thus decides the field number,
        // with FAX as field 6.
        for (int i = 0; i < names.size(); ++i)
            lines << QStringLiteral("0,%1,1,40,1,\"F%1 @@7%2\"").arg(i + 1).arg(names[i]);
        lines << QStringLiteral("1, 1000, 1") << QStringLiteral("2, 0, 0");
        f.write(Cp1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        f.close();
    }
    clsTLDBPtr db = Common().OpenDatabase(TLStart::WorkDir + QStringLiteral("/Kontakte"));
    EXPECT_TRUE(db);
    // The expectation above only records the failure, so the function must leave here itself;
    // callers check the result for null.
    if (!db) return nullptr;
    clsTLRecordPtr r = db->NeuerRecord();
    // Values are given in the order of the names above, shifted by one because fields count from
    // 1.
    for (int i = 0; i < values.size(); ++i) r->SetFeld(i + 1, values[i]);
    r->Speichern();
    return r;
}

TEST_F(Fax, GoRecTakesRecipientSalutationAndNumberFromTheRecord) {
    Put(FaxKey, QStringLiteral("Drucker"), QStringLiteral("Fax"));
    Put(FaxKey, QStringLiteral("Absender"), QStringLiteral("Muster GmbH"));
    // A null record is refused before a wizard is created.
    EXPECT_FALSE(fax.GoRec(nullptr, QStringLiteral("x"), false));
    EXPECT_FALSE(fax.Assi());
    clsTLRecordPtr r = Kontakt({QString(), QStringLiteral("Meier"), QString(), QString(), QString(), QStringLiteral("040 77")});
    ASSERT_TRUE(r);
    fax.GoRec(r, QStringLiteral("Termin"), false);
    EXPECT_EQ(fax.Record(), r);
    ASSERT_TRUE(fax.Assi());
    EXPECT_EQ(W().Data(3)->Result, QStringLiteral(" Meier"));  // no first name: a leading blank
    EXPECT_EQ(W().Data(4)->Result, QStringLiteral("040 77"));
    Next();
    auto* memo = qobject_cast<QTextEdit*>(W().Ctrl(QStringLiteral("txtField"), 2));
    ASSERT_TRUE(memo);
    // Without a salutation in the record a general one is used, and the name is not added although
    // the record has one.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Sehr geehrter Empfänger,\n\n"));
    EXPECT_EQ(W().Result(1), QStringLiteral("Termin"));
    fax.CloseFax();

    clsTLRecordPtr s = Kontakt({QStringLiteral("Eva"), QStringLiteral("Roth"), QString(), QString(),
                                QStringLiteral("Sehr geehrte Frau"), QStringLiteral("040 78")});
    fax.GoRec(s, QString(), false);
    EXPECT_EQ(W().Data(3)->Result, QStringLiteral("Eva Roth"));
    Next();
    auto* memo2 = qobject_cast<QTextEdit*>(W().Ctrl(QStringLiteral("txtField"), 2));
    ASSERT_TRUE(memo2);
    // The salutation is put together from field ANREDEBRIEF, a blank, the surname and a comma:
    // "Sehr geehrte Frau" and "Roth" give this line.
    EXPECT_EQ(memo2->toPlainText(), QStringLiteral("Sehr geehrte Frau Roth,\n\n"));
}

TEST_F(Fax, GoSilentPrintsAtOnceWithTheStoredSettings) {
    Put(FaxKey, QStringLiteral("Drucker"), QStringLiteral("Fax"));
    Put(FaxKey, QStringLiteral("Schacht"), QStringLiteral("3"));
    Put(FaxKey, QStringLiteral("Absender"), QStringLiteral("Muster GmbH\rHauptstraße 1"));
    // A null record prints nothing, which the empty job list confirms.
    EXPECT_FALSE(fax.GoSilent(nullptr, QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("t")));
    EXPECT_TRUE(out->jobs.empty());
    clsTLRecordPtr r = Kontakt({QString(), QString(), QStringLiteral("Firma X"), QStringLiteral("Einkauf"), QString(), QString()});
    // The result is false here as well although the fax is printed, so the job list and not the
    // return value shows what happened.
    EXPECT_FALSE(fax.GoSilent(r, QStringLiteral("Rechnung"), QStringLiteral("089 1"), QStringLiteral("Zeile A\r\n\tZeile B")));
    EXPECT_FALSE(fax.Assi());
    ASSERT_EQ(out->jobs.size(), 1u);
    const PrintJob& job = out->jobs[0];
    EXPECT_EQ(job.settings.printer, QStringLiteral("Fax"));
    // The stored text "3" arrives as the paper bin number of the job.
    EXPECT_EQ(job.settings.bin, 3);
    EXPECT_EQ(job.settings.faxNumber, QStringLiteral("089 1"));
    EXPECT_EQ(job.settings.docName, QStringLiteral("Fax von anna - Rechnung"));
    const PrintPage& p = job.pages[0];
    // The record has neither first name nor surname, so the recipient is made of NAME1 and NAME2
    // joined by a blank.
    EXPECT_TRUE(FindTextStarting(p, QStringLiteral("Firma X Einkauf")));
    EXPECT_TRUE(FindTextStarting(p, QStringLiteral("Hauptstraße 1")));
    // A tab at the start of a line becomes five blanks.
    EXPECT_TRUE(FindTextStarting(p, QStringLiteral("     Zeile B")));
    EXPECT_TRUE(notes.isEmpty());  // a new object has the note switched off
    EXPECT_TRUE(numbers.isEmpty());
}

}  // namespace
