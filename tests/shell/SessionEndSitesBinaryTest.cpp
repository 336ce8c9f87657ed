// The end of the desktop session (SIGTERM) at each place of the program that runs an event loop
// or processes events (platform/EventLoopSites.txt) and during the long runs (a CSV import, a
// list print and a letter print on the CUPS queue): the real program ends with status 0 within a
// few seconds, leaves no database journal files, and its databases are whole.
#include "TestEnv.h"
#include "internet/InternetTestSupport.h"
#include "platform/base/Registry.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsPLZ.h"
#include "platform/widgets/clsSettings.h"
#include "support/AdressenMitSaetzen.h"
#include "support/FremderSchreiber.h"
#include "support/LoopbackHttpServer.h"
#include "support/RealProgram.h"
#include "support/TestFiles.h"
#include "support/XServer.h"
#include "platform/base/ScopeGuard.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

namespace {

QString Ordner() { return XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor"); }

void Adressen(int n) { TestDaten::AdressenMitSaetzen(Ordner(), n); }

// A CSV file of n addresses for the import wizard.
QString Csv(int n) {
    const QString csv = TestEnv::Folder(QStringLiteral("csv")) + QStringLiteral("/Adressen.csv");
    QFile f(csv);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    QByteArray text = "Name 1;PLZ/Ort\r\n";
    for (int i = 1; i <= n; ++i) text += "Adressat " + QByteArray::number(i) + ";" + QByteArray::number(10000 + i % 90000) + " Musterstadt\r\n";
    f.write(text);
    return csv;
}

// Every database file below the program's folder that SQLite's own check does not find whole
// (the program's collation registered, as its indexes use it).
QStringList NotWhole() {
    QStringList out;
    QDirIterator it(Ordner(), {QStringLiteral("Daten.sqlite")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        sqlite3* db = nullptr;
        QString answer;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            GermanCollation::Register(db)) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW) answer += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        if (answer.isEmpty()) answer = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        if (answer != QLatin1String("ok")) out << file + QLatin1String(": ") + answer;
    }
    return out;
}

// The last run ended in order: no start-up question.
void EndedInOrder() {
    Registry::Reset();
    EXPECT_TRUE(Common().Settings().SetLastStart(QStringLiteral("01.02.2026 10:11:12")));
    EXPECT_TRUE(Common().Settings().SetLastEnd(QStringLiteral("01.02.2026 10:20:00")));
}

// When the session ends.
enum class Wann {
    Inside,  // "term:" in the actions: the signal arrives inside what the command does
    Shown,   // once the dialogs' record holds `until`, the dialog's loop running
    Running, // once all actions are done, the last one's work under way (a "held:" or `ready`)
};

struct Stelle {
    const char* site;         // the file as listed in platform/EventLoopSites.txt, one that passes the events through RunPulse, or the run
    const char* actions;      // the user's way there; empty: no user reaches it
    const char* why;          // why no user reaches it
    Wann wann = Wann::Inside;
    const char* until = "";
    bool realDialogs = false;  // on the test's X server instead of the scripted driver
    QByteArray answers = {};
    std::function<void(RealProgram&)> prepare = {};
    std::function<bool()> ready = {};  // what must have happened before the signal
    std::function<void()> afterSignal = {};  // what happens once the signal is sent
    std::vector<int> signale = {SIGTERM};  // sent one right after the other
};

struct Lauf {
    std::unique_ptr<LoopbackHttpServer> server;
    std::unique_ptr<FremderSchreiber> fremd;
};

void Durchlauf(const Stelle& s, XServer& x) {
    SCOPED_TRACE(s.site);
    EndedInOrder();
    const QString home = TestEnv::Folder(QString::fromLatin1(s.site).replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_')));
    RealProgram program(home, s.answers, s.actions);
    if (s.realDialogs) {
        if (x.Display().isEmpty()) {
            ADD_FAILURE() << "Xvfb is not there";
            return;
        }
        program.UseRealDialogs(x.Display());
    }
    if (s.prepare) s.prepare(program);
    ASSERT_TRUE(program.Start());
    const int n = int(QByteArray(s.actions).count('\n'));
    switch (s.wann) {
    case Wann::Inside:
        // From the last command on: the program raises the signal inside it.
        if (n > 1) {
            ASSERT_TRUE(program.WaitDone(n - 1, 60000)) << program.Record();
        }
        break;
    case Wann::Shown:
        // Recorded as it opens, right before its loop: nothing turns the event loop in between,
        // so the signal (taken from the event loop) arrives inside the dialog's loop.
        ASSERT_TRUE(program.WaitShown(QString::fromUtf8(s.until), 60000)) << program.Record();
        break;
    case Wann::Running:
        // The last command's work under way: its run holds the user's input (a closing "held:"
        // action), or the case's `ready` below has seen it begin.
        ASSERT_TRUE(program.WaitDone(n, 60000)) << program.Record();
        break;
    }
    if (s.ready) {
        ASSERT_TRUE(RealProgram::WaitFor(s.ready, 20000)) << program.Record();
    }
    if (s.wann != Wann::Inside) {
        for (const int sig : s.signale) program.Signal(sig);
        if (s.afterSignal) s.afterSignal();
    }
    // Waits for the end however loaded the machine is; a minute is what a user would call a hang.
    // How fast the end comes is measured by the benchmark, not here.
    EXPECT_TRUE(program.WaitEnded(60000)) << "not ended with status 0 after SIGTERM\n" << program.Record();
    // The way there was gone to the end: no command missed its target.
    EXPECT_FALSE(program.Failed()) << program.Record();
    EXPECT_EQ(TestFiles::JournalFiles(Ordner()), QStringList());
    EXPECT_EQ(NotWhole(), QStringList());
}

}  // namespace

// One row per place of the program that runs an event loop or processes events; a place no
// user reaches says why. The list is the one kept beside the gate: a new place needs a row.
TEST(SessionEndSitesBinary, EachPlaceAUserReaches) {
    XServer x;
    Lauf lauf;
    const QString csv = Csv(50);
    const QByteArray importAnswers = ("1\ntext:" + csv + "\n1\n").toUtf8();
    const QString pipe = TestEnv::Folder(QStringLiteral("pipe")) + QStringLiteral("/Adressen.csv");
    const char* docWindow = "the document window is not reachable from the letter program";
    const char* drag = "a drag's own loop holds the pointer until the user lets go; the session's end cannot be placed inside it";
    const Stelle stellen[] = {
        {"app/StartupWiring.cpp", "", "the program's end itself: the deferred deletions after the event loop has ended"},
        {"documents/DesktopApps.cpp", "", docWindow},
        // A CSV named by a pipe that no one writes to: refused at once, never waited for.
        {"platform/widgets/ChosenFile.cpp", "menu:Adressen\nclick:Import...\nclick:Datei wählen...\nterm:click:Weiter >\n", "", Wann::Inside, "",
         false, ("1\ntext:" + pipe + "\n1\n").toUtf8(),
         [pipe](RealProgram&) {
             QFile::remove(pipe);
             EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
         }},
        {"platform/widgets/UrlOpener.cpp", "", "the wait for xdg-open: the test UrlOpener.TheEndDoesNotWaitForXdgOpen"},
        {"platform/base/WorkGuard.cpp", "", "the held input's drop at a run's end: the rows of the runs (the list print, the import) reach it"},
        {"core/clsTLInit.cpp", "", "", Wann::Shown, "MsgBox|Fehlender Drucker|", true, {},
         // No printer: the start-up waits for one, then tells that it is missing.
         [](RealProgram& p) {
             p.SetEnv(QStringLiteral("CUPS_SERVER"), TestEnv::Folder(QStringLiteral("keincups")) + QStringLiteral("/cups.sock"));
         }},
        {"databases/ListendruckLauf.cpp", "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\nclick:Drucken\nterm:click:OK\n", ""},
        {"databases/TLDatenbankenSelektion.cpp", "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nterm:click:Start\n", ""},
        {"databases/SelektionsLauf.cpp", "", "the selection's record test: the row of the criteria mask's Start reaches it"},
        {"documents/frmShowDokuTree.cpp", "", docWindow},
        {"internet/clsInternet.cpp", "click:cmdExpress\nwait:frmTLAssistent\nclick:Weiter >\n", "", Wann::Running, "", true, {},
         [&lauf](RealProgram&) {
             lauf.server = std::make_unique<LoopbackHttpServer>(TestEnv::Folder(QStringLiteral("server")));
             LoopbackHttpServer::Route langsam;
             langsam.body = QByteArray("[DEDovuz]\r\nupdatever=99.0.1\r\n");
             langsam.trickleMs = 1000;
             lauf.server->SetRoute(QStringLiteral("/site/support.ini"), langsam);
             InternetTest::UpdateUeberExpress(*lauf.server);
         },
         [&lauf] { return lauf.server && lauf.server->Requests().contains(QStringLiteral("/site/support.ini")); }},
        {"internet/clsInternetCheck.cpp", "", "the update check's note at the start: the same transfer as the update wizard's row"},
        {"letter/clsKalenderButton.cpp", "menu:Brief erstellen\nwait:tlDatum\nterm:click:BtntlDatum\n", ""},
        {"lists/frmKettenTab.cpp", "", "the chained tables' window: no menu command of the letter program opens it"},
        {"lists/frmListButtons.cpp", "menu:Adressen\nclick:Selektieren\ntype:frmIOM=Adler0000\nterm:click:Start\n", ""},
        {"masks/IOMBinding.cpp", "menu:Adressen\nterm:click:Neu\n", ""},
        {"masks/IOMDruckenNeu.cpp", "", "the mask's print of a record: its button is not on the address mask"},
        {"masks/IOMMemoKette.cpp", "", "the mask's chained memo: the address mask has none"},
        {"masks/frmIOMDrag.cpp", "", drag},
        {"masks/frmIOMDrucken.cpp", "", "the mask's print of a record: its button is not on the address mask"},
        {"masks/frmIOMKalender.cpp", "menu:Adressen\nclick:Neu\nterm:click:cmdFunktion11\n", ""},
        // The mask's first activation passes the pending events.
        {"masks/frmIOMKeys.cpp", "menu:Adressen\nterm:click:Neu\n", ""},
        {"platform/widgets/ElevatedStart.cpp", "", "the elevated start waits for the desktop's password agent, which the test system has not"},
        {"platform/widgets/QtDialogDriver.cpp", "menu:Beenden\n", "", Wann::Shown, "MsgBox|", true},
        {"platform/widgets/RunPulse.cpp", "menu:Adressen\nmenu:Alle Datensätze löschen\nheld:\n", "", Wann::Running, "", false, "6\n"},
        {"platform/widgets/ScriptedDialogDriver.cpp", "", "the test mode's scripted dialogs: no user runs them"},
        {"platform/widgets/controls/tlDokuTransfer.cpp", "", docWindow},
        {"platform/widgets/clsCommonDoku.cpp", "", docWindow},
        {"platform/widgets/SaneSession.cpp", "", docWindow},
        {"shell/clsMainCodeDiagnostics.cpp", "term:menu:Geladene Forms anzeigen\n", ""},
        {"shell/frmProgress.cpp", "menu:Adressen\nterm:click:Reaktivieren.\n", ""},
        {"shell/frmSplash.cpp", "", "", Wann::Shown, "MsgBox|Talvenor Velinor|Das Programm wurde am ", true, {},
         // The start-up question after an unclean end, asked while the splash is up.
         [](RealProgram&) { EXPECT_TRUE(Common().Settings().SetLastEnd(QString())); }},
        // A new address saved while another program holds the database's write lock: the waiting
        // notice is up when the session ends; the other program lets go once the signal is sent.
        {"shell/frmWartehinweis.cpp", "menu:Adressen\nclick:Neu\ntype:frmIOM=Wartende Adresse\nclick:OK\nheld:\n", "", Wann::Running, "", false, {},
         [&lauf](RealProgram&) {
             lauf.fremd = std::make_unique<FremderSchreiber>(Ordner() + QStringLiteral("/Adressen.DBD"));
             EXPECT_TRUE(lauf.fremd->Haelt());
         },
         {}, [&lauf] { lauf.fremd.reset(); }},
        {"wizard/frmTLAssistentFunktion.cpp", "menu:Adressen\nclick:Import...\nterm:click:Datei wählen...\n", "", Wann::Inside, "", false,
         importAnswers},
        {"wizard/frmTLAssistentNavigation.cpp", "menu:Adressen\nclick:Import...\nclick:Datei wählen...\nterm:click:Weiter >\n", "",
         Wann::Inside, "", false, importAnswers},
        {"wizard/frmTLAssistentSteps.cpp", "menu:Adressen\nclick:Import...\nclick:Datei wählen...\nclick:Weiter >\nterm:click:< Zurück\n", "",
         Wann::Inside, "", false, importAnswers},
        {"wizard/frmTLAssistentValues.cpp", "menu:Adressen\nterm:click:Import...\n", ""},
    };

    // Every listed place has its row.
    QFile liste(QStringLiteral(VELINOR_SOURCE_DIR "/platform/EventLoopSites.txt"));
    ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
    QSet<QString> rows;
    for (const Stelle& s : stellen) rows << QString::fromLatin1(s.site);
    for (const QByteArray& line : liste.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#')) {
            EXPECT_TRUE(rows.contains(QString::fromUtf8(line.split('|').value(0)))) << line.constData();
        }

    Adressen(3000);
    for (const Stelle& s : stellen) {
        if (*s.actions == '\0' && *s.why != '\0') continue;
        Durchlauf(s, x);
    }
}

// The long runs: the print of a list to the CUPS queue and the print of a letter, each with the
// session ending while it works.
TEST(SessionEndSitesBinary, DuringThePrints) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "the CUPS test queues are not there";
    XServer x;
    const Stelle laeufe[] = {
        {"list print", "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\nclick:Drucken\nterm:click:OK\n", ""},
        {"letter print", "menu:Brief erstellen\ntab:Strip=Text\ntype:tlRTF=Ein Brief an Anna.\nterm:click:cmdButtons1\n", ""},
    };
    Adressen(20000);
    for (const Stelle& s : laeufe) Durchlauf(s, x);
}

