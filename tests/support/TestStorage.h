#pragma once
// The storage engine a test runs on. Every database of a test is opened through OpenTestStorage,
// which sets the engine setting in the test's own registry.ini (key Velinor\Datenbank, value
// Server: a libpq connection string, empty for the local files), so that the program's
// processes started by the test afterwards open the same engine. What a test stored is read
// back with the engine's own client: sqlite3 on the data file, psql on the server's database.
#include "platform/tlrtm/db/DbTypes.h"

#include <QString>

#include <string>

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
