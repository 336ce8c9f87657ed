#include "databases/MaskenRegeln.h"

#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/clsEnvironment.h"
#include "platform/tlrtm/db/clsControl.h"
#include "platform/tlrtm/db/clsIndex.h"
#include "platform/tlrtm/db/clsRecordSet.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "platform/tlrtm/db/clsTLRecord.h"

namespace MaskenRegeln {

QString Vergleichstext(const QString& caption) { return Common().StripAccel(caption).trimmed().toUpper(); }

namespace {

// Fields of rec joined: each field by its separator before it (the first separator is
// dropped when the field is first).
QString Felder(const clsTLRecord& rec, const QList<QPair<QString, long>>& teile) {
    QString out;
    for (const auto& [trenner, feld] : teile) out += trenner + rec.Feld(feld);
    return out;
}

}  // namespace

QString Beschriftung(const QString& datenbankName, const clsTLRecord& rec, bool neuanlage) {
    if (neuanlage) return datenbankName + QStringLiteral(": ") + QStringLiteral("Erfassen eines neuen Datensatzes");
    QString c;
    const clsControlPtr maske = rec.Maske();
    const long n = maske ? maske->ObjektFelder(QStringLiteral("Caption")) : 0;
    const QString name = datenbankName.toUpper();
    if (n > 0) {
        for (long i = 1; i <= n; ++i) c += QLatin1Char(' ') + rec.ObjektFeld(QStringLiteral("Caption"), i);
    } else if (name == QLatin1String("BEWOHNER")) {
        c = Felder(rec, {{QString(), 2}, {QStringLiteral(", "), 3}});
    } else if (name == QLatin1String("MITARBEITER") || name == QLatin1String("AUSGESCHIEDENE MITARBEITER")) {
        c = Felder(rec, {{QString(), 1}, {QStringLiteral(" "), 5}, {QStringLiteral(" "), 6}});
    } else if (name == QLatin1String("ANFRAGENDATENBANK")) {
        c = Felder(rec, {{QString(), 3}, {QStringLiteral(", "), 6}, {QStringLiteral(" * "), 18}, {QStringLiteral(", "), 19}});
    } else {
        const long felder = (maske && maske->Count() > 1) ? 2 : 1;
        for (long i = 1; i <= felder; ++i)
            if (const QString f = rec.Feld(i); !f.isEmpty()) c += QLatin1Char(' ') + f;
    }
    // Leading blanks only; the end stays as the fields give it.
    qsizetype k = 0;
    while (k < c.size() && c[k] == QLatin1Char(' ')) ++k;
    return c.mid(k);
}

FaxEMailFelder FindeFaxEMailFelder(const clsControl& maske, bool mitFax, bool mitEMail) {
    FaxEMailFelder f;
    for (long i = 1; i <= maske.Count(); ++i) {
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
    out.chop(1);
    return out;
}

bool EMailBrauchbar(const QString& adresse) {
    return !adresse.isEmpty() && adresse.contains(QLatin1Char('@')) && adresse.contains(QLatin1Char('.'));
}

BildRegel Bild(const QString& datenbankName) {
    const QString name = datenbankName.toUpper();
    if (name == QLatin1String("BEWOHNER")) return {QStringLiteral("Bewohner"), 1};
    if (name == QLatin1String("MITARBEITER") || name == QLatin1String("AUSGESCHIEDENE MITARBEITER"))
        return {QStringLiteral("Mitarbeiter"), 2};
    return {};
}

DokumenteRegel Dokumente(const QString& datenbankName) {
    const QString name = datenbankName.toUpper();
    if (name == QLatin1String("ZEM-WERBEDATENBANK")) return {QStringLiteral("Hvadress"), {2, 3, 4, 5, 6}};
    if (name == QLatin1String("ZEM-DATENBANK")) return {QStringLiteral("Kinder"), {2, 3, 4, 6, 7, 11}};
    if (name == QLatin1String("GRUPPEN")) return {QStringLiteral("Gruppen"), {1, 2}};
    return {};
}

QString Rechnungszusatzliste(const QStringList& eintraege) {
    QString out;
    for (int i = 1; i <= 9 && i < eintraege.size(); ++i) {
        if (eintraege[i].isEmpty()) continue;
        if (i > 1) out += Env().ListSep();
        out += eintraege[i];
    }
    return out;
}

bool NummerVergeben(const clsTLRecord& rec, const QString& text) {
    if (rec.SatzNr() != 0) return false;
    const clsTLDBPtr db = rec.DatenBank();
    const clsControlPtr maske = db ? db->Maske() : nullptr;
    if (!maske || maske->Count() < 1) return false;
    const long typ = maske->Item(1)->VarTyp();
    if (typ != 3 && typ != 4) return false;
    if (text.isEmpty()) return false;
    if (maske->IndexDef(1, 1) != 1 || maske->IndexDef(1, 2) != 0 || maske->IndexDef(1, 3) != 0) return false;
    const clsIndexPtr ix = db->RecordSet() ? db->RecordSet()->IndexObj(1) : nullptr;
    return ix && ix->Finden(text, QString(), QString(), 0) != nullptr;
}

QString NummerVergebenText(const QString& text) {
    return QStringLiteral("Die Nummer ") + text + QStringLiteral(" ist schon vergeben. Bitte eine neue Nummer eingeben");
}

}  // namespace MaskenRegeln
