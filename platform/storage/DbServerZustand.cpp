/*
 * Keeps the set of engines with a lost session and signals only when it becomes empty or stops
 * being so.
 */
#include "platform/storage/DbServerZustand.h"

DbServerZustand& DbServerZustand::Instanz() {
    static DbServerZustand z;
    return z;
}

void DbServerZustand::Melden(const void* e, bool offline) {
    const bool vorher = Offline();
    if (offline) m_offline.insert(e);
    else m_offline.erase(e);
    if (Offline() != vorher) Q_EMIT OfflineGeaendert(Offline());
}
