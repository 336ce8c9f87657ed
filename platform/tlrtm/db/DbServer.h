#pragma once
// Which engine keeps the program's databases: the setting "Server" below the key
// "Velinor\Datenbank", a libpq connection string or "service=<name>". The user's own settings
// file holds it first, else the machine's settings. Empty: the local SQLite files. Passwords
// never stand there; the server's client library finds them (~/.pgpass, a service file, a peer
// or Kerberos login).
#include <QString>

namespace DbServer {
QString Verbindung();
}
