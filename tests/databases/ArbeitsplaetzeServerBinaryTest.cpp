// Several workstations on one database server, each the real program with a home and settings
// of its own: a record one has open is refused to the others; a purge or reorganisation is
// refused while another has the database open; a record one saves appears in another's open
// grid; a workstation killed with SIGKILL gives its record lock up at once; the server stopped
// and started while a record mask is being edited is told in a plain message, the entries stay
// in the mask and its save works once the server is back. What was stored is read back with
// the server's own client. The workstations sharing the server show their windows on an X
// server of the test's own.
#include "TestEnv.h"
#include "platform/base/Registry.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "support/AdressenShell.h"
#include "support/EigenerPgServer.h"
#include "support/PgServer.h"
#include "support/RealProgram.h"
#include "support/TestStorage.h"
#include "support/XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

namespace {

// One workstation: the real program with its own home, whose settings name the server, on the
// X display given (none: offscreen); its dialogs are answered from the script.
class Arbeitsplatz {
public:
    Arbeitsplatz(const QString& name, const QString& verbindung, const QString& anzeige, const QByteArray& antworten,
                 const QByteArray& aktionen)
        : m_home(TestEnv::Folder(QStringLiteral("platz-") + name)),
          m_program(TestEnv::Folder(QStringLiteral("skript-") + name), antworten, aktionen) {
        QDir().mkpath(m_home + QStringLiteral("/config/Talvenor"));
        m_bereit = RegistryHive(m_home + QStringLiteral("/config/Talvenor/registry.ini"), false)
                       .Write(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server"), verbindung);
        m_program.UseHome(m_home);
        if (anzeige.isEmpty()) return;
        m_program.SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_program.SetEnv(QStringLiteral("DISPLAY"), anzeige);
    }
    bool Start() { return m_bereit && m_program.Start(); }
    RealProgram& P() { return m_program; }

private:
    QString m_home;
    RealProgram m_program;
    bool m_bereit = false;
};

// The address database on the server with one record per name, stored through the program's
// own classes and closed again, so that only the workstations hold it open.
bool AdressenAufServer(const PgServer& server, const QStringList& namen) {
    const QString ordner = AdressenOrdner();
    QDir().mkpath(ordner);
    QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), ordner + QStringLiteral("/Control.tld"));
    {
        clsTLDBPtr db = OpenTestStorage(Engine::Pg, QFileInfo(ordner).absolutePath() + QStringLiteral("/Adressen"), &server);
        if (!db) return false;
        for (const QString& name : namen) {
            clsTLRecordPtr r = db->NeuerRecord();
            r->SetFeld(1, name);
            r->Speichern();
        }
    }
    DbStorage::AlleSchliessen();
    return true;
}

QString Adressen(const PgServer& server, const QString& sql) {
    return ReadBackStorage(Engine::Pg, AdressenOrdner().chopped(4), sql, &server);
}

// The gate a program's actions wait for, opened by the test.
QString Tor(const QString& name) { return TestEnv::Home() + QStringLiteral("/tor-") + name; }
void Oeffnen(const QString& name) {
    QFile f(Tor(name));
    if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "gate " << name.toStdString() << " cannot be made";
}

// Edit locks on record nr of any database of the test's server database.
QString Satzsperren(const PgServer& server, long nr) {
    return server.Psql(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND objsubid = 2 "
                                      "AND objid = %1 AND database = (SELECT oid FROM pg_database WHERE datname = current_database())")
                           .arg(nr));
}

void Messung(const char* was, qint64 ms) {
    std::printf("[ Messung ] %s: %lld ms\n", was, static_cast<long long>(ms));
    std::fflush(stdout);
}

}  // namespace

