#include "platform/storage/SqliteCheckpoint.h"

#include <QFile>

#include <sqlite3.h>

namespace {
// The journal's pages at which the thread checkpoints: well before SQLite's own threshold
// (kSeiten), at which the writer still checkpoints itself.
constexpr int kThread = SqliteCheckpoint::kSeiten / 4;
}  // namespace

SqliteCheckpoint::SqliteCheckpoint(const QString& datei) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(datei).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return;
    }
    m_db = db;
    m_thread = std::thread([this] { Lauf(); });
}

SqliteCheckpoint::~SqliteCheckpoint() {
    Abloesen();
    if (m_thread.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_ende = true;
        }
        m_wecker.notify_one();
        m_thread.join();
    }
    if (m_db) sqlite3_close_v2(m_db);
}

void SqliteCheckpoint::Anschliessen(sqlite3* schreiber) {
    if (!m_db || !schreiber) return;
    m_schreiber = schreiber;
    sqlite3_wal_hook(schreiber, &SqliteCheckpoint::NachCommit, this);
}

void SqliteCheckpoint::Abloesen() {
    if (!m_schreiber) return;
    sqlite3_wal_autocheckpoint(m_schreiber, kSeiten);
    m_schreiber = nullptr;
}

int SqliteCheckpoint::NachCommit(void* selbst, sqlite3* db, const char* name, int seiten) {
    auto* self = static_cast<SqliteCheckpoint*>(selbst);
    // A thread that falls behind a writer who keeps committing: the writer checkpoints itself
    // at SQLite's own threshold, so that the journal never grows further than it would without
    // the thread (a small disk fills no sooner).
    if (seiten >= kSeiten) {
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    if (seiten >= kThread) {
        {
            const std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_faellig = true;
        }
        self->m_wecker.notify_one();
    }
    return SQLITE_OK;
}

void SqliteCheckpoint::Lauf() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wecker.wait(lock, [this] { return m_faellig || m_ende; });
        if (m_ende) return;
        m_faellig = false;
        lock.unlock();
        // Passive: it never waits for the writer nor for readers, and copies what it can.
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}
