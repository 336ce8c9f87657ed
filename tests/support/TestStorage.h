#pragma once
// The storage engine a test runs on. Every database of a test is opened through OpenTestStorage,
// which sets the engine setting in the test's own registry.ini (key Velinor\Datenbank, value
// Server: a libpq connection string, empty for the local files), so that the program's
// processes started by the test afterwards open the same engine. What a test stored is read
// back with the engine's own client: sqlite3 on the data file, psql on the server's database.
//
// A whole test run may ask for the server: with VELINOR_TEST_ENGINE=Pg (ctest's "<Suite>@Pg"
// variants) every test gets a fresh database of its own on the run's private server, and the
// engine setting is written into its registry.ini before its body runs, so that each database
// it opens, and each program it starts, is on the server. There a database is its name (its
// folder's without ".DBD"): databases of one name in two folders of a test are one database, so
// a test that makes several gives each a name of its own.
#include "platform/storage/DbTypes.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"

#include <QString>

#include <string>
#include <vector>

class PgServer;

enum class Engine { Sqlite, Pg };

// "Sqlite" or "Pg", for the names of parameterised tests.
std::string EngineName(Engine engine);

// Points this test's storages at engine: the database server for Pg (server: the test's own
// database on it), the local files for Sqlite.
void SetTestEngine(Engine engine, const PgServer* server = nullptr);

// Sets the engine (SetTestEngine) and opens the database pfad (its definition in pfad.DBD);
// nullptr when the open failed.
clsTLDBPtr OpenTestStorage(Engine engine, const QString& pfad, const PgServer* server = nullptr);

// The rows the engine's own client answers for sql (fields joined with '|', rows with '\n').
QString ReadBackStorage(Engine engine, const QString& pfad, const QString& sql, const PgServer* server = nullptr);

// The engine the run asks for: Pg when VELINOR_TEST_ENGINE is "Pg", else Sqlite.
Engine RunEngine();
// The running test's database on the run's server (nullptr when the run is on the local files).
const PgServer* RunServer();
// ReadBackStorage on the engine and server of the run.
QString ReadBackStorage(const QString& pfad, const QString& sql);
// The process ids of the server's sessions of the workstation on the run's test database (none
// when the run is on the local files).
std::vector<long> RunServerSessions();

// The test main's hooks around each test: the run's engine set up before the test's body, the
// test's database dropped after it.
namespace TestStorageRun {
void TestStart();
void TestEnd();
}  // namespace TestStorageRun
