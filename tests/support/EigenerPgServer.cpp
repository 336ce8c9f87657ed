#include "EigenerPgServer.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

EigenerPgServer::EigenerPgServer() {
    m_admin = Skript(QStringLiteral("start"));
    if (m_admin.isEmpty()) return;
    // The run's servers answer a commit before its journal is written (quick, and nothing stops
    // them at once); this one is stopped as a power loss stops a server, and a commit it answered
    // must outlive that, as on an office's server.
    QProcess p;
    p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), m_admin,
                                     QStringLiteral("-c"), QStringLiteral("ALTER SYSTEM SET synchronous_commit = on"), QStringLiteral("-c"),
                                     QStringLiteral("SELECT pg_reload_conf()")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        ADD_FAILURE() << "the own server keeps no commit across a stop: " << p.readAllStandardError().toStdString();
    }
}

EigenerPgServer::~EigenerPgServer() {
    Skript(QStringLiteral("stop"));
    // The server's folder when it could not lie in the test's (see scripts/test-pg).
    const QString host = m_admin.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('='), 1);
    if (host.startsWith(QStringLiteral("/tmp/velinor-pg-"))) QDir(host).removeRecursively();
}

bool EigenerPgServer::Absturz() {
    Stopp();
    return Start();
}

void EigenerPgServer::Stopp() { Skript(QStringLiteral("crash")); }

bool EigenerPgServer::Start() { return !Skript(QStringLiteral("start")).isEmpty(); }

QString EigenerPgServer::Skript(const QString& action) {
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(VELINOR_SOURCE_DIR "/scripts/test-pg"), action, m_dir.path()});
    p.waitForFinished(-1);
    if (p.exitCode() != 0) ADD_FAILURE() << "scripts/test-pg " << action.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