// A CSV import of 100,000 rows with the session ending while it stores them: the rows stored
// until then stay, each one whole, and they are the file's first rows in its order.
TEST(SessionEndSitesBinary, DuringACsvImport) {
    XServer x;
    const QString csv = Csv(100000);
    // The signal comes once a first slice of rows is in the file, as another program reads it.
    const auto gespeichert = [] {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {Ordner() + QStringLiteral("/Adressen.DBD/Daten.sqlite"),
                                            QStringLiteral("SELECT count(*) FROM records WHERE f1 LIKE 'Adressat %'")});
        return p.waitForFinished(20000) && QString::fromUtf8(p.readAllStandardOutput()).trimmed().toLong() > 0;
    };
    // The session's end (SIGTERM, at once followed by SIGHUP) and an interrupt (SIGINT) end it
    // the same way.
    const std::vector<int> folgen[] = {{SIGTERM}, {SIGTERM, SIGHUP}, {SIGINT}};
    for (const std::vector<int>& signale : folgen) {
    SCOPED_TRACE(::testing::Message() << "signals " << ::testing::PrintToString(signale));
    Stelle import{"CSV import", "menu:Adressen\nclick:Import...\nclick:Datei wählen...\nclick:Weiter >\nclick:Fertigstellen\n", "",
                  Wann::Running, "", false, ("1\ntext:" + csv + "\n1\n").toUtf8(), {}, gespeichert};
    import.signale = signale;
    Adressen(100);
    Durchlauf(import, x);
    // The next start asks nothing about the last end: the start cleared it, the end wrote it.
    Registry::Reset();
    EXPECT_FALSE(Common().Settings().LastEnd().isEmpty()) << "the end was not written";
    EXPECT_NE(Common().Settings().LastEnd(), QStringLiteral("01.02.2026 10:20:00"));

    // Read afresh, as the program left the file.
    DbStorage::AlleSchliessen();
    clsTLDBPtr db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(Ordner() + QStringLiteral("/Adressen")), 0);
    long importiert = 0;
    for (long n = 1; n <= db->Anzahl(); ++n) {
        const clsTLRecordPtr r = db->Record(n);
        if (!r || !r->Feld(1).startsWith(QLatin1String("Adressat "), Qt::CaseInsensitive)) continue;
        ++importiert;
        const int i = r->Feld(1).mid(9).toInt();
        EXPECT_EQ(i, importiert) << "record " << n;
        EXPECT_EQ(r->Feld(5), QStringLiteral("%1 Musterstadt").arg(10000 + i % 90000)) << "record " << n;
    }
    // Stopped while it worked, not after the last row.
    EXPECT_GT(importiert, 0);
    EXPECT_LT(importiert, 100000);
    db.reset();
    DbStorage::AlleSchliessen();
    }
}

