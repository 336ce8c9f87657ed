#pragma once
// A database server of one test alone, made in a temporary folder of its own by scripts/test-pg,
// so that a test may stop it at once (as a power loss does) and start it again while the run's
// shared server stays up for the other tests. Stopped and removed with the object.
#include <QString>
#include <QTemporaryDir>

class EigenerPgServer {
public:
    EigenerPgServer();
    ~EigenerPgServer();
    EigenerPgServer(const EigenerPgServer&) = delete;
    EigenerPgServer& operator=(const EigenerPgServer&) = delete;

    // The connection string of its admin role; empty when the server did not start.
    const QString& Admin() const { return m_admin; }
    // Stops the server at once and starts it again.
    bool Absturz();
    // Stops the server at once, without a shutdown checkpoint.
    void Stopp();
    // Starts it again on the same data; false when it did not come up.
    bool Start();

private:
    QString Skript(const QString& action);
    QTemporaryDir m_dir;
    QString m_admin;
};
