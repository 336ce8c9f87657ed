#include "platform/tlrtm/db/PgPflege.h"

#include <libpq-fe.h>

PgPflege::~PgPflege() { Beenden(); }

void PgPflege::Beenden() {
    if (m_conn) PQfinish(m_conn);
    m_conn = nullptr;
}

bool PgPflege::Laeuft() {
    if (!m_conn) return false;
    if (PQstatus(m_conn) == CONNECTION_OK && PQconsumeInput(m_conn) && PQisBusy(m_conn)) return true;
    while (PGresult* r = PQgetResult(m_conn)) PQclear(r);
    Beenden();
    return false;
}

bool PgPflege::Starten(const QString& verbindung, const std::string& tabelle) {
    if (Laeuft()) return true;
    m_conn = PQconnectdb(verbindung.toUtf8().constData());
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        Beenden();
        return false;
    }
    // The server's warning for a table of another owner, which it leaves as it is, is no
    // concern of the user's.
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    if (PQsendQuery(m_conn, ("VACUUM (ANALYZE) " + tabelle).c_str()) != 1) {
        Beenden();
        return false;
    }
    return true;
}
