/*
 * Turns readiness of a socket into calls of weiter; while connecting, the owner calls Verbinden
 * from there, which polls once and sets the watcher for the next step.
 */
#include "platform/storage/PgMelder.h"

#include "platform/base/QtEdge.h"

#include <QSocketNotifier>

#include <libpq-fe.h>

PgMelder::PgMelder(const char* modul, std::function<void()> weiter) : m_modul(modul), m_weiter(std::move(weiter)) {}

PgMelder::~PgMelder() { Abgeben(); }

void PgMelder::Abgeben() {
    if (!m_melder) return;
    // Disabled at once, because the deletion waits for the event loop and m_weiter must not be
    // called in between.
    m_melder->setEnabled(false);
    m_melder.release()->deleteLater();
}

void PgMelder::Beobachten(pg_conn* conn, bool schreiben) {
    const QSocketNotifier::Type art = schreiben ? QSocketNotifier::Write : QSocketNotifier::Read;
    if (m_melder && m_melder->socket() == PQsocket(conn) && m_melder->type() == art) return;
    Abgeben();
    m_melder = std::make_unique<QSocketNotifier>(PQsocket(conn), art);
    QObject::connect(m_melder.get(), &QSocketNotifier::activated, m_melder.get(),
                     QtEdge::Slot(m_modul, "Weiter", [this] { m_weiter(); }));
}

PgMelder::Verbindung PgMelder::Verbinden(pg_conn* conn) {
    switch (PQconnectPoll(conn)) {
    case PGRES_POLLING_READING:
        Beobachten(conn, false);
        return Verbindung::Laeuft;
    case PGRES_POLLING_WRITING:
        Beobachten(conn, true);
        return Verbindung::Laeuft;
    case PGRES_POLLING_OK:
        // The last watcher stays on: unless the owner switches it to reading or gives it up, a
        // writable socket keeps signalling.
        return Verbindung::Verbunden;
    default:
        return Verbindung::Gescheitert;
    }
}