TEST(ArbeitsplaetzeServerBinary, ThreeWorkstationsShareLocksUseAndChangesAndAKilledOneGivesItsLockUpAtOnce) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    ASSERT_TRUE(AdressenAufServer(server, {QStringLiteral("Adler")}));
    XServer x;
    ASSERT_FALSE(x.Display().isEmpty());

    // The first workstation opens the only record for editing and keeps its mask open.
    Arbeitsplatz halter(QStringLiteral("halter"), server.Connection(), x.Display(), "",
                        ("menu:Adressen\nclick:Bearbeiten\nwait:frmIOM\ngate:" + Tor(QStringLiteral("nie")) + "\n").toUtf8());
    ASSERT_TRUE(halter.Start());
    ASSERT_TRUE(halter.P().WaitDone(3, 120000)) << halter.P().Record();
    ASSERT_EQ(Satzsperren(server, 1), QStringLiteral("1"));

    // The second is refused the record, the purge and the reorganisation, then watches its grid
    // for a record the third saves, and once the first is gone opens the record.
    Arbeitsplatz zweiter(QStringLiteral("zweiter"), server.Connection(), x.Display(), "1\n6\n1\n1\n",
                         ("menu:Adressen\nclick:Bearbeiten\nwait:Neu\nclick:Löschen\nwait:Neu\nclick:Reorganisation\nwait:Neu\ngate:" +
                          Tor(QStringLiteral("gespeichert")) + "\ncell:Vom Nachbarplatz\ngate:" + Tor(QStringLiteral("getoetet")) +
                          "\nclick:Bearbeiten\nwait:frmIOM\n")
                             .toUtf8());
    ASSERT_TRUE(zweiter.Start());
    ASSERT_TRUE(zweiter.P().WaitDone(7, 120000)) << zweiter.P().Record();

    // The third is refused the record too and saves a new one.
    Arbeitsplatz dritter(QStringLiteral("dritter"), server.Connection(), x.Display(), "1\n",
                         "menu:Adressen\nclick:Bearbeiten\nwait:Neu\nclick:Neu\ntype:frmIOM=Vom Nachbarplatz\nclick:OK\n");
    ASSERT_TRUE(dritter.Start());
    ASSERT_TRUE(dritter.P().WaitDone(6, 120000)) << dritter.P().Record();
    ASSERT_TRUE(RealProgram::WaitFor(
        [&] { return Adressen(server, QStringLiteral("SELECT count(*) FROM records WHERE f1 = 'Vom Nachbarplatz'")) == QLatin1String("1"); },
        60000));
    QElapsedTimer erscheint;
    erscheint.start();
    Oeffnen(QStringLiteral("gespeichert"));
    ASSERT_TRUE(RealProgram::WaitFor([&] { return zweiter.P().Done().contains(QStringLiteral("cell:Vom Nachbarplatz")) || zweiter.P().Failed(); },
                                     60000));
    EXPECT_FALSE(zweiter.P().Failed()) << zweiter.P().Record();
    Messung("gespeicherter Datensatz im offenen Raster des anderen Arbeitsplatzes (obere Grenze, mit 100 ms Abfragetakt)",
            erscheint.elapsed());

    const QString gesperrt = GesperrtMeldung();
    const QString entfernen = QStringLiteral("Die Reorganisation konnte nicht durchgeführt werden.\\r\\rStellen Sie sicher, dass kein Benutzer "
                                             "die Datenbank benutzt.");
    const QString reorganisation = QStringLiteral("Die Datenbank ist an einem anderen Arbeitsplatz in Benutzung! Eine Reorganisation "
                                                  "konnte nicht durchgeführt werden");
    EXPECT_TRUE(zweiter.P().Shown().contains(QStringLiteral("|Datensatz gesperrt|") + gesperrt)) << zweiter.P().Record();
    EXPECT_TRUE(zweiter.P().Shown().contains(QStringLiteral("|Fehler|") + entfernen)) << zweiter.P().Record();
    EXPECT_TRUE(zweiter.P().Shown().contains(reorganisation)) << zweiter.P().Record();
    EXPECT_TRUE(dritter.P().Shown().contains(QStringLiteral("|Datensatz gesperrt|") + gesperrt)) << dritter.P().Record();

    // The first workstation dies: the server drops its lock with its session.
    QElapsedTimer frei;
    frei.start();
    halter.P().Signal(SIGKILL);
    ASSERT_TRUE(RealProgram::WaitFor([&] { return Satzsperren(server, 1) == QLatin1String("0"); }, 60000));
    Messung("Satzsperre nach kill -9 freigegeben", frei.elapsed());
    Oeffnen(QStringLiteral("getoetet"));
    EXPECT_TRUE(zweiter.P().WaitDone(12, 120000)) << zweiter.P().Record();
    EXPECT_EQ(zweiter.P().Shown().count(gesperrt), 1) << zweiter.P().Record();
    EXPECT_EQ(Satzsperren(server, 1), QStringLiteral("1"));
    // Nothing went to the error reporter, and every record is there once.
    EXPECT_FALSE(zweiter.P().Shown().contains(QStringLiteral("Fehlerwacht|"))) << zweiter.P().Record();
    EXPECT_FALSE(dritter.P().Shown().contains(QStringLiteral("Fehlerwacht|"))) << dritter.P().Record();
    EXPECT_EQ(Adressen(server, QStringLiteral("SELECT string_agg(f1, ',' ORDER BY nr) FROM records")),
              QStringLiteral("Adler,Vom Nachbarplatz"));
    zweiter.P().End();
    dritter.P().End();
}

