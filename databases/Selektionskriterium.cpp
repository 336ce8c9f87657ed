/*
 * Turns a typed criterion into an operator code and several prepared forms of its value, so that
 * testing a record needs no further parsing of the criterion. Parse fills the forms: folded for
 * contains tests, as stored for equality, and as a number or day number for ordered tests.
 * Erfuellt then picks the form that suits the operator and the value type. A criterion should be
 * tested only if Gueltig holds, because a value that could not be read leaves no usable number or
 * date.
 */
#include "databases/Selektionskriterium.h"

#include "platform/base/GermanNumber.h"
#include "platform/base/clsDates.h"
#include "platform/widgets/clsCommon.h"

namespace {

// The order is tied to the Operator enum: position plus one is the code, so "=" at position 1
// gives Gleich, 2.
const QString kOperatoren = QStringLiteral("ø=<>#^");

}  // namespace

Selektionskriterium Selektionskriterium::Parse(QString& text, long wertTyp, long flags, long typ) {
    Selektionskriterium k;
    k.m_wertTyp = wertTyp;
    if (typ < 0) typ = wertTyp == 5 || wertTyp == 7 ? wertTyp : (wertTyp == 3 ? 4 : 0);
    k.m_form = Feldform::VonDefinition(typ, flags, 0);
    k.m_anzeigeform = !k.m_form.IstText();
    if (text == QLatin1String("^")) text = QStringLiteral("^ ");
    const qsizetype pos = text.isEmpty() ? -1 : kOperatoren.indexOf(text.at(0));
    if (pos < 0) {
        k.m_code = Enthaelt;
        // The blank takes the operator's place, so the value starts at the second character in
        // both cases.
        text.prepend(QLatin1Char(' '));
    } else {
        k.m_code = long(pos) + 1;
    }
    k.m_wert = text.mid(1);
    if (!k.m_wert.isEmpty() && k.m_wert.endsWith(QLatin1Char('*'))) {
        k.m_wert.chop(1);
        // Operators fit into the three lowest bits, so 8 is free as the prefix mark: "=Me*" gives
        // 2 + 8 = 10, from which Op reads 2 again.
        k.m_code += 8;
    }
    // Both forms are taken before the value is upper-cased below, so equality still compares the
    // letters as typed.
    k.m_gefaltet = Gefaltet(k.m_anzeigeform ? k.m_form.Suchform(k.m_wert) : k.m_wert);
    k.m_vergleich = k.m_wert;
    if (k.Op() == Enthaelt || k.Op() == EnthaeltNicht) k.m_wert = Gross(k.m_wert);
    const bool vergleicht = k.Op() == Gleich || k.Op() == Ungleich || k.Op() == Kleiner || k.Op() == Groesser;
    // A blank value is not read as a number and raises no error; m_zahl then stays 0.
    if (wertTyp == 5 && vergleicht && !k.m_wert.trimmed().isEmpty() && !GermanNumber::Read(k.m_wert, k.m_zahl))
        k.m_fehler = QStringLiteral("\"%1\" ist keine Zahl. ").arg(k.m_wert) + GermanNumber::Message();
    if (wertTyp == 7 && !k.m_wert.isEmpty()) {
        const QDate d = clsDates::Parse(k.m_wert);
        if (k.Op() == Kleiner || k.Op() == Groesser) {
            if (!d.isValid())
                k.m_fehler = QStringLiteral("\"%1\" ist kein Datum. Bitte geben Sie das Datum als TT.MM.JJJJ oder "
                                            "TTMMJJJJ ein, z. B. <10.05.2004.")
                                 .arg(k.m_wert);
            k.m_tag = clsDates::Serial(d);
        } else if (vergleicht && !k.Praefix() && d.isValid() && k.m_wert.contains(QLatin1Char('.'))) {
            // A date as the mask shows it is compared as it is stored: eight digits.
            k.m_vergleich = clsDates::Speicherform(d);
        }
    }
    return k;
}

double Selektionskriterium::Zahl(const QString& feldText) const {
    // An older import's German form ("1.500") is read as the field reads it.
    return Common().TextToDouble(m_form.Speicherwert(feldText));
}

bool Selektionskriterium::Gleichheit(const QString& feldText) const {
    // Decimal fields compare by value, before the prefix mark is looked at, so differently written
    // equal amounts match.
    if (m_wertTyp == 5) return Zahl(feldText) == m_zahl;
    if (Praefix()) return feldText.startsWith(m_vergleich, Qt::CaseSensitive);
    return feldText == m_vergleich;
}

bool Selektionskriterium::Enthalten(const QString& feldText) const {
    return Gefaltet(m_anzeigeform ? m_form.Anzeige(feldText) : feldText).contains(m_gefaltet, Qt::CaseSensitive);
}

bool Selektionskriterium::Erfuellt(const QString& feldText) const {
    switch (Op()) {
    case Enthaelt: return Enthalten(feldText);
    case EnthaeltNicht: return !Enthalten(feldText);
    case Gleich: return Gleichheit(feldText);
    case Ungleich: return !Gleichheit(feldText);
    case Kleiner:
    case Groesser: {
        int vergleich = 0;
        if (m_wertTyp == 5) {
            const double z = Zahl(feldText);
            vergleich = z < m_zahl ? -1 : (z > m_zahl ? 1 : 0);
        } else if (m_wertTyp == 7) {
            // A record without a date meets neither "<" nor ">".
            if (feldText.isEmpty()) return false;
            const long t = clsDates::DayNumber(feldText);
            vergleich = t < m_tag ? -1 : (t > m_tag ? 1 : 0);
        } else {
            vergleich = QString::compare(feldText, m_wert, Qt::CaseSensitive);
        }
        return Op() == Kleiner ? vergleich < 0 : vergleich > 0;
    }
    default: return false;
    }
}
