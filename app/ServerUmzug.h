#pragma once
// "DEDovuz /ServerUmzug": moves a single workstation's databases to the database server the
// machine setting names, in one step without a window. Every database is moved as a whole or not
// at all; one the server already holds is refused, never merged. A line per database tells the
// counts read locally and back on the server.
#include <QString>
#include <QStringList>

class QTextStream;

namespace ServerUmzug {

// Whether the arguments (without the program's name) ask for the move: "/ServerUmzug" or
// "-ServerUmzug", in any case.
bool Verlangt(const QStringList& args);

// The ".DBD" folders of this workstation's databases: those in the work folder, and every
// database their definitions name (a database pick, a chain look-up, a catalogue of options),
// its placeholders expanded as when it is opened; each once, in the order found.
QStringList Datenbanken(const QString& arbeitsordner);

// Moves the databases to the server, writes a line per database and a summary to out (a
// failure that stops everything to fehler) and answers the exit status: 0 when every database
// was moved, 1 when one was not, 2 when no server is set.
int Ausfuehren(QTextStream& out, QTextStream& fehler);

}  // namespace ServerUmzug
