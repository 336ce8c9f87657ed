/*
 * Answers questions about a record mask from the record, its mask definition and the table of
 * special databases, without touching a window. The functions keep no state between calls, so they
 * can be called in any order. Caption texts pass through Gezeigt, which turns a stored text into
 * its shown form by the field's definition. Fields with a role, such as fax or recipient, are
 * found by words in their captions, while picture and document rules come from the table entry of
 * the database name.
 */
#include "databases/MaskenRegeln.h"

#include "databases/SpezialDatenbanken.h"

#include "platform/base/clsEnvironment.h"
#include "platform/storage/Feldform.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

namespace MaskenRegeln {

QString Vergleichstext(const QString& caption) { return Common().StripAccel(caption).trimmed().toUpper(); }

namespace {

// Field feld of rec as the mask shows it (a date with its points), not as it is stored.
QString Gezeigt(const clsTLRecord& rec, long feld) {
    // The definition is only asked for a field number from 1 to Count. Without a mask or outside
    // that range the text is returned as stored.
    const clsControlPtr maske = rec.Maske();
    const TLIOPtr io = maske && feld >= 1 && feld <= maske->Count() ? maske->Item(feld) : nullptr;
    const QString wert = rec.Feld(feld);
    return io ? Feldform::VonFeld(*io).Anzeige(wert) : wert;
}

// Fields of rec joined: each field by its separator before it (the first separator is
// dropped when the field is first).
QString Felder(const clsTLRecord& rec, const QList<QPair<QString, long>>& teile) {
    QString out;
    for (const auto& [trenner, feld] : teile) out += trenner + Gezeigt(rec, feld);
    return out;
}

// The i-th field of the mask bound to the object "Caption", as it is shown.
QString CaptionFeld(const clsTLRecord& rec, long i) {
    const clsControlPtr maske = rec.Maske();
    long k = 0;
    // k counts the matches, so i is a position among the caption fields and not a field number:
    // with matches at fields 2 and 5, i = 2 shows field 5.
    for (long f = 1; maske && f <= maske->Count(); ++f)
        if (maske->Item(f)->ObjektName().compare(QStringLiteral("Caption"), Qt::CaseInsensitive) == 0 && ++k == i)
            return Gezeigt(rec, f);
    return QString();
}

}  // namespace

// The sources are tried in a fixed order: a new record gets the fixed text, then fields bound to
// "Caption" win, then the field list of the special database, and last the first one or two fields
// of the record.
QString Beschriftung(const QString& datenbankName, const clsTLRecord& rec, bool neuanlage) {
    if (neuanlage) return datenbankName + QStringLiteral(": ") + QStringLiteral("Erfassen eines neuen Datensatzes");
    QString c;
    const clsControlPtr maske = rec.Maske();
    const long n = maske ? maske->ObjektFelder(QStringLiteral("Caption")) : 0;
    const SpezialDatenbank* spezial = SpezialDatenbanken::Finde(datenbankName);
    if (n > 0) {
        // An empty field still adds its blank here, unlike in the last branch: "A" followed by an
        // empty field gives " A ", which ends as "A " because only leading blanks are cut.
        for (long i = 1; i <= n; ++i) c += QLatin1Char(' ') + CaptionFeld(rec, i);
    } else if (spezial && !spezial->Beschriftung.isEmpty()) {
        c = Felder(rec, spezial->Beschriftung);
    } else {
        const long felder = (maske && maske->Count() > 1) ? 2 : 1;
        for (long i = 1; i <= felder; ++i)
            if (const QString f = Gezeigt(rec, i); !f.isEmpty()) c += QLatin1Char(' ') + f;
    }
    // Leading blanks only; the end stays as the fields give it.
    qsizetype k = 0;
    while (k < c.size() && c[k] == QLatin1Char(' ')) ++k;
    return c.mid(k);
}

FaxEMailFelder FindeFaxEMailFelder(const clsControl& maske, bool mitFax, bool mitEMail) {
    FaxEMailFelder f;
    for (long i = 1; i <= maske.Count(); ++i) {
        // FAX is tested first, so a caption with both words, such as "Fax/E-Mail", never becomes
        // the e-mail field, even when the fax button is not allowed. The test for 0 keeps the
        // first match when later captions match too.
        const QString c = Common().StripAccel(maske.Item(i)->Caption).toUpper();
        if (c.contains(QLatin1String("FAX"))) {
            if (mitFax && f.Fax == 0) f.Fax = i;
        } else if (c.contains(QLatin1String("MAIL"))) {
            if (mitEMail && f.EMail == 0) f.EMail = i;
        }
    }
    return f;
}

QString HoleEmpfaenger(const QList<TLIOPtr>& felder) {
    QString out;
    for (const TLIOPtr& io : felder)
        if (io && Vergleichstext(io->Caption).contains(QLatin1String("NAME"))) out += io->Inhalt + QLatin1Char(' ');
    // Drops the blank after the last name; on an empty text chop does nothing, so no matching
    // field gives an empty recipient.
    out.chop(1);
    return out;
}

bool EMailBrauchbar(const QString& adresse) {
    return !adresse.isEmpty() && adresse.contains(QLatin1Char('@')) && adresse.contains(QLatin1Char('.'));
}

BildRegel Bild(const QString& datenbankName) {
    const SpezialDatenbank* s = SpezialDatenbanken::Finde(datenbankName);
    // A database without a table entry gets the default rule: an empty folder word and key field
    // 0.
    return s ? BildRegel{s->BildOrdner, s->BildSchluesselfeld} : BildRegel{};
}

DokumenteRegel Dokumente(const QString& datenbankName) {
    const SpezialDatenbank* s = SpezialDatenbanken::Finde(datenbankName);
    return s ? DokumenteRegel{s->DokumenteWort, s->DokumenteTitelFelder} : DokumenteRegel{};
}

QString Rechnungszusatzliste(const QStringList& eintraege) {
    QString out;
    // Entry 0 is never read, and a list shorter than ten entries ends the loop early. Entries "A",
    // "" and "C" at 1 to 3 give "A", the separator and "C".
    for (int i = 1; i <= 9 && i < eintraege.size(); ++i) {
        if (eintraege[i].isEmpty()) continue;
        if (i > 1) out += Env().ListSep();
        out += eintraege[i];
    }
    return out;
}

bool NummerVergeben(const clsTLRecord& rec, const QString& text) {
    // Only a record without a number yet is checked; a stored one would find its own entry in the
    // index.
    if (rec.SatzNr() != 0) return false;
    const clsTLDBPtr db = rec.DatenBank();
    const clsControlPtr maske = db ? db->Maske() : nullptr;
    if (!maske || maske->Count() < 1) return false;
    const long typ = maske->Item(1)->VarTyp();
    if (typ != 3 && typ != 4) return false;
    if (text.isEmpty()) return false;
    // Index 1 must have field 1 as its first key part and nothing in the other two. With further
    // key parts, finding the text alone would not show that the number itself is taken.
    if (maske->IndexDef(1, 1) != 1 || maske->IndexDef(1, 2) != 0 || maske->IndexDef(1, 3) != 0) return false;
    const clsIndexPtr ix = db->RecordSet() ? db->RecordSet()->IndexObj(1) : nullptr;
    return ix && ix->Finden(text, QString(), QString(), 0) != nullptr;
}

QString NummerVergebenText(const QString& text) {
    return QStringLiteral("Die Nummer ") + text + QStringLiteral(" ist schon vergeben. Bitte eine neue Nummer eingeben");
}

}  // namespace MaskenRegeln
