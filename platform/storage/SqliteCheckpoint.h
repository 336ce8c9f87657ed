#pragma once
// The checkpoints of a SQLite file in WAL mode, on a thread of their own: the journal's pages are
// copied back into the file, and both synced, there, and not inside the commit of the connection
// that writes (SQLite does it there by itself), which runs on the window's thread: a long run's
// commit would keep the windows deaf for the whole copy. The writer's connection hands each
// commit's journal size to the thread, which checkpoints well before SQLite's own threshold
// kSeiten; at that threshold the writer still checkpoints itself (see the source).
// A checkpoint that cannot run (another program reads or checkpoints) leaves the pages in the
// journal, where they are as safe as in the file; the next commit asks again.
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

class SqliteCheckpoint {
public:
    // SQLite's own threshold for a checkpoint after a commit.
    static constexpr int kSeiten = 1000;

    // Opens a connection of its own to datei and starts the thread; Bereit tells whether both
    // came about (otherwise the writer keeps SQLite's own checkpoints).
    explicit SqliteCheckpoint(const QString& datei);
    // Ends the thread after the checkpoint under way and closes its connection: before the
    // writer's connection closes, so that the writer's close is the last one, which checkpoints
    // the journal whole and removes it.
    ~SqliteCheckpoint();
    SqliteCheckpoint(const SqliteCheckpoint&) = delete;
    SqliteCheckpoint& operator=(const SqliteCheckpoint&) = delete;

    bool Bereit() const { return m_db != nullptr; }
    // Takes over the checkpoints of the writer's connection (its WAL hook) until Abloesen.
    void Anschliessen(sqlite3* schreiber);
    // Hands them back to SQLite's own, after commit.
    void Abloesen();

private:
    static int NachCommit(void* selbst, sqlite3* db, const char* name, int seiten);
    void Lauf();

    sqlite3* m_db = nullptr;
    sqlite3* m_schreiber = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wecker;
    bool m_faellig = false;
    bool m_ende = false;
    std::thread m_thread;
};
