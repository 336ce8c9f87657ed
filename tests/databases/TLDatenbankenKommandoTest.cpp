// The grid window's commands, keys and close button on real databases, with another process
// where the database must be alone.
#include "DatenbankenTestSupport.h"
#include "KleinerDatentraeger.h"
#include "masks/IOM.h"
#include "masks/frmIOM.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/controls/TLText.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QTreeView>

namespace {

using DatenbankenTest::Kind;
using TestDb::MakeDb;
using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;


using DatenbankenTest::Args;

// Records 1-3 (Berg, Adler, Cramer) with record 2 flagged deleted.
QString DreiMitMarke(const QString& folder = QStringLiteral("daten")) {
    // The order of the names fixes the record numbers the tests rely on: Berg is 1, Adler 2,
    // Cramer 3.
    const QString path = GridTest::MakeAdressen({QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Cramer")}, folder);
    clsTLDBPtr db = DatenbankenTest::Open(path);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(db->Loeschen(2));
    return path;
}

// Reads the file through a handle of its own, so the result is what was stored and not what an
// open window remembers. Records flagged deleted still count in Anzahl and are listed with "(X)":
// DreiMitMarke gives Berg, Adler(X), Cramer, and a purge leaves Berg, Cramer.
QStringList Namen(const QString& path) {
    clsTLDBPtr db = DatenbankenTest::Open(path);
    QStringList out;
    for (long i = 1; i <= db->Anzahl(); ++i) {
        clsTLRecordPtr r = db->Record(i);
        out << r->Feld(1) + (r->Geloescht() ? QStringLiteral("(X)") : QString());
    }
    return out;
}

// Expects exactly one dialog since the last Clear. With none it fails and hands back an empty
// record, because calling back() on an empty list is undefined.
ScriptedDialogDriver::Shown EinDialog() {
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? ScriptedDialogDriver::Shown{} : shown.back();
}

TEST(TLDatenbankenKommando, ListPrintSaysWhenThereAreNoRecords) {
    const QString folder = TestEnv::Folder(QStringLiteral("leer"));
    QPointer<TLDatenbanken> c = Oeffne(Args(MakeDb(folder, QStringLiteral("Leer"), {QStringLiteral("Name")})));
    ASSERT_TRUE(c);
    // The answer is queued first, since the message box opens and is answered inside the command
    // call.
    TestEnv::Dialogs() << MB::IdOK;
    c->frmGrid_Command(3);
    const auto d = EinDialog();
    EXPECT_EQ(d.text, QStringLiteral("Es sind keine Datensätze in der Datenbank vorhanden."));
    EXPECT_EQ(d.title, QStringLiteral("Keine Datensätze"));
    EXPECT_EQ(d.flags & MB::IconMask, MB::Exclamation);
    Schliesse(c);

    // With records the list print asks for the printer first.
    c = Oeffne(Args(DreiMitMarke()));
    // Forgets the message from the empty database; otherwise EinDialog would count two dialogs.
    TestEnv::Dialogs().Clear();
    // The print dialog is a window and not a message box, so the script acts on the widget: hiding
    // it lets the command return without a printer being chosen.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) { w.hide(); });
    c->frmGrid_Command(3);
    EXPECT_EQ(EinDialog().kind, QStringLiteral("frmDruckDialog"));
    Schliesse(c);
}

TEST(TLDatenbankenKommando, ReorganisationAndPackingNeedTheDatabaseAlone) {
    const QString path = DreiMitMarke();
    QPointer<TLDatenbanken> c = Oeffne(Args(path));
    ASSERT_TRUE(c);
    // The window itself has the database open during both commands. No answer is queued and no
    // dialog may appear, so its own handle must not count as another user.
    c->frmGrid_Command(4);
    c->frmGrid_Command(5);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    // Neither command removes the flagged record or clears its flag; taking it out is left to the
    // purge, command 6.
    EXPECT_EQ(Namen(path), (QStringList{QStringLiteral("Berg"), QStringLiteral("Adler(X)"), QStringLiteral("Cramer")}));
    {
        Kind anderer(QStringLiteral("halte"), path);
        // Waits until the other process reports that it holds the database. Without this the
        // command could run before the file is open there and succeed.
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("BEREIT")));
        TestEnv::Dialogs() << MB::IdOK;
        c->frmGrid_Command(4);
        const auto d = EinDialog();
        EXPECT_EQ(d.text, QStringLiteral("Die Datenbank ist an einem anderen Arbeitsplatz in Benutzung! Eine Reorganisation konnte nicht "
                                         "durchgeführt werden"));
        EXPECT_EQ(d.flags & MB::IconMask, MB::Critical);
    }
    // The refusal leaves the command early, and the wait cursor must be taken back on that path
    // too.
    EXPECT_NE(c->frmGridWindow()->cursor().shape(), Qt::WaitCursor);
    Schliesse(c);
}

TEST(TLDatenbankenKommando, ReorganisationAndPurgeOnAFullDiskSayTheDiskIsFullNotThatTheDatabaseIsInUse) {
    struct Fall {
        const char* name;
        long befehl;
        // Answers in the order the dialogs come: the reorganisation only reports its failure,
        // while the purge first asks its question and then reports.
        QList<int> antworten;
    };
    const Fall faelle[] = {{"reorganisation", 4, {MB::IdOK}}, {"purge", 6, {MB::IdYes, MB::IdOK}}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The volume and the database folder are given the same name, so the database is created
        // on the small volume. With two different names Fuellen would fill a disk the database
        // does not use.
        KleinerDatentraeger platte(QStringLiteral("voll-") + QString::fromLatin1(f.name), 1024);
        // Leaves the whole test and not just this row; without a mount the other row could not run
        // either.
        if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
        const QString path = DreiMitMarke(QStringLiteral("voll-") + QString::fromLatin1(f.name));
        QPointer<TLDatenbanken> c = Oeffne(Args(path));
        ASSERT_TRUE(c);
        // Filled only after the database is made and the window open, so that the command is the
        // first step to run out of space.
        platte.Fuellen();
        TestEnv::Dialogs().Clear();
        for (int a : f.antworten) TestEnv::Dialogs() << a;
        c->frmGrid_Command(f.befehl);
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        ASSERT_EQ(shown.size(), f.antworten.size());
        EXPECT_TRUE(shown.back().text.contains(QStringLiteral("Der Datenträger ist voll"))) << shown.back().text.toStdString();
        // Both in-use messages contain this stem, "in Benutzung" for command 4 and "kein Benutzer"
        // for command 6, so one check rules out either of them.
        EXPECT_FALSE(shown.back().text.contains(QStringLiteral("Benutz"))) << shown.back().text.toStdString();
        EXPECT_EQ(shown.back().flags & MB::IconMask, MB::Critical);
        // Space is given back before the window closes and Namen reopens the file, so the next
        // check shows what the failed command left behind and not a second full-disk error.
        platte.Freimachen();
        Schliesse(c);
        EXPECT_EQ(Namen(path), (QStringList{QStringLiteral("Berg"), QStringLiteral("Adler(X)"), QStringLiteral("Cramer")}));
        TestEnv::Dialogs().Clear();
    }
}

TEST(TLDatenbankenKommando, PurgeAsksAndIsRefusedWhileTheDatabaseIsInUse) {
    const QString frage = QStringLiteral("Sollen jetzt alle als gelöscht markierten Datensätze aus der Datenbank endgültig entfernt werden?");
    const QString fehler = QStringLiteral("Die Reorganisation konnte nicht durchgeführt werden.\r\rStellen Sie sicher, dass kein Benutzer die "
                                          "Datenbank benutzt.");
    const QStringList unveraendert{QStringLiteral("Berg"), QStringLiteral("Adler(X)"), QStringLiteral("Cramer")};
    // EigeneSperre is a record lock taken through the window's own database object, AndererProzess
    // a second process with the file open. Both must refuse the purge, though only the latter is
    // another user.
    enum Umstand { Nichts, EigeneSperre, AndererProzess };
    struct Fall {
        const char* name;
        int antwort;
        Umstand umstand;
        QStringList danach;
        bool fehlermeldung;
    };
    const Fall faelle[] = {
        {"No changes nothing", MB::IdNo, Nichts, unveraendert, false},
        {"Yes purges and closes the gap", MB::IdYes, Nichts, {QStringLiteral("Berg"), QStringLiteral("Cramer")}, false},
        {"an edit lock of this program", MB::IdYes, EigeneSperre, unveraendert, true},
        {"another process has the database open", MB::IdYes, AndererProzess, unveraendert, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestEnv::Dialogs().Clear();
        // The case's name, with underscores for spaces, becomes the folder, so a purge in one row
        // cannot change the records of the next.
        const QString path = DreiMitMarke(QString::fromUtf8(f.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        QPointer<TLDatenbanken> c = Oeffne(Args(path));
        ASSERT_TRUE(c);
        std::unique_ptr<Kind> anderer;
        clsTLRecordPtr gesperrt;
        if (f.umstand == AndererProzess) {
            // Held by pointer so that it starts in this row only and can be ended before the file
            // is read below.
            anderer = std::make_unique<Kind>(QStringLiteral("halte"), path);
            ASSERT_TRUE(anderer->Zeile(QStringLiteral("BEREIT")));
        } else if (f.umstand == EigeneSperre) {
            // Record 3 held for editing (as an open mask holds it) would be renumbered to 2.
            gesperrt = TLDatenbankenPruefung(*c).Datenbank()->Record(3);
            // The lock has to be really held, or the purge would go through and the row would test
            // nothing.
            ASSERT_TRUE(gesperrt->Sperren(1));
        }
        // The OK is queued in each row, but it is used only where an error message follows; the
        // count of shown dialogs below tells the two apart.
        TestEnv::Dialogs() << f.antwort << MB::IdOK;
        c->frmGrid_Command(6);
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        ASSERT_GE(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, frage);
        EXPECT_EQ(shown[0].title, QStringLiteral("Reorganisation"));
        // The second button, No, is the default, so pressing Enter without reading removes
        // nothing.
        EXPECT_EQ(shown[0].flags, MB::YesNo | MB::Question | MB::DefaultButton2);
        ASSERT_EQ(shown.size(), f.fehlermeldung ? 2u : 1u);
        if (f.fehlermeldung) {
            EXPECT_EQ(shown[1].text, fehler);
            EXPECT_EQ(shown[1].title, QStringLiteral("Fehler"));
            EXPECT_EQ(shown[1].flags & MB::IconMask, MB::Critical);
        }
        // Ends the other process and lets go of the held record before the file is read again and
        // the window closes.
        anderer.reset();
        gesperrt.reset();
        EXPECT_EQ(Namen(path), f.danach);
        EXPECT_NE(c->frmGridWindow()->cursor().shape(), Qt::WaitCursor);
        Schliesse(c);
    }
}

TEST(TLDatenbankenKommando, APurgeClosesTheSelectedListsOfEveryWindowOnThatDatabase) {
    const QString path = DreiMitMarke();
    QPointer<TLDatenbanken> a = Oeffne(Args(path));
    // A second window on the same file. The purge runs in window a, so what happens to b's list
    // shows that the news reaches other windows.
    QPointer<TLDatenbanken> b = Oeffne(Args(path));
    const QString anderePfad = GridTest::MakeAdressen({QStringLiteral("Xaver")}, QStringLiteral("andere"));
    QPointer<TLDatenbanken> fremd = Oeffne(Args(anderePfad));
    ASSERT_TRUE(a && b && fremd);
    // The lists are made by hand and handed to the controllers, which saves running a search in
    // each window.
    QPointer<frmList> listeB = new frmList();
    QPointer<frmList> listeFremd = new frmList();
    TLDatenbankenPruefung(*b).SetfrmSelektierte(listeB);
    TLDatenbankenPruefung(*fremd).SetfrmSelektierte(listeFremd);
    TestEnv::Dialogs() << MB::IdYes;
    a->frmGrid_Command(6);
    EXPECT_EQ(Namen(path).size(), 2);
    // A list made before the purge holds old record numbers: Cramer was 3 and is now 2, so a hit
    // kept in the list would lead to the wrong record or to none.
    EXPECT_FALSE(TLDatenbankenPruefung(*b).frmSelektierte());
    EXPECT_EQ(TLDatenbankenPruefung(*fremd).frmSelektierte(), listeFremd.data());
    Schliesse(a);
    Schliesse(b);
    Schliesse(fremd);
    // The foreign list was made by this test and must go with it. The QPointer gives null if
    // closing the window has already deleted it, and deleting null does nothing.
    delete listeFremd.data();
    // Objects released with deleteLater go only when such events are handled, and no event loop
    // runs here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(TLDatenbankenKommando, DisplayLayoutChoiceChangesTheColumnsAndKeepsTheRecord) {
    const QString path = DreiMitMarke();
    // Field 1 five characters wide, field 2 not shown, the others as wide as they are.
    QStringList breiten;
    // Gives "5,0,10,10,..." for the 17 fields. A width of 0 hides the column; field n is column n
    // - 1 in the grid, so field 2 is checked as column 1.
    for (int i = 1; i <= 17; ++i) breiten << (i == 1 ? QStringLiteral("5") : i == 2 ? QStringLiteral("0") : QStringLiteral("10"));
    TestFiles::WriteBytes(path + QStringLiteral(".DBD/Schmal.viw"), TestDb::Lines({QStringLiteral("99,199,0,0,0,0"), breiten.join(QLatin1Char(','))}));
    QPointer<TLDatenbanken> c = Oeffne(Args(path));
    ASSERT_TRUE(c);
    DatenGrid* grid = c->frmGridWindow()->Grid();
    // Moves off the first record, so that the check for Cramer further down can fail if the new
    // layout resets the position.
    ASSERT_TRUE(grid->Suchen(QStringLiteral("Cramer")));
    const int breiteVorher = grid->View()->columnWidth(0);
    ASSERT_FALSE(grid->View()->isColumnHidden(1));

    // Cancelled: the layout stays.
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    c->frmGrid_Command(7);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("OpenFiles"));
    // Canonical paths are compared because the same folder may be spelled differently, for example
    // through a symbolic link.
    EXPECT_EQ(QDir(TestEnv::Dialogs().LastFileRequest().folder).canonicalPath(), QDir(path + QStringLiteral(".DBD")).canonicalPath());
    EXPECT_EQ(grid->View()->columnWidth(0), breiteVorher);
    EXPECT_FALSE(grid->View()->isColumnHidden(1));

    // A file: field 2 disappears, field 1 narrows, the record stays current.
    TestEnv::Dialogs() << path + QStringLiteral(".DBD/Schmal.viw");
    c->frmGrid_Command(7);
    EXPECT_TRUE(grid->View()->isColumnHidden(1));
    // Only narrower is asked for, since the width in pixels for five characters depends on the
    // font.
    EXPECT_LT(grid->View()->columnWidth(0), breiteVorher);
    EXPECT_EQ(c->frmGridWindow()->Record()->Feld(1), QStringLiteral("Cramer"));
    Schliesse(c);

    // In an empty grid the layout changes without positioning.
    const QString leer = MakeDb(TestEnv::Folder(QStringLiteral("leer")), QStringLiteral("Leer"), {QStringLiteral("Name"), QStringLiteral("Ort")});
    // "0,12" hides Name and shows Ort, so the change can be seen even though the grid has no row.
    TestFiles::WriteBytes(leer + QStringLiteral(".DBD/Ohne.viw"), TestDb::Lines({QStringLiteral("99,199,0,0,0,0"), QStringLiteral("0,12")}));
    c = Oeffne(Args(leer));
    ASSERT_TRUE(c);
    TestEnv::Dialogs() << leer + QStringLiteral(".DBD/Ohne.viw");
    c->frmGrid_Command(7);
    EXPECT_TRUE(c->frmGridWindow()->Grid()->View()->isColumnHidden(0));
    EXPECT_FALSE(c->frmGridWindow()->Grid()->View()->isColumnHidden(1));
    EXPECT_FALSE(c->frmGridWindow()->Record());
    Schliesse(c);
}

TEST(TLDatenbankenKommando, ReactivationRunsInTheProgressWindow) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Cramer")});
    {
        clsTLDBPtr db = DatenbankenTest::Open(path);
        // Berg and Cramer are flagged and Adler is not, so the run meets records to restore as
        // well as one to pass over.
        db->Loeschen(1);
        db->Loeschen(3);
    }
    QPointer<TLDatenbanken> c = Oeffne(Args(path));
    ASSERT_TRUE(c);
    QList<int> prozente;
    QString titel;
    bool nebenbei = false;
    QList<long> sonder;
    // Command 99 has no action of its own and comes out as this signal, which makes it a probe for
    // whether the dispatcher let a command through.
    QObject::connect(c.data(), &TLDatenbanken::SpecialButtonClick, [&](long id, const ArgDictPtr&) { sonder << id; });
    // The progress window is made inside the command: watch for it as it shows.
    QObject watcher;
    QMetaObject::Connection conn;
    const auto pruefe = [&] {
        frmProgress* w = TLDatenbankenPruefung(*c).Fortschritt();
        // Does nothing while there is no progress window yet, and nothing once connected;
        // otherwise each record change would add a connection and every percentage would be noted
        // several times.
        if (!w || conn) return;
        // The title is copied now because the window is gone by the time the command returns.
        titel = w->windowTitle();
        conn = QObject::connect(w->Progress, &QProgressBar::valueChanged, &watcher, [&](int v) {
            prozente << v;
            // A command that arrives while the run is going is dropped.
            if (!nebenbei) {
                nebenbei = true;
                // Calls the dispatcher from within the running command, as a click handled during
                // the run would. The flag above keeps this to one attempt.
                c->frmGrid_Command(99);
            }
        });
    };
    // The window exists from FortschrittInit on: poll it from the first record change.
    const clsTLDBPtr db = TLDatenbankenPruefung(*c).Datenbank();
    // The first record change comes before the bar's first step, so the connection is made in time
    // to catch 33.
    QObject::connect(db.get(), &clsTLDB::RecordChange, &watcher, [&](long) { pruefe(); });
    c->frmGrid_Command(10);
    EXPECT_EQ(titel, QStringLiteral("Reaktivieren"));
    // Progress counts the records looked at and not just those restored: with three records,
    // 100/3, 200/3 and 300/3 in whole numbers give 33, 66 and 100.
    EXPECT_EQ(prozente, (QList<int>{33, 66, 100}));
    // Still empty, so the command sent in the middle of the run was dropped and not kept for
    // later.
    EXPECT_TRUE(sonder.isEmpty());
    EXPECT_FALSE(TLDatenbankenPruefung(*c).Fortschritt());
    EXPECT_EQ(TLDatenbankenPruefung(*c).FortschrittTyp(), 0);
    EXPECT_EQ(Namen(path), (QStringList{QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Cramer")}));
    // Afterwards the dispatcher takes commands again.
    c->frmGrid_Command(99);
    EXPECT_EQ(sonder, (QList<long>{99}));
    Schliesse(c);
}

TEST(TLDatenbankenKommando, KeysDoubleClickAndTheCloseButton) {
    const QString folder = TestEnv::Folder(QStringLiteral("voll"));
    // A database at its maximum: command 2 and Insert say so.
    const QString voll = MakeDb(folder, QStringLiteral("Voll"), {QStringLiteral("Name")}, {{1, 0, 0}},
                                {{QStringLiteral("a")}, {QStringLiteral("b")}}, 2);
    QPointer<TLDatenbanken> c = Oeffne(Args(voll, QStringLiteral("Köpfe")));
    ASSERT_TRUE(c);
    // Round 0 sends the command and round 1 the Insert key, code 45; both must lead to the same
    // message.
    for (int weg = 0; weg < 2; ++weg) {
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        if (weg == 0) c->frmGrid_Command(2);
        else Q_EMIT c->frmGridWindow()->Tastendruck(45, 0);
        const auto d = EinDialog();
        EXPECT_EQ(d.text, QStringLiteral("Die Datenbank ist voll. Es können keine weiteren Datensätze erfasst werden."));
        EXPECT_EQ(d.title, QStringLiteral("Neuer Datensatz"));
        EXPECT_EQ(d.flags & MB::IconMask, MB::Information);
    }
    // F10 closes the window through its close button; the controller ends with it.
    QPointer<frmDatengridMDI> grid = c->frmGridWindow();
    Q_EMIT grid->Tastendruck(121, 0);
    // The window may already be deleted at this point, so the pointer is tested before Loaded is
    // called.
    EXPECT_FALSE(grid && grid->Loaded());
    // Runs the pending deletions, after which both QPointers must be null; without it the objects
    // could still be waiting to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(c);
    EXPECT_FALSE(grid);

    // Read-only: Insert does nothing, no command 2 is offered.
    TestEnv::Dialogs().Clear();
    const QString path = DreiMitMarke();
    auto a = std::make_shared<ArgDict>();
    // DB takes an open database object here instead of a path, which is how the read-only handle
    // reaches the window.
    a->Set(QStringLiteral("DB"), QVariant::fromValue(DatenbankenTest::Open(path, true)));
    c = Oeffne(a);
    ASSERT_TRUE(c);
    Q_EMIT c->frmGridWindow()->Tastendruck(45, 0);
    // Key code 46 is Delete, which must be ignored in a read-only window just like Insert.
    Q_EMIT c->frmGridWindow()->Tastendruck(46, 0);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    Schliesse(c);

    // A double click on a record that another process holds opens no mask; the user is told.
    c = Oeffne(Args(path));
    ASSERT_TRUE(c);
    // Asks the grid for its current record, so that the other process locks the very one that the
    // double click and command 1 act on.
    const long satz = c->frmGridWindow()->Record()->SatzNr();
    {
        Kind anderer(QStringLiteral("sperre"), path, satz);
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("BEREIT")));
        // One OK for the double click and one for command 1, which must run into the same lock.
        TestEnv::Dialogs() << MB::IdOK << MB::IdOK;
        Q_EMIT c->frmGridWindow()->GridDblClick();
        c->frmGrid_Command(1);
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
        for (const auto& d : TestEnv::Dialogs().ShownDialogs()) EXPECT_EQ(d.text, GesperrtMeldung());
        EXPECT_FALSE(TLDatenbankenPruefung(*c).frmDaten());

        // Delete marks no record another program holds: the user is told, before any question.
        const auto marken = [&] {
            // Reads the flags of the stored records with the sqlite3 program, so the check does
            // not depend on the storage classes under test.
            QProcess sqlite;
            sqlite.start(QStringLiteral("sqlite3"), {path + QStringLiteral(".DBD/Daten.sqlite"),
                                                     QStringLiteral("SELECT group_concat(geloescht, '') FROM records")});
            sqlite.waitForFinished(20000);
            return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
        };
        // Taken before the key is sent, because record 2 is already flagged and the comparison
        // must allow for that.
        const QString vorher = marken();
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        Q_EMIT c->frmGridWindow()->Tastendruck(46, 0);
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, GesperrtMeldung());
        EXPECT_EQ(marken(), vorher);
    }
    Schliesse(c);
}

TEST(TLDatenbankenKommando, ImportCommandAsksForTheKindOfSource) {
    QPointer<TLDatenbanken> c = Oeffne(Args(DreiMitMarke()));
    ASSERT_TRUE(c);
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << 0;  // the choice box cancelled: no wizard
    c->frmGrid_Command(11);
    EXPECT_EQ(EinDialog().kind, "ChooseOption");
    EXPECT_EQ(EinDialog().text, "Import aus...");
    Schliesse(c);
}

TEST(TLDatenbankenKommando, LabelPropertyBeforeOpeningOffersTheLabelCommand) {
    const QString path = DreiMitMarke();
    for (bool an : {false, true}) {
        // Built by hand instead of through Oeffne, because the label property has to be set before
        // Go puts the commands together. The controller is not deleted here; it ends with its
        // window.
        QPointer<TLDatenbanken> c = new TLDatenbanken();
        c->SetAufkleberButton(an);
        c->SetPortobuchVorhanden(true);
        ASSERT_TRUE(c->Go(QStringLiteral("Adressen"), path, 30010, 1));
        EXPECT_EQ(c->frmGridWindow()->CommandVisible(13), an);
        EXPECT_TRUE(TLDatenbankenPruefung(*c).PortobuchVorhanden());
        Schliesse(c);
    }
}


// The window is the one in front: the active sub-window of its area, or the active window.
bool Vorn(QWidget* outer) {
    // A sub-window that has been taken out of its area has none and does not count as in front.
    // For a null outer the cast gives null, and the line below answers false.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(outer)) return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
    return outer && outer->isActiveWindow();
}

TEST(TLDatenbankenKommando, ADoubleClickInTheSelectedListBringsItsShownMaskForwardAndTellsALock) {
    const QString path = DreiMitMarke(QStringLiteral("liste"));
    QPointer<TLDatenbanken> c = Oeffne(Args(path));
    ASSERT_TRUE(c);
    // Command 9 opens the search mask, and its OK button fills the list of selected records. The
    // tests below reach their list the same way.
    c->frmGrid_Command(9);
    const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
    ASSERT_TRUE(sel);
    sel->SetText(1, QStringLiteral("Cramer"));
    QPushButton* ok = sel->Window()->cmdButton(0);
    // Focus leaves the text entry before the click, as it does with a real mouse click, and the
    // events are processed so that the entry's focus change is finished.
    ok->setFocus();
    QApplication::processEvents();
    ok->click();
    QPointer<frmList> l = TLDatenbankenPruefung(*c).frmSelektierte();
    ASSERT_TRUE(l);
    TestEnv::Dialogs().Clear();
    Q_EMIT l->GridDblClick(1);
    QApplication::processEvents();
    const std::shared_ptr<IOM> maske = TLDatenbankenPruefung(*c).frmDaten();
    ASSERT_TRUE(maske && maske->Window());
    ASSERT_EQ(maske->Record()->Feld(1), QStringLiteral("Cramer"));
    // The list comes forward; a second double click on the same hit brings the mask back.
    l->activateWindow();
    // The list is either a sub-window of an area or a window of its own; activateWindow alone
    // would not make a sub-window the active one.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(l->parentWidget())) sub->mdiArea()->setActiveSubWindow(sub);
    QApplication::processEvents();
    // Makes sure that the mask is really behind. If it were still in front, the check after the
    // second double click would pass even if nothing happened.
    ASSERT_FALSE(Vorn(maske->Window()->OuterWindow()));
    Q_EMIT l->GridDblClick(1);
    QApplication::processEvents();
    // The same mask object must be kept; a second one on this record would run into the lock held
    // by the first.
    EXPECT_EQ(TLDatenbankenPruefung(*c).frmDaten(), maske);
    EXPECT_TRUE(Vorn(maske->Window()->OuterWindow()));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    // Cancelled, the mask gives the record back; held by another process it is told.
    maske->Window()->cmdButton_Click(1);
    QApplication::processEvents();
    {
        // Record 3 is Cramer, the list's only hit, and the mask has let go of it just before, so
        // the other process can take the lock.
        Kind anderer(QStringLiteral("sperre"), path, 3);
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("BEREIT")));
        TestEnv::Dialogs() << MB::IdOK;
        Q_EMIT l->GridDblClick(1);
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, GesperrtMeldung());
    }
    Schliesse(c);
}

