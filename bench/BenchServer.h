#pragma once
// The server benchmarks' database: a fresh database of its own on the private server scripts/bench
// starts (VELINOR_BENCH_PG: the libpq connection string of its admin role), dropped when the
// object goes; the program is pointed at it through the user's own settings file in a private
// configuration folder, so that every process the benchmark starts opens the same engine.
#include "platform/base/Registry.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/storage/DbStorage.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace BenchServer {

// Runs one statement on conn; a failure ends the benchmark.
inline void Admin(const QString& conn, const QString& sql) {
    std::unique_ptr<PGconn, decltype(&PQfinish)> c(PQconnectdb(conn.toUtf8().constData()), &PQfinish);
    // The server's notices ("does not exist, skipping") are no news here.
    PQsetNoticeProcessor(c.get(), [](void*, const char*) {}, nullptr);
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c.get(), sql.toUtf8().constData()), &PQclear);
    if (PQstatus(c.get()) != CONNECTION_OK || PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), PQerrorMessage(c.get()));
        std::exit(1);
    }
}

class Datenbank {
public:
    // Sets HOME and XDG_CONFIG_HOME to a private folder: call before anything reads the settings.
    Datenbank() {
        m_admin = qEnvironmentVariable("VELINOR_BENCH_PG");
        if (m_admin.isEmpty()) {
            std::fprintf(stderr, "VELINOR_BENCH_PG is not set: run the server benchmarks through scripts/bench\n");
            std::exit(1);
        }
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.config")));
        m_name = QStringLiteral("vb_%1").arg(QCoreApplication::applicationPid());
        Admin(m_admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        Admin(m_admin, QStringLiteral("CREATE DATABASE %1").arg(m_name));
        char* err = nullptr;
        PQconninfoOption* opts = PQconninfoParse(m_admin.toUtf8().constData(), &err);
        if (!opts) {
            std::fprintf(stderr, "VELINOR_BENCH_PG: %s\n", err ? err : "");
            std::exit(1);
        }
        QStringList parts;
        for (PQconninfoOption* o = opts; o->keyword; ++o)
            if (o->val && qstrcmp(o->keyword, "dbname") != 0)
                parts << QString::fromUtf8(o->keyword) + QStringLiteral("='") + QString::fromUtf8(o->val) + QLatin1Char('\'');
        PQconninfoFree(opts);
        m_conn = (parts << QStringLiteral("dbname=") + m_name).join(QLatin1Char(' '));
        if (!Registry::User().Write(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server"), m_conn)) {
            std::fprintf(stderr, "cannot write the engine setting\n");
            std::exit(1);
        }
    }
    ~Datenbank() {
        DbStorage::AlleSchliessen();
        Admin(m_admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    Datenbank(const Datenbank&) = delete;
    Datenbank& operator=(const Datenbank&) = delete;

    const QString& Connection() const { return m_conn; }
    QString Home() const { return m_home.path(); }

    // The rows psql answers for sql in the tables of the program's database pfad.
    QString Lesen(const QString& pfad, const QString& sql) const {
        const QString name = QFileInfo(pfad).completeBaseName();
        const QString id = Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = '%1'").arg(name));
        return Psql(QStringLiteral("SET search_path TO db%1; %2").arg(id, sql));
    }
    QString Psql(const QString& sql) const {
        QProcess p;
        p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                                         QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), m_conn,
                                         QStringLiteral("-c"), sql});
        // A hang of the server ends the benchmark after ten minutes.
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::fprintf(stderr, "psql: %s\n", p.readAllStandardError().constData());
            std::exit(1);
        }
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

private:
    QTemporaryDir m_home;
    QString m_admin, m_name, m_conn;
};

}  // namespace BenchServer