TEST(ArbeitsplaetzeServerBinary, TheServerGoneDuringAMaskEditIsToldTheEntriesStayAndTheSaveWorksOnceItIsBack) {
    EigenerPgServer eigener;
    ASSERT_FALSE(eigener.Admin().isEmpty());
    PgServer server(eigener.Admin());
    ASSERT_TRUE(server.Ready());
    // A commit that returned must outlive the stop (the run's server trades that for speed).
    ASSERT_EQ(server.Psql(QStringLiteral("ALTER SYSTEM SET synchronous_commit = on")), QString());
    ASSERT_EQ(server.Psql(QStringLiteral("SELECT pg_reload_conf()")), QStringLiteral("t"));
    ASSERT_TRUE(AdressenAufServer(server, {QStringLiteral("Adler")}));

    // The save while the server is down: "retry" while it is still down, then "cancel"; the
    // mask stays open with the entry, and its save goes through once the server is back. Offscreen:
    // the keys reach the mask's fields without a window manager giving the focus.
    Arbeitsplatz platz(QStringLiteral("platz"), server.Connection(), QString(), "4\n2\n",
                       ("menu:Adressen\nclick:Bearbeiten\nwait:frmIOM\nkey:Tab\ntype:frmIOM=Nordweg 5\ngate:" + Tor(QStringLiteral("weg")) +
                        "\nclick:OK\ngate:" + Tor(QStringLiteral("zurueck")) + "\nclick:OK\n")
                           .toUtf8());
    ASSERT_TRUE(platz.Start());
    ASSERT_TRUE(platz.P().WaitDone(5, 120000)) << platz.P().Record();
    eigener.Stopp();
    Oeffnen(QStringLiteral("weg"));
    const QString unterbrochen = QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen.");
    ASSERT_TRUE(RealProgram::WaitFor([&] { return platz.P().Shown().count(unterbrochen) >= 2 || platz.P().Failed(); }, 120000))
        << platz.P().Record();
    ASSERT_TRUE(eigener.Start());
    // The workstation takes its session back by itself, with the mask's edit lock; the user
    // presses OK once the status bar no longer says offline.
    ASSERT_TRUE(RealProgram::WaitFor([&] { return Satzsperren(server, 1) == QLatin1String("1"); }, 60000)) << platz.P().Record();
    Oeffnen(QStringLiteral("zurueck"));
    ASSERT_TRUE(platz.P().WaitDone(8, 120000)) << platz.P().Record();
    EXPECT_TRUE(RealProgram::WaitFor(
        [&] { return Adressen(server, QStringLiteral("SELECT f1 || '|' || f2 FROM records WHERE nr = 1")) == QLatin1String("Adler|Nordweg 5"); },
        60000))
        << Adressen(server, QStringLiteral("SELECT f1 || '|' || f2 FROM records WHERE nr = 1")).toStdString() << platz.P().Record();
    // Told twice in a plain message with "retry", nothing else, nothing to the error reporter.
    const QString gezeigt = platz.P().Shown();
    EXPECT_EQ(gezeigt.count(QStringLiteral("MsgBox|")), 2) << platz.P().Record();
    EXPECT_EQ(gezeigt.count(unterbrochen), 2) << platz.P().Record();
    EXPECT_FALSE(gezeigt.contains(QStringLiteral("Fehlerwacht|"))) << platz.P().Record();
    platz.P().End();
}