// A double click on another hit while the mask holds typed text: the mask asks whether to store
// it; Yes stores it and moves on, No drops it and moves on, Cancel keeps the mask as it was.
TEST(TLDatenbankenKommando, ADoubleClickOnAnotherHitAsksAboutTheTypedText) {
    // Berg is record 1 with "Zweitname 0" in field 2, and Adler is record 2 with "Zweitname 1".
    // Typing a 7 at the end of Adler's field gives "Zweitname 17", so stored, shown and entry tell
    // which of the two texts survived and where the mask stands.
    const struct {
        int answer;
        const char* stored;  // field 2 of "Adler" in the file afterwards
        const char* shown;   // the mask's record afterwards, and its field 2 on screen
        const char* entry;
    } cases[] = {{MB::IdYes, "Zweitname 17", "Berg", "Zweitname 0"},
                 {MB::IdNo, "Zweitname 1", "Berg", "Zweitname 0"},
                 {MB::IdCancel, "Zweitname 1", "Adler", "Zweitname 17"}};
    int n = 0;
    for (const auto& k : cases) {
        const QString path = GridTest::MakeAdressen({QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Cramer")},
                                                    QStringLiteral("frage%1").arg(++n));
        QPointer<TLDatenbanken> c = Oeffne(Args(path));
        ASSERT_TRUE(c);
        c->frmGrid_Command(9);
        const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
        ASSERT_TRUE(sel);
        // The star matches any ending, so the three records are all hits and the list offers a
        // second one to move to.
        sel->SetText(2, QStringLiteral("Zweitname*"));
        QPushButton* ok = sel->Window()->cmdButton(0);
        ok->setFocus();
        QApplication::processEvents();
        ok->click();
        QPointer<frmList> l = TLDatenbankenPruefung(*c).frmSelektierte();
        ASSERT_TRUE(l);
        ASSERT_EQ(l->GridRows(), 3);
        // Finds the row by name, so the test does not depend on how the list is sorted. Rows count
        // from 1, and 0 means that the name is not listed.
        const auto zeile = [&](const QString& name) {
            for (long r = 1; r <= l->GridRows(); ++r)
                if (l->CellText(r, 1) == name) return r;
            return 0L;
        };
        Q_EMIT l->GridDblClick(zeile(QStringLiteral("Adler")));
        QApplication::processEvents();
        const std::shared_ptr<IOM> maske = TLDatenbankenPruefung(*c).frmDaten();
        ASSERT_TRUE(maske && maske->Window());
        TLText* feld = maske->Window()->IO(2);
        ASSERT_TRUE(feld);
        QLineEdit* eingabe = feld->Entry();
        eingabe->setFocus();
        // Puts the cursor behind the last character whatever was selected on focus, so the 7 is
        // added and does not replace the text.
        QTest::keyClick(eingabe, Qt::Key_End);
        QTest::keyClicks(eingabe, QStringLiteral("7"));
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << k.answer;
        Q_EMIT l->GridDblClick(zeile(QStringLiteral("Berg")));
        QApplication::processEvents();
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u) << k.answer;
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Wollen Sie die Änderungen speichern?"));
        // The mask is reused for the next record and not replaced, so the checks below may go on
        // using this pointer.
        ASSERT_EQ(TLDatenbankenPruefung(*c).frmDaten(), maske);
        EXPECT_EQ(maske->Record()->Feld(1), QString::fromUtf8(k.shown)) << k.answer;
        // After Cancel the screen shows "Zweitname 17" while the file still has "Zweitname 1": the
        // typed text is kept but not stored.
        EXPECT_EQ(maske->Text(2), QString::fromUtf8(k.entry)) << k.answer;
        // Opens the file anew, since the mask's own record could hold a value that was never
        // written.
        EXPECT_EQ(DatenbankenTest::Open(path)->Record(2)->Feld(2), QString::fromUtf8(k.stored)) << k.answer;
        maske->Window()->cmdButton_Click(1);
        QApplication::processEvents();
        Schliesse(c);
    }
}

