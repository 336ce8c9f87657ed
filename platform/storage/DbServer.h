#pragma once
// Which engine keeps the program's databases: the setting "Server" below the key
// "Velinor\Datenbank", a libpq connection string (keyword = value or a URI) or "service=<name>".
// The user's own settings file holds it first, else the machine's settings. Empty: the local
// SQLite files. Passwords never stand there (a setting holding one is refused); the server's
// client library finds them (~/.pgpass, a service file, a peer or Kerberos login).
//
// Every connection to the server is made here, from the setting taken apart by the client library
// and handed over as keyword and value lists, never pasted into a text: with a time limit for
// connecting and keepalives and a limit for unacknowledged data, so that a server or network that
// goes away is noticed instead of waited for; the setting's own values for them win. What the
// client library says about a failure is passed on without any part of the setting.
#include <QByteArray>
#include <QString>

#include <vector>

struct pg_conn;

namespace DbServer {
QString Verbindung();
// The error of a use of the server while the connection to it is lost: the user may try again
// once it is back; nothing of the failed write was kept.
constexpr long VerbindungUnterbrochen = 3151;
// The setting cannot be used (not readable as a connection, or it holds a password); the message
// says what to change.
constexpr long EinstellungUnbrauchbar = 3170;

// The setting taken apart: keyword and value lists for the client library, the program's limits
// first and the setting's values after them (a later value of a keyword wins). fehler is the
// German message of a setting that cannot be used, and then the lists are empty.
struct Parameter {
    std::vector<QByteArray> namen;
    std::vector<QByteArray> werte;
    QString fehler;
};
Parameter Zerlegen(const QString& einstellung);

// A connection made at once (waiting up to the time limit), or nullptr: err is
// EinstellungUnbrauchbar with the whole message in grund, or VerbindungUnterbrochen with the
// client library's reason (without any part of the setting) in grund.
pg_conn* Verbinden(const QString& einstellung, long& err, QString& grund);
// The same, started only: the caller goes on with PQconnectPoll. nullptr as above when it could
// not even be started.
pg_conn* VerbindenStarten(const QString& einstellung, long& err, QString& grund);

// The client library's message with every part of the setting left out: quoted texts longer than
// one character and every word of the setting (as written and percent-decoded) become "…".
QString Bereinigt(const QString& meldung, const QString& einstellung);
}  // namespace DbServer
