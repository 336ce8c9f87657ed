// The real program moves a single workstation's databases to the database server in one step,
// "DEDovuz /ServerUmzug", and refuses a second move; what it moved is read back with psql and
// compared with sqlite3's reading of the local files.
#include "TestEnv.h"
#include "platform/base/Cp1252.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsPLZ.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"
#include "support/TestFiles.h"

#include "core/TLStart.h"
#include "letter/ClassFactoryBrief.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Starts the built program as a process of its own and judges the move by its exit code, its
// output and what the database clients read afterwards. The test fills local databases through the
// program's classes, closes them, and takes a summary of each with Bestand() as the reference.
// Then the engine is switched to the server, Umzug() runs the move, and the same queries on the
// server must give the same text. SetTestEngine decides where both this process and the started
// program look, so it has to be called before each step that depends on it.
struct Lauf {
    int rc = -1;
    QString ausgabe;
};

// Error output is merged into the normal output, so messages are found whichever stream they were
// written to.
Lauf Umzug() {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(VELINOR_BINARY_PATH), {QStringLiteral("/ServerUmzug")});
    // Bounded by the program's end; the limit only keeps a hanging program from stalling the run.
    if (!p.waitForFinished(600000)) p.kill();
    // Needed after kill(), which only asks for the end; exit status and output are read once the
    // process is gone. After a normal end it returns at once.
    p.waitForFinished();
    // A crashed or killed program gives -1, which keeps it apart from the codes 0, 1 and 2 that
    // the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// What the engine's own client reads of a database: records with their marks, a sample of
// values, memos, chain rows and extra fields.
QString Bestand(Engine engine, const QString& pfad, const PgServer* server) {
    // Joins the two answers with a slash, the values of the first being separated by bars. Deleted
    // records are counted too, since they stay in the table with their mark. The server is only
    // needed for Engine::Pg and is null for local files.
    return ReadBackStorage(engine, pfad,
                           QStringLiteral("SELECT count(*), sum(geloescht), max(f1), min(f1), max(length(f1)) FROM records"),
                           server) +
           QLatin1Char('/') + ReadBackStorage(engine, pfad, QStringLiteral("SELECT count(*) FROM zusatz"), server);
}

