#pragma once
// One COMMIT of a SQLite connection stepped on a thread of its own, so that the thread that
// asked for it can let its window's events through meanwhile: the commit of a slice into a file
// with many indexes writes every index page the slice changed, which takes a few hundred
// milliseconds on a large file. The connection (opened without SQLite's own mutex) is this
// thread's alone until Abwarten has returned: its owner calls nothing else on it before.
#include <atomic>
#include <thread>

struct sqlite3_stmt;

class SqliteCommitFaden {
public:
    // Starts sqlite3_step on commit, a prepared "COMMIT".
    explicit SqliteCommitFaden(sqlite3_stmt* commit);
    // Waits for the step's end.
    ~SqliteCommitFaden();
    SqliteCommitFaden(const SqliteCommitFaden&) = delete;
    SqliteCommitFaden& operator=(const SqliteCommitFaden&) = delete;

    // The step has ended (the connection is free once Abwarten has returned).
    bool Fertig() const { return m_fertig.load(std::memory_order_acquire); }
    // Waits for the step's end and answers SQLite's result of it.
    int Abwarten();

private:
    std::atomic<bool> m_fertig{false};
    int m_rc = 0;
    std::thread m_thread;
};
