#pragma once
// The test run's private database server (scripts/test-env starts it and names its admin role's
// connection in VELINOR_TEST_PG). A PgServer object is a fresh database of its own on it, made
// with a unique name and dropped when the object goes; Psql() reads it back with the psql tool,
// so that expected values come from the server's own client, not from the code under test.
#include <QString>

class PgServer {
public:
    // Makes the database; without VELINOR_TEST_PG or a reachable server the test fails.
    PgServer();
    // The same on the server of another admin connection (a test's own server).
    explicit PgServer(const QString& admin);
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // Whether the database was made (a test asserts this before it goes on).
    bool Ready() const { return !m_name.isEmpty(); }
    // The database's name and a libpq connection string (keyword = value) of the admin role to it.
    const QString& Name() const { return m_name; }
    const QString& Connection() const { return m_connection; }
    // The rows psql answers for sql (unaligned, fields joined with '|', rows with '\n', trimmed);
    // an error comes back as "(psql: …)" so that it never equals an expected value.
    QString Psql(const QString& sql) const;

    // VELINOR_TEST_PG, or empty after a failure that says how to start the server.
    static QString AdminConnection();
    // The connection string admin with its database replaced by dbname (any libpq form in, the
    // keyword = value form out, values quoted).
    static QString WithDatabase(const QString& admin, const QString& dbname);
    // "FROM … WHERE …" of the workstations' sessions on the database psql reads, its own left out;
    // the server's own workers (autovacuum) are no workstation's session.
    static QString OtherSessions() {
        return QStringLiteral("FROM pg_stat_activity WHERE datname = current_database() AND backend_type = 'client backend' AND pid <> "
                              "pg_backend_pid()");
    }

private:
    QString m_admin;
    QString m_name;
    QString m_connection;
};
