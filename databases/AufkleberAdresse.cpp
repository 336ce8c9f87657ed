/*
 * Builds the address for a label in two stages. FindeBereich looks only at the mask and yields a
 * range of field numbers; Aus then takes that range with each record, tries the bound fields first
 * and falls back to AusBereich. The range must come from the same mask that is passed to Aus,
 * because captions and record fields are matched by number.
 */
#include "databases/AufkleberAdresse.h"

#include "databases/MaskenRegeln.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLRecord.h"

namespace AufkleberAdresse {

Bereich FindeBereich(const clsControl& maske) {
    Bereich b;
    if (maske.ObjektFelder(QStringLiteral("Adresse")) > 0) return b;
    for (long i = 1; i <= maske.Count(); ++i) {
        const QString c = MaskenRegeln::Vergleichstext(maske.Item(i)->Caption);
        // The two searches exclude each other per field, so the field that sets Von can never also
        // set Bis, and an "ORT" caption before the first name is passed over.
        if (b.Von == 0) {
            if (c.contains(QLatin1String("NAME"))) b.Von = i;
        } else if (c.contains(QLatin1String("ORT"))) {
            b.Bis = i;
            break;
        }
    }
    return b;
}

// The first matching caption test wins, so their order counts: a caption holding both "PLZ" and
// "ORT" fills only plz, and plzOrt then consists of that text alone.
void AusBereich(const clsControl& maske, const clsTLRecord& rec, long von, long bis, Adresse& adr) {
    QString zusatz, strasse, plz, ort, postfach;
    for (long i = von; i <= bis; ++i) {
        QString c = MaskenRegeln::Vergleichstext(maske.Item(i)->Caption);
        c.replace(QStringLiteral("ß"), QStringLiteral("SS"));
        const QString text = rec.Feld(i);
        if (c.contains(QLatin1String("NAME"))) {
            if (adr.NAME1.isEmpty()) adr.NAME1 = text;
            else if (adr.NAME2.isEmpty()) adr.NAME2 = text;
            else zusatz = text;
        } else if (c.contains(QLatin1String("STRASSE"))) {
            strasse = text;
        } else if (c.contains(QLatin1String("PLZ"))) {
            plz = text;
        } else if (c.contains(QLatin1String("ORT"))) {
            ort = text;
        } else if (c.contains(QLatin1String("POSTFACH"))) {
            postfach = text;
        } else if (adr.ZUSATZ.isEmpty() && !text.isEmpty()) {
            // Further fields gather in the additional line.
            zusatz = zusatz.isEmpty() ? text : zusatz + QStringLiteral(", ") + text;
        }
    }
    QString plzOrt;
    if (!plz.isEmpty() && !ort.isEmpty()) plzOrt = plz + QLatin1Char(' ') + ort;
    else plzOrt = !plz.isEmpty() ? plz : ort;
    // The post office box is printed only in place of a missing street.
    if (strasse.isEmpty() && !postfach.isEmpty()) strasse = QStringLiteral("Postfach: ") + postfach;
    adr.STRASSE = strasse;
    adr.PLZORT = plzOrt;
    adr.ZUSATZ = zusatz;
}

std::shared_ptr<Adresse> Aus(const clsControl& maske, const clsTLRecord& rec, const Bereich& bereich) {
    auto adr = std::make_shared<Adresse>();
    // The limit counts both ends: Von 2 and Bis 7 are six fields and are read, Bis 8 would be
    // seven and is not. A Bis of 0 fails the comparison with Von.
    if (!rec.ObjektFuellen(QStringLiteral("Adresse"), *adr, 0) && bereich.Von > 0 && bereich.Bis >= bereich.Von &&
        bereich.Bis - bereich.Von + 1 <= 6 && maske.Count() >= bereich.Bis)
        AusBereich(maske, rec, bereich.Von, bereich.Bis, *adr);
    if (!adr->Vorname.isEmpty()) {
        adr->NAME1 = adr->Vorname + QLatin1Char(' ') + adr->NAME1;
        adr->Vorname.clear();
    }
    return adr;
}

}  // namespace AufkleberAdresse