// The session's end once the import of a large file is under way, while the whole file is
// still read and decoded off the window's thread: the program ends in order with status 0 and
// leaves the database whole; what it had stored by then are the file's first rows in its order.
TEST(SessionEndSitesBinary, WhileTheImportReadsALargeFile) {
    XServer x;
    const QString csv = Csv(3000000);
    Adressen(100);
    Stelle import{"CSV import's read", "menu:Adressen\nclick:Import...\nclick:Datei wählen...\nclick:Weiter >\nclick:Fertigstellen\nheld:\n",
                  "", Wann::Running, "", false, ("1\ntext:" + csv + "\n1\n").toUtf8()};
    Durchlauf(import, x);
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {Ordner() + QStringLiteral("/Adressen.DBD/Daten.sqlite"),
                                        QStringLiteral("SELECT count(*), coalesce(sum(f1 = 'Adressat ' || (nr - 100)), 0) FROM records "
                                                       "WHERE f1 LIKE 'Adressat %'")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList zahlen = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('|'));
    ASSERT_EQ(zahlen.size(), 2);
    EXPECT_EQ(zahlen[0], zahlen[1]) << "rows stored out of the file's order";
    EXPECT_LT(zahlen[0].toLong(), 3000000);
    DbStorage::AlleSchliessen();
}

