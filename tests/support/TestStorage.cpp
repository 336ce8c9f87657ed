#include "TestStorage.h"

#include "PgServer.h"
#include "TestEnv.h"
#include "platform/base/Registry.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {
std::unique_ptr<PgServer>& TestServer() {
    static std::unique_ptr<PgServer> server;
    return server;
}
}  // namespace

std::string EngineName(Engine engine) { return engine == Engine::Pg ? "Pg" : "Sqlite"; }

void SetTestEngine(Engine engine, const PgServer* server) {
    QString verbindung;
    if (engine == Engine::Pg) {
        if (!server || !server->Ready()) {
            ADD_FAILURE() << "the server engine needs the test's database on the test server";
            return;
        }
        verbindung = server->Connection();
    }
    if (!Registry::User().Write(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server"), verbindung))
        ADD_FAILURE() << "the engine setting could not be written to " << Registry::User().File().toStdString();
}

clsTLDBPtr OpenTestStorage(Engine engine, const QString& pfad, const PgServer* server) {
    SetTestEngine(engine, server);
    return Common().OpenDatabase(pfad);
}

QString ReadBackStorage(Engine engine, const QString& pfadMitEndung, const QString& sql, const PgServer* server) {
    // The database's path, with or without its folder's ".DBD".
    QString pfad = pfadMitEndung;
    if (pfad.endsWith(QLatin1String(".DBD"), Qt::CaseInsensitive)) pfad.chop(4);
    if (engine == Engine::Pg) {
        if (!server) return QStringLiteral("(kein Server)");
        // The tables of a database lie in the schema its number in the server's catalogue names.
        // Its name is its folder's without ".DBD" (a name may hold dots of its own).
        const QString name = QFileInfo(pfad).fileName().replace(QLatin1Char('\''), QStringLiteral("''"));
        const QString id = server->Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = '%1'").arg(name));
        if (id.isEmpty() || !id.front().isDigit()) return QStringLiteral("(keine Datenbank %1 auf dem Server: %2)").arg(name, id);
        return server->Psql(QStringLiteral("SET search_path TO db%1; %2").arg(id, sql));
    }
    QProcess p;
    // The tool waits for a write of the program that is still ending, as the program does.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".timeout 30000"), pfad + QStringLiteral(".DBD/Daten.sqlite"), sql});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("(sqlite3 hängt)");
    }
    if (p.exitCode() != 0) return QStringLiteral("(sqlite3: ") + QString::fromUtf8(p.readAllStandardError()).trimmed() + QLatin1Char(')');
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

Engine RunEngine() {
    static const Engine engine = qEnvironmentVariable("VELINOR_TEST_ENGINE").compare(QLatin1String("Pg"), Qt::CaseInsensitive) == 0
                                     ? Engine::Pg
                                     : Engine::Sqlite;
    return engine;
}

const PgServer* RunServer() { return TestServer().get(); }

QString ReadBackStorage(const QString& pfad, const QString& sql) { return ReadBackStorage(RunEngine(), pfad, sql, RunServer()); }

std::vector<long> RunServerSessions() {
    std::vector<long> out;
    const PgServer* server = RunServer();
    if (!server) return out;
    for (const QString& zeile : server->Psql(QStringLiteral("SELECT pid ") + PgServer::OtherSessions()).split(QLatin1Char('\n'))) {
        bool ok = false;
        const long pid = zeile.toLong(&ok);
        if (ok) out.push_back(pid);
    }
    return out;
}

namespace TestStorageRun {

void TestStart() {
    if (RunEngine() != Engine::Pg) return;
    TestServer() = std::make_unique<PgServer>();
    // PgServer has said why when it could not make the database.
    if (TestServer()->Ready()) SetTestEngine(Engine::Pg, TestServer().get());
}

void TestEnd() {
    if (!TestServer()) return;
    // The storages of the test end before their database does.
    DbStorage::AlleSchliessen();
    TestServer().reset();
    // A data file in the test's home means a database of the test was opened on the local
    // files after all: the test did not run on the server it was meant for.
    QStringList lokal;
    QDirIterator it(TestEnv::Home(), {QStringLiteral("Daten.sqlite")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) lokal << it.next();
    if (!lokal.isEmpty())
        ADD_FAILURE() << "the test ran on the database server, yet made local database files: "
                      << lokal.join(QStringLiteral(", ")).toStdString();
}

}  // namespace TestStorageRun
