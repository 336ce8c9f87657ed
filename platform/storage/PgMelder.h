#pragma once
// Watches the socket of a connection to the database server from the event loop (for reading,
// or for writing while the connection is made) and calls weiter when it is ready. A watcher
// given up goes once the loop turns: it may be the one whose signal is being handled.
#include <functional>
#include <memory>

class QSocketNotifier;
struct pg_conn;

class PgMelder {
public:
    // modul names the owner to the error reporter, whose procedure "Weiter" weiter is.
    PgMelder(const char* modul, std::function<void()> weiter);
    // Gives the watcher up (Abgeben).
    ~PgMelder();
    PgMelder(const PgMelder&) = delete;
    PgMelder& operator=(const PgMelder&) = delete;

    // Watches the socket of conn for writing or reading; the watcher is made anew only when the
    // socket or the kind has changed (another address of the host tried while connecting).
    void Beobachten(pg_conn* conn, bool schreiben);
    void Abgeben();

    // One step of a connection made step by step (PQconnectPoll): still under way (the socket
    // watched as the next step needs), made, or failed.
    enum class Verbindung { Laeuft, Verbunden, Gescheitert };
    Verbindung Verbinden(pg_conn* conn);

private:
    const char* m_modul;
    std::function<void()> m_weiter;
    std::unique_ptr<QSocketNotifier> m_melder;
};
