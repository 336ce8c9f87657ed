#include "platform/tlrtm/db/PgPflege.h"

#include "platform/QtEdge.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <libpq-fe.h>

PgPflege::PgPflege() = default;

PgPflege::~PgPflege() { Aufgeben(); }

void PgPflege::Aufgeben() {
    // The watcher may be the one whose signal is being handled: it goes once the loop turns.
    if (m_melder) {
        m_melder->setEnabled(false);
        m_melder.release()->deleteLater();
    }
    if (m_conn) PQfinish(m_conn);
    m_conn = nullptr;
}

bool PgPflege::Laeuft() {
    if (!m_conn) return false;
    if (PQstatus(m_conn) == CONNECTION_OK && PQconsumeInput(m_conn) && PQisBusy(m_conn)) return true;
    while (PGresult* r = PQgetResult(m_conn)) PQclear(r);
    Aufgeben();
    return false;
}

bool PgPflege::Starten(const QString& verbindung, const std::string& tabelle) {
    if (Laeuft()) return true;
    m_conn = PQconnectdb(verbindung.toUtf8().constData());
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        Aufgeben();
        return false;
    }
    // The server's warning for a table of another owner, which it leaves as it is, is no
    // concern of the user's.
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    // The server looks every second whether the program is still connected, also while the
    // upkeep waits for its turn, and drops the upkeep once it is not. (A server that does not
    // know the setting refuses it, and its upkeep runs to its end as before.)
    PQclear(PQexec(m_conn, "SET client_connection_check_interval = 1000"));
    if (PQsendQuery(m_conn, ("VACUUM (ANALYZE) " + tabelle).c_str()) != 1) {
        Aufgeben();
        return false;
    }
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread() && PQsocket(m_conn) >= 0) {
        m_melder = std::make_unique<QSocketNotifier>(PQsocket(m_conn), QSocketNotifier::Read);
        QObject::connect(m_melder.get(), &QSocketNotifier::activated, m_melder.get(), QtEdge::Slot("PgPflege", "Laeuft", [this] { Laeuft(); }));
    }
    return true;
}
