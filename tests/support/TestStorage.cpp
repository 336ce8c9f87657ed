#include "TestStorage.h"

#include "PgServer.h"
#include "platform/tlrtm.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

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

QString ReadBackStorage(Engine engine, const QString& pfad, const QString& sql, const PgServer* server) {
    if (engine == Engine::Pg) {
        if (!server) return QStringLiteral("(kein Server)");
        // The tables of a database lie in the schema its number in the server's catalogue names.
        const QString name = QFileInfo(pfad).completeBaseName().replace(QLatin1Char('\''), QStringLiteral("''"));
        const QString id = server->Psql(QStringLiteral("SELECT id FROM velinor_datenbanken WHERE name = '%1'").arg(name));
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
