/*
 * Holds the parts of an address, lets them be read and set by name through Feld, and joins the
 * filled ones into address lines or a one-line sender.
 */
#include "platform/storage/Adresse.h"

// Ignores case and outer spaces, so " Anrede " finds ANREDE. Both arrays must keep the same order,
// as the position found in one selects from the other. An unknown name gives null.
QString* Adresse::Feld(const QString& e) {
    const QString n = e.trimmed().toUpper();
    static const char* const names[] = {"NAME1", "NAME2",  "ZUSATZ", "STRASSE", "PLZORT",  "TELEFON", "FAX", "MOBIL",
                                        "EMAIL", "KONTONR", "BANK",  "BLZ",     "ANREDE",  "VORNAME", "KURZNAME", "AZ"};
    QString* fields[] = {&NAME1, &NAME2, &ZUSATZ, &STRASSE, &PLZORT, &TELEFON, &FAX, &MOBIL,
                         &EMAIL, &KONTONR, &BANK, &BLZ, &Anrede, &Vorname, &Kurzname, &AZ};
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (n == QLatin1String(names[i])) return fields[i];
    return nullptr;
}

bool Adresse::SetObjektWert(const QString& eigenschaft, const QString& wert) {
    QString* f = Feld(eigenschaft);
    if (!f) return false;
    *f = wert;
    return true;
}

QString Adresse::ObjektWert(const QString& eigenschaft) const {
    QString* f = const_cast<Adresse*>(this)->Feld(eigenschaft);
    return f ? *f : QString();
}

// Only name and postal parts count; an address with just a telephone number is empty.
bool Adresse::IstLeer() const {
    return NAME1.isEmpty() && NAME2.isEmpty() && ZUSATZ.isEmpty() && STRASSE.isEmpty() && PLZORT.isEmpty();
}

// Text from the first star on is not printed: "Abt. 3*x" gives "Abt. 3".
QString Adresse::Name2Gedruckt() const {
    const qsizetype star = NAME2.indexOf(QLatin1Char('*'));
    return star >= 0 ? NAME2.left(star) : NAME2;
}

QStringList Adresse::AdressZeilen() const {
    QStringList lines;
    for (const QString& f : {NAME1, Name2Gedruckt(), ZUSATZ, STRASSE, PLZORT})
        if (!f.trimmed().isEmpty()) lines << f.trimmed();
    return lines;
}

QString Adresse::AbsenderZeile() const {
    QStringList parts;
    for (const QString* f : {&NAME1, &STRASSE, &PLZORT})
        if (!f->trimmed().isEmpty()) parts << f->trimmed();
    return parts.join(QStringLiteral(" · "));
}
