#pragma once
// The rules of a database window's record mask that need no window: its caption, the fields
// behind the fax and e-mail buttons, the recipient taken from the name fields, the usable
// e-mail address, the picture key of the resident and employee databases, the pick list of
// the invoice additions and the check for a new record's number that is taken already.
#include "platform/storage/DbTypes.h"
#include "platform/storage/TLIO.h"

#include <QList>
#include <QString>
#include <QStringList>

class clsControl;

namespace MaskenRegeln {

// A field caption as the rules compare it: access-key sign removed, trimmed, upper-cased.
QString Vergleichstext(const QString& caption);

// The mask window's caption for rec of the window named datenbankName.
QString Beschriftung(const QString& datenbankName, const clsTLRecord& rec, bool neuanlage);

// The first field whose caption holds "FAX" (fax field) and the first other one holding "MAIL"
// (e-mail field); a field is only taken when its button is allowed. 0 = none.
struct FaxEMailFelder {
    long Fax = 0;
    long EMail = 0;
};
FaxEMailFelder FindeFaxEMailFelder(const clsControl& maske, bool mitFax, bool mitEMail);

// The contents of every field whose caption holds "NAME", in field order, joined by blanks.
QString HoleEmpfaenger(const QList<TLIOPtr>& felder);

// Not empty and holding both "@" and ".".
bool EMailBrauchbar(const QString& adresse);

// The picture folder word ("Bewohner", "Mitarbeiter") and the record field that keys the
// picture, for the databases that show pictures; 0 for the others.
struct BildRegel {
    QString Ordner;
    long Schluesselfeld = 0;
};
BildRegel Bild(const QString& datenbankName);

// The documents of a record: the folder word below "Dokumente" and the record fields whose
// texts, joined by blanks, title the document window; an empty word for databases without
// documents.
struct DokumenteRegel {
    QString Wort;
    QList<long> TitelFelder;
};
DokumenteRegel Dokumente(const QString& datenbankName);

// The pick list of the invoice additions: the non-empty entries 1..9, each after the list
// separator when it is not the first entry; empty when all are empty.
QString Rechnungszusatzliste(const QStringList& eintraege);

// The mask text of field 1 of a new record names a record that exists already: field 1 holds a
// whole number and is the only key field of index 1.
bool NummerVergeben(const clsTLRecord& rec, const QString& text);
// The message for a number taken already.
QString NummerVergebenText(const QString& text);

}  // namespace MaskenRegeln