// Started with the hangup ignored (nohup): the terminal's hangup leaves the program running, and
// the session's end still ends it in order.
TEST(SessionEndSitesBinary, AHangupIgnoredAtTheStartStaysIgnored) {
    EndedInOrder();
    const QString home = TestEnv::Folder(QStringLiteral("nohup"));
    // The main window is up.
    RealProgram program(home, {}, ("frames:" + home + "/fenster\n").toUtf8());
    // The program inherits the ignored hangup, as from nohup.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    const bool started = program.Start();
    ::sigaction(SIGHUP, &before, nullptr);
    ASSERT_TRUE(started);
    ASSERT_TRUE(program.WaitDone(1, 60000)) << program.Record();
    program.Signal(SIGHUP);
    // Would the hangup end it, it would end within seconds; on a slow machine this may pass
    // without proving much, never fail without cause.
    EXPECT_FALSE(program.Process().waitForFinished(5000)) << "ended by the hangup\n" << program.Record();
    program.Terminate();
    EXPECT_TRUE(program.WaitEnded(60000)) << program.Record();
    EXPECT_EQ(TestFiles::JournalFiles(Ordner()), QStringList());
}

// The pipe that carries the signals into the event loop is the program's own: a program it starts
// (the mail program, a viewer) inherits none of its sockets. Read from the kernel's view of the
// running program's descriptors.
TEST(SessionEndSitesBinary, TheSignalPipeStaysWithTheProgram) {
    const QString home = TestEnv::Folder(QStringLiteral("signalpipe"));
    RealProgram program(home, {}, ("frames:" + home + "/fenster\n").toUtf8());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(1, 60000)) << program.Record();
    const QString proc = QStringLiteral("/proc/%1").arg(program.Process().processId());
    QStringList vererbt;
    int sockets = 0;
    for (const QFileInfo& fd : QDir(proc + QStringLiteral("/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (!fd.symLinkTarget().contains(QLatin1String("socket:"))) continue;
        ++sockets;
        QFile info(proc + QStringLiteral("/fdinfo/") + fd.fileName());
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("flags:")) {
                const unsigned long flags = line.mid(6).trimmed().toULong(nullptr, 8);
                if (!(flags & O_CLOEXEC)) vererbt << fd.fileName() + QLatin1Char(' ') + QString::fromLatin1(line);
            }
    }
    EXPECT_GE(sockets, 2);
    EXPECT_EQ(vererbt, QStringList());
    program.Terminate();
    EXPECT_TRUE(program.WaitEnded(60000)) << program.Record();
}

// The stored background picture lies on a named pipe no program writes to (as a picture on a hung
// network mount): the main window still comes up within seconds, without a picture, and the
// session's end still ends the program in order.
TEST(SessionEndSitesBinary, ABackgroundPictureThatNeverArrivesHoldsNothingUp) {
    EndedInOrder();
    const QString home = TestEnv::Folder(QStringLiteral("bild-fifo"));
    const QString fifo = home + QStringLiteral("/Bild.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(Common().Settings().Set(QStringLiteral("WallpaperFile"), fifo));
    const ScopeGuard zuruecksetzen([] { (void)Common().Settings().Set(QStringLiteral("WallpaperFile"), QString()); });
    RealProgram program(home, {}, ("frames:" + home + "/fenster\n").toUtf8());
    QElapsedTimer uhr;
    uhr.start();
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(1, 60000)) << program.Record();
    EXPECT_LT(uhr.elapsed(), 5000);
    program.Terminate();
    EXPECT_TRUE(program.WaitEnded(15000)) << program.Record();
    EXPECT_EQ(Common().Settings().Get(QStringLiteral("WallpaperFile")), fifo);
}
