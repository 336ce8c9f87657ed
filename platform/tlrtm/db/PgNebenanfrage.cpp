#include "platform/tlrtm/db/PgNebenanfrage.h"

#include "platform/QtEdge.h"
#include "platform/tlrtm/db/DbServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <libpq-fe.h>

namespace {
constexpr int kFristMs = 30000;
}  // namespace

std::unique_ptr<PgNebenanfrage> PgNebenanfrage::Starten(const QString& verbindung, std::string sql, std::vector<QByteArray> werte,
                                                         Fertig fertig) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    long err = 0;
    QString grund;
    pg_conn* conn = DbServer::VerbindenStarten(verbindung, err, grund);
    if (!conn || PQsocket(conn) < 0) {
        if (conn) PQfinish(conn);
        return nullptr;
    }
    std::unique_ptr<PgNebenanfrage> a(new PgNebenanfrage(conn, std::move(sql), std::move(werte), std::move(fertig)));
    // A connection just started waits to be written to first.
    a->Beobachten(true);
    return a;
}

PgNebenanfrage::PgNebenanfrage(pg_conn* conn, std::string sql, std::vector<QByteArray> werte, Fertig fertig)
    : m_conn(conn), m_sql(std::move(sql)), m_werte(std::move(werte)), m_fertig(std::move(fertig)), m_frist(std::make_unique<QTimer>()) {
    m_frist->setSingleShot(true);
    QObject::connect(m_frist.get(), &QTimer::timeout, m_frist.get(), QtEdge::Slot("PgNebenanfrage", "Frist", [this] { Ende(false, {}); }));
    m_frist->start(kFristMs);
}

PgNebenanfrage::~PgNebenanfrage() {
    m_fertig = nullptr;
    MelderAbgeben();
    // The timer may be the one whose signal is being handled, as the watcher.
    m_frist->stop();
    m_frist.release()->deleteLater();
    // The server drops a statement whose connection has gone.
    if (m_conn) PQfinish(m_conn);
}

void PgNebenanfrage::MelderAbgeben() {
    // The watcher may be the one whose signal is being handled: it goes once the loop turns.
    if (!m_melder) return;
    m_melder->setEnabled(false);
    m_melder.release()->deleteLater();
}

void PgNebenanfrage::Beobachten(bool schreiben) {
    const QSocketNotifier::Type art = schreiben ? QSocketNotifier::Write : QSocketNotifier::Read;
    // The socket may change while connecting (another address of the host tried).
    if (m_melder && m_melder->socket() == PQsocket(m_conn) && m_melder->type() == art) return;
    MelderAbgeben();
    m_melder = std::make_unique<QSocketNotifier>(PQsocket(m_conn), art);
    QObject::connect(m_melder.get(), &QSocketNotifier::activated, m_melder.get(),
                     QtEdge::Slot("PgNebenanfrage", "Weiter", [this] { Weiter(); }));
}

void PgNebenanfrage::Ende(bool ok, const QString& wert) {
    MelderAbgeben();
    m_frist->stop();
    if (m_conn) PQfinish(m_conn);
    m_conn = nullptr;
    // The one told may end this object: nothing of it is used after.
    Fertig fertig = std::move(m_fertig);
    m_fertig = nullptr;
    if (fertig) fertig(ok, wert);
}

void PgNebenanfrage::Weiter() {
    if (!m_conn) return;
    if (m_schritt == Schritt::Verbinden) {
        switch (PQconnectPoll(m_conn)) {
        case PGRES_POLLING_READING:
            return Beobachten(false);
        case PGRES_POLLING_WRITING:
            return Beobachten(true);
        case PGRES_POLLING_OK:
            // The server looks after the client while it counts: a statement given up (the
            // connection closed) ends on the server within a moment, not after it has read
            // everything it was asked for.
            m_schritt = Schritt::Einstellen;
            if (PQsendQuery(m_conn, "SET client_connection_check_interval = 250") != 1) return Ende(false, {});
            return Beobachten(false);
        default:
            return Ende(false, {});
        }
    }
    if (!PQconsumeInput(m_conn)) return Ende(false, {});
    if (PQisBusy(m_conn)) return;
    if (m_schritt == Schritt::Einstellen) {
        // A server without the setting answers the statement all the same.
        while (PGresult* r = PQgetResult(m_conn)) PQclear(r);
        m_schritt = Schritt::Fragen;
        std::vector<const char*> p;
        for (const QByteArray& w : m_werte) p.push_back(w.constData());
        if (PQsendQueryParams(m_conn, m_sql.c_str(), int(p.size()), nullptr, p.data(), nullptr, nullptr, 0) != 1)
            return Ende(false, {});
        return Beobachten(false);
    }
    bool ok = false;
    QString wert;
    bool erste = true;
    while (PGresult* r = PQgetResult(m_conn)) {
        if (erste && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0) {
            ok = true;
            wert = QString::fromUtf8(PQgetvalue(r, 0, 0));
        }
        erste = false;
        PQclear(r);
    }
    Ende(ok, wert);
}
