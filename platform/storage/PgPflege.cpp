#include "platform/storage/PgPflege.h"

#include "platform/storage/DbServer.h"

#include <QCoreApplication>
#include <QThread>

#include <libpq-fe.h>

namespace {
constexpr qint64 kVerbindenMs = 30000;
}  // namespace

PgPflege::PgPflege() = default;

PgPflege::~PgPflege() { Aufgeben(); }

void PgPflege::Aufgeben() {
    m_melder.Abgeben();
    if (m_conn) PQfinish(m_conn);
    m_conn = nullptr;
}

bool PgPflege::Laeuft() {
    if (!m_conn) return false;
    // Still connecting or setting up: the event loop takes it on. A server that has not taken
    // the session within the limit is given up (a connection made step by step has no time-out
    // of its own).
    if (m_schritt != Schritt::Pflegen) {
        if (m_seit.elapsed() < kVerbindenMs) return true;
        Aufgeben();
        return false;
    }
    if (PQstatus(m_conn) == CONNECTION_OK && PQconsumeInput(m_conn) && PQisBusy(m_conn)) return true;
    while (PGresult* r = PQgetResult(m_conn)) PQclear(r);
    Aufgeben();
    return false;
}

bool PgPflege::Einstellen() {
    // The server's warning for a table of another owner, which it leaves as it is, is no
    // concern of the user's.
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    // The server looks every second whether the program is still connected, also while the
    // upkeep waits for its turn, and drops the upkeep once it is not. (A server that does not
    // know the setting refuses it, and its upkeep runs to its end as before.)
    m_schritt = Schritt::Einstellen;
    return PQsendQuery(m_conn, "SET client_connection_check_interval = 1000") == 1;
}

bool PgPflege::Pflegen() {
    m_schritt = Schritt::Pflegen;
    return PQsendQuery(m_conn, ("VACUUM (ANALYZE) " + m_tabelle).c_str()) == 1;
}

bool PgPflege::Starten(const QString& verbindung, const std::string& tabelle) {
    if (Laeuft()) return true;
    m_tabelle = tabelle;
    const bool fenster = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    // The upkeep is the program's own business: a failure to connect leaves it out, unreported.
    long err = 0;
    QString grund;
    if (!fenster) {
        // No event loop to go on from: connected and sent at once.
        m_conn = DbServer::Verbinden(verbindung, err, grund);
        bool gesendet = m_conn && Einstellen();
        if (gesendet) {
            while (PGresult* r = PQgetResult(m_conn)) PQclear(r);
            gesendet = Pflegen();
        }
        if (!gesendet) Aufgeben();
        return gesendet;
    }
    m_conn = DbServer::VerbindenStarten(verbindung, err, grund);
    if (!m_conn || PQsocket(m_conn) < 0) {
        Aufgeben();
        return false;
    }
    m_schritt = Schritt::Verbinden;
    m_seit.start();
    // A connection just started waits to be written to first.
    m_melder.Beobachten(m_conn, true);
    return true;
}

void PgPflege::Weiter() {
    if (!m_conn) return;
    switch (m_schritt) {
    case Schritt::Verbinden:
        switch (m_melder.Verbinden(m_conn)) {
        case PgMelder::Verbindung::Laeuft:
            return;
        case PgMelder::Verbindung::Verbunden:
            if (!Einstellen()) return Aufgeben();
            return m_melder.Beobachten(m_conn, false);
        case PgMelder::Verbindung::Gescheitert:
            return Aufgeben();
        }
        return;
    case Schritt::Einstellen:
        if (!PQconsumeInput(m_conn)) return Aufgeben();
        if (PQisBusy(m_conn)) return;
        while (PGresult* r = PQgetResult(m_conn)) PQclear(r);
        if (!Pflegen()) Aufgeben();
        return;
    case Schritt::Pflegen:
        Laeuft();
        return;
    }
}
