#pragma once
// Where the program's databases lie, as the user is shown it (Programminfo, the status bar):
// "Datenbankserver: <host>/<database>" for the server setting verbindung, else the local data
// folder. Only the server's name and the database's name are taken from the setting: a password
// or any other part of it is never shown, and a setting that cannot be read is said to be so.
#include <QString>

namespace DatenOrt {
QString Text(const QString& verbindung, const QString& lokalerOrdner);
}