// A workstation's session ends while its mask has a record open and typed into; another
// workstation, now alone in the database, marks that record deleted and purges, so that the
// next record moves to its number. The first one's OK is refused as changed: the entries stay,
// and no record holds them.
TEST(ArbeitsplaetzeServerBinary, AMaskWhoseSessionEndedNeverSavesIntoTheRecordAPurgeMovedToItsNumber) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    const QStringList namen = {QStringLiteral("Berta"), QStringLiteral("Carl"), QStringLiteral("Anton"), QStringLiteral("Dora")};
    ASSERT_TRUE(AdressenAufServer(server, namen));
    Arbeitsplatz erster(QStringLiteral("erster"), server.Connection(), QString(), "1\n",
                        ("menu:Adressen\nclick:Bearbeiten\nwait:frmIOM\nkey:Tab\ntype:frmIOM=Eingabe von A\ngate:" +
                         Tor(QStringLiteral("entfernt")) + "\nclick:OK\n")
                            .toUtf8());
    ASSERT_TRUE(erster.Start());
    ASSERT_TRUE(erster.P().WaitDone(5, 120000)) << erster.P().Record();
    // The record the mask holds, as the server's lock table tells.
    const QString gehalten = server.Psql(QStringLiteral(
        "SELECT objid FROM pg_locks WHERE locktype = 'advisory' AND granted AND objsubid = 2 AND objid > 0 AND database = "
        "(SELECT oid FROM pg_database WHERE datname = current_database())"));
    const long nr = gehalten.toLong();
    ASSERT_TRUE(nr >= 1 && nr < namen.size()) << gehalten.toStdString();

    // The workstation is suspended (a laptop's lid closed) while the administrator ends its
    // session: it cannot take the session back before the other workstation has purged.
    const qint64 pid = erster.P().Process().processId();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    const QString andere = PgServer::OtherSessions();
    ASSERT_EQ(server.Psql(QStringLiteral("SELECT bool_and(pg_terminate_backend(pid)) ") + andere), QStringLiteral("t"));
    ASSERT_TRUE(RealProgram::WaitFor([&] { return server.Psql(QStringLiteral("SELECT count(*) ") + andere) == QLatin1String("0"); }, 60000));

    // The second workstation marks the same record (its grid starts where the first one's did)
    // and purges: "Ja" to both questions.
    Arbeitsplatz zweiter(QStringLiteral("zweiter"), server.Connection(), QString(), "6\n6\n",
                         "menu:Adressen\nwait:Neu\nmenu:Datensatz löschen\nclick:Löschen\n");
    ASSERT_TRUE(zweiter.Start());
    ASSERT_TRUE(zweiter.P().WaitDone(4, 120000)) << zweiter.P().Record();
    QStringList uebrig = namen;
    uebrig.removeAt(nr - 1);
    ASSERT_TRUE(RealProgram::WaitFor(
        [&] { return Adressen(server, QStringLiteral("SELECT string_agg(f1, ',' ORDER BY nr) FROM records")) == uebrig.join(QLatin1Char(',')); },
        60000))
        << Adressen(server, QStringLiteral("SELECT string_agg(f1, ',' ORDER BY nr) FROM records")).toStdString() << zweiter.P().Record();
    zweiter.P().End();

    // Awake again, it takes its session back by itself (and finds the database purged meanwhile).
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGCONT), 0);
    ASSERT_TRUE(RealProgram::WaitFor([&] { return server.Psql(QStringLiteral("SELECT count(*) ") + andere) != QLatin1String("0"); }, 60000))
        << erster.P().Record();
    Oeffnen(QStringLiteral("entfernt"));
    ASSERT_TRUE(erster.P().WaitDone(7, 120000)) << erster.P().Record();
    ASSERT_TRUE(erster.P().WaitShown(QStringLiteral("wurde inzwischen in einem anderen Fenster oder Programm geändert"), 60000))
        << erster.P().Record();
    EXPECT_TRUE(erster.P().Shown().contains(QStringLiteral("|Datensatz geändert|"))) << erster.P().Record();
    EXPECT_FALSE(erster.P().Shown().contains(QStringLiteral("Fehlerwacht|"))) << erster.P().Record();
    // No record took the entry; every other record is as it was.
    EXPECT_EQ(Adressen(server, QStringLiteral("SELECT count(*) FROM records WHERE f2 = 'Eingabe von A'")), QStringLiteral("0"));
    EXPECT_EQ(Adressen(server, QStringLiteral("SELECT string_agg(f1 || ':' || f2, ',' ORDER BY nr) FROM records")),
              uebrig.join(QStringLiteral(":,")) + QStringLiteral(":"));
    erster.P().End();
}
