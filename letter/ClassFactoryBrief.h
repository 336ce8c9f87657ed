#pragma once
// The letter program's four databases: addresses, text modules, letterheads and letters. Each is
// opened on first use below the work folder, its folder and definition text made from the
// built-in definition when missing, and kept open for the rest of the run. A new letterhead
// database gets its numbered sample letterheads.
#include "platform/storage/DbTypes.h"

#include <QByteArray>
#include <QString>

namespace ClassFactoryBrief {
clsTLDBPtr Adressen();
clsTLDBPtr Texte();
clsTLDBPtr Koepfe();
clsTLDBPtr Briefe();

// The built-in definition text of database kind 1..4 (resource 101..104), CP1252 with CR LF.
QByteArray Definition(long kind);
// The folder the databases live in: the work folder, else the documents folder joined with the
// program title.
QString WorkFolder();
// Lets go of the four databases (the program end).
void Release();
// Forgets the open databases (tests).
void ResetForTests();
}  // namespace ClassFactoryBrief
