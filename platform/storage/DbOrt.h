#pragma once
// Which database a ".DBD" folder is on a database server. A local database is its folder, found
// whatever the case of its name (TLPath::FindCaseInsensitive); on a server it is the folder's
// base name, so that every workstation reaches the same one. Names are therefore compared as the
// folder look-up compares them, and the server remembers the place of the folder that made the
// database, so that a second folder of the same name is told apart from the same folder seen
// from another workstation: a place in the user's documents, data or home folder is kept
// relative to it, since each workstation's user has folders of their own.
#include <QString>

namespace DbOrt {

// The key a database name is found under: equal for names the folder look-up takes as equal.
QString Schluessel(const QString& name);

// The place of the folder, as every workstation writes it: "<Dokumente>/<path>" inside the
// documents folder, "<Daten>/<path>" inside «RTMDATADIR», "~/<path>" inside the home folder, else
// the absolute path.
QString Ort(const QString& folder);

// Whether two places are one folder: the same parent path, and names equal as the folder look-up
// compares them.
bool GleicherOrt(const QString& a, const QString& b);

}  // namespace DbOrt