// F1 in the selected-records list asks for help and opens no record; the list and the field
// change wizard it starts name the database window's controller as their owner, as the windows
// list shows it.
TEST(TLDatenbankenKommando, SelectedListF1GivesHelpAndItsWindowsNameTheControllerAsOwner) {
    const QString path = DreiMitMarke(QStringLiteral("hilfe"));
    QPointer<TLDatenbanken> c = Oeffne(Args(path));
    ASSERT_TRUE(c);
    c->frmGrid_Command(9);
    const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
    ASSERT_TRUE(sel);
    sel->SetText(1, QStringLiteral("Cramer"));
    QPushButton* ok = sel->Window()->cmdButton(0);
    ok->setFocus();
    QApplication::processEvents();
    ok->click();
    QPointer<frmList> l = TLDatenbankenPruefung(*c).frmSelektierte();
    ASSERT_TRUE(l);
    // The list does not point at the controller directly: its Owner is an object in between, whose
    // Controller property leads to it.
    QObject* listOwner = l->property("Owner").value<QObject*>();
    ASSERT_TRUE(listOwner);
    EXPECT_EQ(listOwner->property("Controller").value<QObject*>(), c.data());

    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK;
    // The key goes to the list view itself, where a user's key press would arrive.
    l->lstView()->setFocus();
    QTest::keyClick(l->lstView(), Qt::Key_F1);
    QApplication::processEvents();
    EXPECT_FALSE(TLDatenbankenPruefung(*c).frmDaten());
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Hilfe"));
    // Return still opens the selected record.
    QTest::keyClick(l->lstView(), Qt::Key_Return);
    QApplication::processEvents();
    // Shows that the missing mask after F1 was due to the key and not to a list that cannot open
    // its record.
    EXPECT_TRUE(TLDatenbankenPruefung(*c).frmDaten());

    // Button 6 of the list starts the wizard for changing a field's contents, which must have the
    // same chain of owners as the list.
    Q_EMIT l->ButtonClick(6, 0);
    QApplication::processEvents();
    QPointer<frmTLAssistent> a = TLDatenbankenPruefung(*c).AssiFeldinhaltAendern();
    ASSERT_TRUE(a);
    QObject* owner = a->property("Owner").value<QObject*>();
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->property("Controller").value<QObject*>(), c.data());
    Schliesse(c);
}

}  // namespace

