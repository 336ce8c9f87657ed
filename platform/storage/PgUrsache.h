#pragma once
// The cause of a failure the database server reports, told to the user: one table from the
// server's error state (SQLSTATE) to the program's error number and a plain German message.
// The statement that failed never appears in the message; the server's own text only for a
// cause the table does not know (the hotline needs something to go by).
#include <QByteArray>
#include <QString>

struct PgUrsache {
    // The server or its administrator set a limit this workstation reached (the time a statement
    // may take, the number of connections, the server's memory): waiting for another program
    // does not help, the administrator can.
    static constexpr long ServerGrenze = 3152;

    enum class Art {
        Verbindung,         // the session is gone (or never answered)
        Abgebrochen,        // the user gave the statement up ("Abbrechen" on the waiting notice)
        Zeitgrenze,         // the server ended the statement after its time limit
        Belegt,             // another session holds what the statement needs, beyond the lock time-out
        Konflikt,           // serialization failure or deadlock with another session's transaction
        KeinRecht,          // the role lacks the right
        Schreibgeschuetzt,  // the server takes no writes (read only, a standby)
        Voll,               // the server's disk is full
        ZuVieleVerbindungen,
        Grenze,             // another of the server's resources is used up
        Sonst,
    };

    Art art = Art::Sonst;
    long nummer = 0;
    QString text;

    // state: the SQLSTATE of the answer (empty: the client library's own failure to reach the
    // server); selbstAbgebrochen: this program asked the server to cancel the statement;
    // datenbank: the database's name; serverText: the server's primary message, used only for
    // a cause the table does not know.
    static PgUrsache Von(const QByteArray& state, bool selbstAbgebrochen, const QString& datenbank,
                         const QString& serverText = QString());
    // The message of a lost connection.
    static QString VerbindungUnterbrochen();
};