TEST(ServerUmzugBinary, AWorkstationsDatabasesMoveInOneStepAndASecondMoveIsRefused) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    SetTestEngine(Engine::Sqlite);
    // The started program does not see this process's WorkDir, so the databases must lie where it
    // looks by itself: the folder named after the application in the documents folder.
    const QString arbeit = Common().MakePath(XdgPaths::DocumentsDir(), Env().AppTitle());
    TLStart::WorkDir = arbeit;
    ClassFactoryBrief::ResetForTests();
    {
        clsTLDBPtr adressen = ClassFactoryBrief::Adressen();
        ASSERT_TRUE(adressen);
        for (const QString& name : {QStringLiteral("Jürgen Müller"), QStringLiteral("Anna Weiß"), QStringLiteral("Zoë Ärmel")}) {
            clsTLRecordPtr r = adressen->NeuerRecord();
            r->SetFeld(1, name);
            // The line break inside the memo is there for the last read-back of the first move,
            // which expects it unchanged.
            r->SetFeld(15, QStringLiteral("Vermerk zu %1\r\nzweite Zeile").arg(name));
            r->ZusatzfeldSetzen(QStringLiteral("Kundennummer"), name.left(3));
            r->Speichern();
        }
        // The record is only marked: the table still holds three rows, one of them with the mark,
        // and the move has to carry it along.
        ASSERT_TRUE(adressen->Loeschen(2));
        clsTLRecordPtr t = ClassFactoryBrief::Texte()->NeuerRecord();
        t->SetFeld(1, QStringLiteral("mfg"));
        t->SetFeld(3, QStringLiteral("Mit freundlichen Grüßen"));
        t->Speichern();
        // Asking for Koepfe is enough to fill it with its nine sample letterheads.
        ASSERT_TRUE(ClassFactoryBrief::Koepfe());
        clsTLRecordPtr b = ClassFactoryBrief::Briefe()->NeuerRecord();
        b->SetFeld(1, QStringLiteral("Kündigung"));
        b->SetFeld(6, QStringLiteral("{\\rtf1 Sehr geehrte Damen und Herren}"));
        b->Speichern();
    }
    ClassFactoryBrief::ResetForTests();
    // A database of the work folder whose field picks from a database in the runtime's data folder.
    const QString orte = Common().MakePath(Env().RtmDataDir(), QStringLiteral("Orte"));
    TestFiles::WriteBytes(orte + QStringLiteral(".DBD/Control.tld"),
                          Cp1252::encode(QStringLiteral("TL1,2\r\n0,1,1,30,1,\"&Ort @@7ORT\"\r\n0,2,1,5,1,\"&PLZ @@7PLZ\"\r\n1, 1000, 1\r\n1, 0, 0\r\n")));
    // This reference is what links the work folder to Orte, which lies outside it. The move has to
    // follow it to arrive at six databases.
    TestFiles::WriteBytes(arbeit + QStringLiteral("/Kunden.DBD/Control.tld"),
                          Cp1252::encode(QStringLiteral("TL1,1\r\n0,1,1,30,1,\"&Ort @@1«RtmDataDir»Orte:1::0=1:1\"\r\n1, 1000, 1\r\n1, 0, 0\r\n")));
    {
        clsTLDBPtr o = Common().OpenDatabase(orte);
        ASSERT_TRUE(o);
        clsTLRecordPtr r = o->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Görlitz"));
        r->SetFeld(2, QStringLiteral("02826"));
        r->Speichern();
        // Kunden gets no records; it is opened so that it exists as a database and not only as a
        // definition.
        clsTLDBPtr k = Common().OpenDatabase(arbeit + QStringLiteral("/Kunden"));
        ASSERT_TRUE(k);
    }
    // Everything is closed before sqlite3 and the started program read the files from outside.
    DbStorage::AlleSchliessen();
    TLStart::WorkDir.clear();

    // The order matters: the checks below take Adressen as entry 0 and Koepfe as entry 2.
    const QStringList namen{QStringLiteral("Adressen"), QStringLiteral("Briefe"), QStringLiteral("Koepfe"), QStringLiteral("Kunden"),
                            QStringLiteral("Texte"), QStringLiteral("Orte")};
    auto pfad = [&](const QString& name) { return name == QLatin1String("Orte") ? orte : arbeit + QLatin1Char('/') + name; };
    QStringList lokal;
    // Taken before the first move and never renewed, so it also serves as the reference after the
    // second.
    for (const QString& n : namen) lokal << Bestand(Engine::Sqlite, pfad(n), nullptr);
    // Three rows, one marked as deleted, the greatest and the least name, the longest name with 13
    // characters ("Jürgen Müller", counted in characters, not bytes), and three extra fields.
    EXPECT_EQ(lokal[0], QStringLiteral("3|1|Zoë Ärmel|Anna Weiß|13/3"));
    EXPECT_EQ(lokal[2].section(u'|', 0, 0), QStringLiteral("9"));

    SetTestEngine(Engine::Pg, &server);
    const Lauf erster = Umzug();
    EXPECT_EQ(erster.rc, 0) << erster.ausgabe.toStdString();
    EXPECT_TRUE(erster.ausgabe.contains(QStringLiteral(
        "Adressen: übernommen. Lokal 3 Datensätze (davon 1 als gelöscht markiert), 0 Kettenzeilen, 3 Zusatzfelder; auf dem "
        "Server 3 Datensätze (davon 1 als gelöscht markiert), 0 Kettenzeilen, 3 Zusatzfelder.")))
        << erster.ausgabe.toStdString();
    EXPECT_TRUE(erster.ausgabe.contains(QStringLiteral("6 von 6 Datenbanken übernommen."))) << erster.ausgabe.toStdString();
    for (qsizetype i = 0; i < namen.size(); ++i) {
        SCOPED_TRACE(namen[i].toStdString());
        EXPECT_TRUE(erster.ausgabe.contains(namen[i] + QStringLiteral(": übernommen."))) << erster.ausgabe.toStdString();
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(Bestand(Engine::Pg, pfad(namen[i]), &server).toStdString(), lokal[i].toStdString());
    }
    EXPECT_EQ(ReadBackStorage(Engine::Pg, pfad(QStringLiteral("Adressen")), QStringLiteral("SELECT f15 FROM records WHERE nr = 3"), &server),
              QStringLiteral("Vermerk zu Zoë Ärmel\r\nzweite Zeile"));

    // The local files changed since; a second move refuses every database and merges nothing.
    {
        // Back to local files, so that the new record goes into the local Orte and not to the
        // server.
        SetTestEngine(Engine::Sqlite);
        clsTLDBPtr lokalOrte = Common().OpenDatabase(orte);
        ASSERT_TRUE(lokalOrte);
        clsTLRecordPtr r = lokalOrte->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Zittau"));
        r->Speichern();
    }
    DbStorage::AlleSchliessen();
    SetTestEngine(Engine::Pg, &server);
    const Lauf zweiter = Umzug();
    // Code 1 reports that databases were refused, as against 2 when no server is set.
    EXPECT_EQ(zweiter.rc, 1) << zweiter.ausgabe.toStdString();
    EXPECT_TRUE(zweiter.ausgabe.contains(QStringLiteral("Orte: nicht übernommen. Der Datenbankserver hält schon eine Datenbank "
                                                        "\"Orte\"; sie wird weder überschrieben noch ergänzt.")))
        << zweiter.ausgabe.toStdString();
    EXPECT_TRUE(zweiter.ausgabe.contains(QStringLiteral("0 von 6 Datenbanken übernommen."))) << zweiter.ausgabe.toStdString();
    for (qsizetype i = 0; i < namen.size(); ++i) {
        SCOPED_TRACE(namen[i].toStdString());
        // The reference is older than "Zittau", so Orte on the server must still have its single
        // record; a merge would make it two.
        EXPECT_EQ(Bestand(Engine::Pg, pfad(namen[i]), &server).toStdString(), lokal[i].toStdString());
    }
}

TEST(ServerUmzugBinary, WithoutAServerSetNothingIsMovedAndTheStatusSaysSo) {
    // Set explicitly because the test above ends with the server engine selected.
    SetTestEngine(Engine::Sqlite);
    const Lauf l = Umzug();
    EXPECT_EQ(l.rc, 2);
    EXPECT_TRUE(l.ausgabe.contains(QStringLiteral("Es ist kein Datenbankserver eingestellt"))) << l.ausgabe.toStdString();
}

}  // namespace
