#pragma once
// Which engine keeps the program's databases: the setting "Server" below the key
// "Velinor\Datenbank", a libpq connection string or "service=<name>". The user's own settings
// file holds it first, else the machine's settings. Empty: the local SQLite files. Passwords
// never stand there; the server's client library finds them (~/.pgpass, a service file, a peer
// or Kerberos login).
#include <QString>

namespace DbServer {
QString Verbindung();
// The error of a use of the server while the connection to it is lost: the user may try again
// once it is back; nothing of the failed write was kept.
constexpr long VerbindungUnterbrochen = 3151;
}
