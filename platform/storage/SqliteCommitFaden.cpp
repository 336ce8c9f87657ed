#include "platform/storage/SqliteCommitFaden.h"

#include <sqlite3.h>

SqliteCommitFaden::SqliteCommitFaden(sqlite3_stmt* commit) {
    m_thread = std::thread([this, commit] {
        m_rc = sqlite3_step(commit);
        m_fertig.store(true, std::memory_order_release);
    });
}

SqliteCommitFaden::~SqliteCommitFaden() { Abwarten(); }

int SqliteCommitFaden::Abwarten() {
    // The join orders the thread's work on the connection before whatever this thread does next.
    if (m_thread.joinable()) m_thread.join();
    return m_rc;
}
