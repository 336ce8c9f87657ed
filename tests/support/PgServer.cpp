/*
 * Makes a throwaway PostgreSQL database for a test and drops it again, with SQL read back through
 * the psql tool. The constructor sends CREATE DATABASE over a short-lived libpq connection to the
 * admin string and derives the new database's connection string from that same string. The
 * destructor sends the drop over a fresh admin connection. m_name is set only after the server
 * accepted the database, so it serves both as the readiness flag and as the guard against dropping
 * something that was never made.
 */
#include "PgServer.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

namespace {

// Quotes a value for a libpq keyword = value string. Backslashes are doubled first; in the other
// order the backslash put before a quote would itself be doubled, and the quote would end the
// value early. So it's becomes 'it\'s'.
QString Quoted(const char* value) {
    QString v = QString::fromUtf8(value);
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// Runs one statement on the admin connection; answers the server's message on failure.
QString RunAdmin(const QString& admin, const QString& sql) {
    // libpq wants PQfinish for a failed connection too, which the deleter takes care of on each
    // return.
    std::unique_ptr<PGconn, decltype(&PQfinish)> c(PQconnectdb(admin.toUtf8().constData()), &PQfinish);
    if (PQstatus(c.get()) != CONNECTION_OK) return QString::fromUtf8(PQerrorMessage(c.get())).trimmed();
    // One statement per call: PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a
    // transaction block, and several statements in one PQexec would form one.
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c.get(), sql.toUtf8().constData()), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) return QString::fromUtf8(PQerrorMessage(c.get())).trimmed();
    return {};
}

}  // namespace

QString PgServer::AdminConnection() {
    const QString admin = qEnvironmentVariable("VELINOR_TEST_PG");
    if (admin.isEmpty())
        ADD_FAILURE() << "VELINOR_TEST_PG is not set: this test needs the private database server. "
                         "Export the variables of scripts/test-env <build folder> (or run scripts/test).";
    return admin;
}

QString PgServer::WithDatabase(const QString& admin, const QString& dbname) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(admin.toUtf8().constData(), &err);
    if (!opts) {
        ADD_FAILURE() << "VELINOR_TEST_PG is no libpq connection string: " << (err ? err : "");
        PQfreemem(err);
        return {};
    }
    QStringList parts;
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        // Options the string did not give have a null value and are left out, so libpq applies its
        // own defaults when connecting. The old dbname is skipped because the new one is appended
        // below: host=/tmp dbname=a with database b gives host='/tmp' dbname='b'.
        if (!o->val || qstrcmp(o->keyword, "dbname") == 0) continue;
        parts << QString::fromUtf8(o->keyword) + QLatin1Char('=') + Quoted(o->val);
    }
    PQconninfoFree(opts);
    parts << QStringLiteral("dbname=") + Quoted(dbname.toUtf8().constData());
    return parts.join(QLatin1Char(' '));
}

PgServer::PgServer() : PgServer(AdminConnection()) {}

PgServer::PgServer(const QString& admin) : m_admin(admin) {
    // The default constructor gets here after AdminConnection has already reported the failure;
    // the object just stays not ready.
    if (admin.isEmpty()) return;
    // Process 4711's second object with the random number 42 gets vt_4711_1_0000002a. Such names
    // hold only letters, digits and underscores, so they need no escaping inside the quoted SQL
    // identifier.
    static QAtomicInt counter;
    // Unique across the processes of a run and across runs on a server that is reused.
    const QString name = QStringLiteral("vt_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(counter.fetchAndAddRelaxed(1))
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString fehler = RunAdmin(admin, QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
    if (!fehler.isEmpty()) {
        ADD_FAILURE() << "the test server refused a new database (is scripts/test-env's server running?): "
                      << fehler.toStdString();
        return;
    }
    m_connection = WithDatabase(admin, name);
    m_name = name;
}

PgServer::~PgServer() {
    if (m_name.isEmpty()) return;
    // Sessions a test left (a killed child's) are ended with the database.
    const QString fehler = RunAdmin(m_admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
    if (!fehler.isEmpty()) ADD_FAILURE() << "dropping the test database " << m_name.toStdString() << ": " << fehler.toStdString();
}

QString PgServer::Psql(const QString& sql) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The output is decoded as UTF-8 below, whatever client encoding the surrounding environment
    // asks for.
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    p.setProcessEnvironment(env);
    // -X keeps a user's psqlrc from changing the output, and ON_ERROR_STOP turns an SQL error into
    // a non-zero exit code, which is checked below.
    p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                                     QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), m_connection,
                                     QStringLiteral("-c"), sql});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("(psql hängt)");
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("(psql: ") + QString::fromUtf8(p.readAllStandardError()).trimmed() + QLatin1Char(')');
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
