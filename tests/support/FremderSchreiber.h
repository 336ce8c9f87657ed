#pragma once
// Another process writing to a database: it holds the write lock of the database's SQLite file
// (BEGIN IMMEDIATE, through plain SQLite) from its start until Freigeben, as a colleague's long
// import does. Its writes are rolled back; what the program stores meanwhile is its own.
// Asked to read only, it holds a reader's snapshot instead, as a colleague's long list does.
// When the test's engine is the database server, it holds the server's write lock of the
// database (or a snapshot) through plain libpq instead; the database must exist there.
#include <QProcess>
#include <QString>

class FremderSchreiber {
public:
    // dbdFolder: the database's ".DBD" folder. Waits until the lock is held.
    explicit FremderSchreiber(const QString& dbdFolder, bool nurLesen = false);
    ~FremderSchreiber();
    FremderSchreiber(const FremderSchreiber&) = delete;
    FremderSchreiber& operator=(const FremderSchreiber&) = delete;

    bool Haelt() const { return m_haelt; }
    // Ends the other process's transaction and the process.
    void Freigeben();

    // The busy time-out of the program's databases for one test, set back when it ends.
    class KurzeWartezeit {
    public:
        explicit KurzeWartezeit(int ms = 200);
        ~KurzeWartezeit();

    private:
        int m_vorher;
    };

private:
    QProcess m_p;
    bool m_haelt = false;
};
