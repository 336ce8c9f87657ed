/*
 * Copies the connection's parameters on the calling thread, then pings the server with them on a
 * detached thread, which leaves its verdict in a shared atomic.
 */
#include "platform/storage/PgErreichbar.h"

#include <libpq-fe.h>

#include <string>
#include <thread>
#include <vector>

PgErreichbar::PgErreichbar(pg_conn* conn) : m_stand(std::make_shared<std::atomic<int>>(Offen)) {
    std::vector<std::string> namen, werte;
    if (PQconninfoOption* opts = conn ? PQconninfo(conn) : nullptr) {
        for (PQconninfoOption* o = opts; o->keyword; ++o)
            if (o->val && *o->val) {
                namen.emplace_back(o->keyword);
                werte.emplace_back(o->val);
            }
        PQconninfoFree(opts);
    }
    if (namen.empty()) {
        // Nothing to ask with: no answer is no sign of a lost server.
        m_stand->store(Ja);
        return;
    }
    // The thread owns the strings and a share of m_stand, so this object and conn may both go
    // before the ping returns.
    std::thread([stand = m_stand, namen = std::move(namen), werte = std::move(werte)] {
        std::vector<const char*> n, w;
        for (std::size_t i = 0; i < namen.size(); ++i) {
            n.push_back(namen[i].c_str());
            w.push_back(werte[i].c_str());
        }
        n.push_back(nullptr);
        w.push_back(nullptr);
        // A ping that could not be attempted also gives Ja: it tells nothing about the server.
        stand->store(PQpingParams(n.data(), w.data(), 0) == PQPING_NO_RESPONSE ? Nein : Ja);
    }).detach();
}
