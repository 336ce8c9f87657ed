#pragma once
// Takes a lost server session back by itself: attempts on a timer with a growing pause, each a
// connection made again without blocking (the window goes on painting), then the engine's
// take-back of the session. A statement that comes while the session is known lost is refused at
// once instead of waiting for the server. Without an event loop (no application, another thread)
// no timer runs: the engine's next statement then tries itself whenever an attempt is due.
#include <QElapsedTimer>

#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;
class QTimer;
struct pg_conn;

class PgWiederverbindung {
public:
    // Ganz: the session is whole; Nachholen: connected, the take-back is missing; Getrennt: the
    // connection is lost.
    enum { Ganz = 0, Nachholen = 1, Getrennt = 2 };
    struct Anbindung {
        // The connection made again (its own parameters are used again).
        std::function<pg_conn*()> Verbindung;
        // The session's state: Ganz, or what it lacks.
        std::function<int()> Zustand;
        // Whether an attempt may run now (never inside a transaction: it stays lost until it ends).
        std::function<bool()> Bereit;
        // The engine's take-back on the new connection; false when the session is not whole yet.
        std::function<bool()> Zuruecknehmen;
        // Told when the session goes offline (true) and when it is back (false).
        std::function<void(bool)> Offline;
        // Called on each look of the watch while the session is whole (a sign of life).
        std::function<void()> Wache;
    };

    explicit PgWiederverbindung(Anbindung a);
    ~PgWiederverbindung();
    PgWiederverbindung(const PgWiederverbindung&) = delete;
    PgWiederverbindung& operator=(const PgWiederverbindung&) = delete;

    // The session was found lost (the socket closed, a statement failed): the attempts begin.
    void Verloren();
    // Whether a statement may make the connection again itself now: the loss is new (no attempt
    // has failed yet), or the next attempt is due. Otherwise the statement is refused at once.
    bool Faellig() const;
    // The statement's own attempt, bounded in time (an attempt of the timer under way is dropped
    // for it); false when it failed: the session is offline then, and the timer tries again.
    bool Verbinden();
    // The server stopped answering on the connection, which was given up: counted as a failed
    // attempt, so that the session is offline at once and the timer tries again.
    void Schweigen();
    // The session is whole again (taken back by a statement or by the timer).
    void Zurueck();
    // Whether the watch runs (the program's thread with an event loop).
    bool Wacht() const { return Zeitgeber(); }
    bool Offline() const { return m_offline; }

    // The pause before the attempt after n failed ones, in milliseconds.
    static int Pause(int n);

private:
    void Planen();
    void Versuch();
    void Warten(int status);
    void Abbrechen();
    void Fehlschlag();
    void Fertig();
    void SetzeOffline(bool offline);
    // Drives the connection being made until it is made, fails or ms pass.
    static bool Abwarten(pg_conn* c, int ms);
    bool Zeitgeber() const;

    Anbindung m_a;
    std::unique_ptr<QObject> m_kontext;
    QTimer* m_timer = nullptr;
    QTimer* m_wache = nullptr;
    std::unique_ptr<QSocketNotifier> m_socket;
    // Failed attempts since the loss; the time since the last one.
    int m_fehlschlaege = 0;
    QElapsedTimer m_seit;
    bool m_verbindet = false;
    bool m_offline = false;
    // The number of the attempt under way, so that the time limit of an earlier one ends nothing.
    int m_versuch = 0;
};
