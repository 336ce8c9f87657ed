#pragma once
// Moves a database of this workstation's local files to a database server: read through the
// local engine, written through the server engine, so that the server holds the program's own
// sort keys. The database is made anew on the server in one transaction with all its records
// (numbers and deletion marks kept), memos, chains and extra fields; its contents are read back
// on the server inside that transaction and compared with the local ones (the counts and a
// checksum of every value), and only when they agree is it committed. A database the server
// already holds is refused, never merged.
#include <QByteArray>
#include <QString>

#include <vector>

class DbStorage;

namespace DbUmzug {

struct Zaehlung {
    long Saetze = 0;
    long Geloescht = 0;
    long Kettenzeilen = 0;
    long Zusatzfelder = 0;
    bool operator==(const Zaehlung&) const = default;
};

struct Ergebnis {
    QString Name;
    bool Uebernommen = false;
    Zaehlung Lokal;
    Zaehlung Server;
    // Why the database was not moved (empty when it was).
    QString Grund;
};

// The contents of a database as read through its engine: the counts, a checksum of each
// record (its number, deletion mark, every field, its chain rows and extra fields, in their
// order) and one of them all in record order. Two databases of equal checksums hold the same
// values.
struct Inhalt {
    Zaehlung Zahlen;
    QByteArray Summe;
    std::vector<QByteArray> JeSatz;
};
Inhalt Lesen(DbStorage& s);

// Moves the database of the ".DBD" folder dbdFolder to the server verbindung (a libpq
// connection string).
Ergebnis Verschieben(const QString& dbdFolder, const QString& verbindung);

// The German line that tells the result.
QString Zeile(const Ergebnis& e);

}  // namespace DbUmzug
