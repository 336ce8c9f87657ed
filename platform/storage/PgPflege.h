#pragma once
// The upkeep of a table on the database server after many writes: VACUUM (ANALYZE) on a
// connection of its own, sent without waiting for its end. The server then marks the table's
// pages as visible to all, so that counting along an index reads the index alone (after a large
// load every row would otherwise be looked up in the table), and knows the table's size for its
// plans, while the program goes on (a tidying up of the server's own schedule gives way to it).
// The connection is given up as soon as the upkeep has ended, and the server drops the upkeep
// by itself once its connection is gone (the program closed the database or ended). On the
// window's thread the connection is made step by step from the event loop, so that a server slow
// to accept a session does not hold the window.
#include "platform/storage/PgMelder.h"

#include <QElapsedTimer>
#include <QString>

#include <string>

struct pg_conn;

class PgPflege {
public:
    PgPflege();
    // Gives up the connection (Aufgeben).
    ~PgPflege();
    PgPflege(const PgPflege&) = delete;
    PgPflege& operator=(const PgPflege&) = delete;

    // Starts the upkeep of the table (schema.name) on the server verbindung, unless the one
    // started last still runs; false when it could not be started. On the window's thread it
    // goes on from the event loop: connected, asked to check the program, then the upkeep sent.
    bool Starten(const QString& verbindung, const std::string& tabelle);
    // Whether the upkeep started last still runs (its connection is given up once it has ended).
    bool Laeuft();
    // Gives up the connection without waiting; an upkeep still running or waiting for its turn
    // is dropped by the server within a second.
    void Aufgeben();

private:
    enum class Schritt { Verbinden, Einstellen, Pflegen };
    // Sends what the step after the connection needs; false when it could not be sent.
    bool Einstellen();
    bool Pflegen();
    // The event loop's turn: the connection goes one step further, or the upkeep has ended.
    void Weiter();

    pg_conn* m_conn = nullptr;
    Schritt m_schritt = Schritt::Pflegen;
    QElapsedTimer m_seit;  // since the connection was started
    std::string m_tabelle;
    // Watches the connection from the event loop, so that it is given up when the upkeep ends.
    PgMelder m_melder{"PgPflege", [this] { Weiter(); }};
};