namespace {

// Keys that move about the selected-records list or are meant for another window leave the
// listed record closed; Return and the keypad's Enter open it.
TEST(TLDatenbankenKommando, OnlyEnterInTheSelectedListOpensTheRecord) {
    const QString path = DreiMitMarke(QStringLiteral("tasten"));
    QPointer<TLDatenbanken> c = Oeffne(Args(path));
    ASSERT_TRUE(c);
    c->frmGrid_Command(9);
    const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
    ASSERT_TRUE(sel);
    sel->SetText(1, QStringLiteral("Cramer"));
    QPushButton* ok = sel->Window()->cmdButton(0);
    ok->setFocus();
    QApplication::processEvents();
    ok->click();
    QPointer<frmList> l = TLDatenbankenPruefung(*c).frmSelektierte();
    ASSERT_TRUE(l);
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool opens;
    };
    const Key keys[] = {
        {Qt::Key_Down, Qt::NoModifier, false},   {Qt::Key_Up, Qt::NoModifier, false},
        {Qt::Key_PageDown, Qt::NoModifier, false}, {Qt::Key_Home, Qt::NoModifier, false},
        {Qt::Key_End, Qt::NoModifier, false},    {Qt::Key_Tab, Qt::NoModifier, false},
        {Qt::Key_C, Qt::NoModifier, false},      {Qt::Key_C, Qt::ControlModifier, false},
        {Qt::Key_F5, Qt::NoModifier, false},     {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true},
    };
    for (const Key& k : keys) {
        // Names the key in a failure message; key and modifiers are joined so that plain C and
        // Ctrl+C can be told apart.
        SCOPED_TRACE(QKeySequence(int(k.key) | int(k.mods)).toString().toStdString());
        // Set again in each round, because a mask opened by the previous key took the focus with
        // it.
        l->lstView()->setFocus();
        QTest::keyClick(l->lstView(), k.key, k.mods);
        QApplication::processEvents();
        EXPECT_EQ(bool(TLDatenbankenPruefung(*c).frmDaten()), k.opens);
        if (TLDatenbankenPruefung(*c).frmDaten()) {
            // The mask must be gone before the next key: left open after Return, it would make the
            // keypad Enter row pass without that key doing anything.
            TLDatenbankenPruefung(*c).frmDaten()->Window()->close();
            QApplication::processEvents();
        }
        // Stops the test if a mask is still there, since the rounds that follow would then judge
        // the wrong key.
        ASSERT_FALSE(TLDatenbankenPruefung(*c).frmDaten());
    }
    Schliesse(c);
}

}  // namespace
