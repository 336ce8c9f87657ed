/*
 * Runs a second process of the test program that keeps a database locked, or read in a snapshot,
 * and steers it over its standard streams. The constructor starts the test binary again with
 * arguments that select the child registered here; the child opens its transaction, prints READY
 * and blocks on its input until Freigeben sends it a line, then rolls back and exits.
 * DbServer::Verbindung, asked inside the child, decides between the database server and plain
 * SQLite.
 */
#include "FremderSchreiber.h"

#include "TestEnv.h"
#include "platform/storage/DbServer.h"
#include "platform/storage/DbStorage.h"

#include <QFile>
#include <QFileInfo>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

void Bereit() {
    // Output to a pipe is buffered, so without the flush the parent would not see READY while the
    // child waits. The end of the input ends the wait too, so closing the channel is enough to
    // release the child.
    std::fputs("READY\n", stdout);
    std::fflush(stdout);
    char line[16];
    (void)std::fgets(line, sizeof line, stdin);
}

// On the database server: the write lock every writer of the database takes for its
// transaction (the session's advisory lock of the database's number and -1), or a reader's
// snapshot, in a transaction of the process's own connection.
int HaltenAufServer(const QString& verbindung, const QString& dbdFolder, bool lesen) {
    std::unique_ptr<PGconn, decltype(&PQfinish)> c(PQconnectdb(verbindung.toUtf8().constData()), &PQfinish);
    if (PQstatus(c.get()) != CONNECTION_OK) return 2;
    auto ok = [&](PGresult* r) {
        const ExecStatusType st = PQresultStatus(r);
        PQclear(r);
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    };
    const QByteArray name = QFileInfo(dbdFolder).completeBaseName().toUtf8();
    const char* werte[] = {name.constData()};
    PGresult* r = PQexecParams(c.get(), "SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = $1", 1, nullptr, werte, nullptr, nullptr, 0);
    const QByteArray id = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
    PQclear(r);
    if (id.isEmpty()) return 2;
    // A lock held by another session makes the child give up with code 3 after 5 s, before the
    // parent's wait of 10 s for output runs out.
    if (!ok(PQexec(c.get(), "SET lock_timeout = '5s'"))) return 3;
    // BEGIN alone takes no snapshot in PostgreSQL, the first query does, hence the count. With id
    // 7 the reader counts db7.meta and the writer locks the pair (7, -1).
    const QByteArray beginn = lesen ? "BEGIN ISOLATION LEVEL REPEATABLE READ; SELECT count(*) FROM db" + id + ".meta"
                                    : "BEGIN; SELECT pg_advisory_xact_lock(" + id + ", -1)";
    if (!ok(PQexec(c.get(), beginn.constData()))) return 3;
    Bereit();
    PQclear(PQexec(c.get(), "ROLLBACK"));
    return 0;
}

// The child: takes the write lock (or a read snapshot), says so, and waits for a line on its input.
int Halten(const QStringList& args) {
    // The engine the test set for its programs.
    if (const QString verbindung = DbServer::Verbindung(); !verbindung.isEmpty())
        return HaltenAufServer(verbindung, args.value(0), args.value(1) == QLatin1String("lesen"));
    sqlite3* h = nullptr;
    if (sqlite3_open(QFile::encodeName(args.value(0) + QStringLiteral("/Daten.sqlite")).constData(), &h) != SQLITE_OK) return 2;
    sqlite3_busy_timeout(h, 5000);
    // A plain BEGIN locks nothing until the first statement reads, so the reader needs its SELECT;
    // IMMEDIATE takes the write lock at once.
    const char* beginn = args.value(1) == QLatin1String("lesen") ? "BEGIN; SELECT count(*) FROM meta" : "BEGIN IMMEDIATE";
    if (sqlite3_exec(h, beginn, nullptr, nullptr, nullptr) != SQLITE_OK) return 3;
    Bereit();
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return 0;
}

TestEnv::Child halten("fremder-schreiber", Halten);

}  // namespace

FremderSchreiber::FremderSchreiber(const QString& dbdFolder, bool nurLesen) {
    m_p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("fremder-schreiber"),
                                                           {dbdFolder, nurLesen ? QStringLiteral("lesen") : QString()}));
    // READY may come in pieces, so the output is gathered. A child that exits early or stays
    // silent for 10 s ends the loop and leaves m_haelt false.
    QByteArray out;
    while (!out.contains("READY\n") && m_p.waitForReadyRead(10000)) out += m_p.readAllStandardOutput();
    m_haelt = out.contains("READY\n");
}

FremderSchreiber::~FremderSchreiber() { Freigeben(); }

void FremderSchreiber::Freigeben() {
    if (m_p.state() == QProcess::NotRunning) return;
    m_p.write("\n");
    m_p.closeWriteChannel();
    if (!m_p.waitForFinished(10000)) m_p.kill();
    m_haelt = false;
}

FremderSchreiber::KurzeWartezeit::KurzeWartezeit(int ms) : m_vorher(DbStorage::Wartedauer()) { DbStorage::SetWartedauer(ms); }
FremderSchreiber::KurzeWartezeit::~KurzeWartezeit() { DbStorage::SetWartedauer(m_vorher); }
