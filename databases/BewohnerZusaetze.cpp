/*
 * Supplies extra columns and looked-up texts for three fields of a transfer. Spalten describes the
 * added columns and Werte delivers the contents for each record, so both must agree in number and
 * order. Both draw on databases that are opened on first use and kept in a map for the life of the
 * object.
 */
#include "databases/BewohnerZusaetze.h"

#include "platform/base/TLPath.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

namespace {
const QString kGruppen = QStringLiteral("Gruppen");
const QString kRgkz = QStringLiteral("rgkz");
const QString kKostentr = QStringLiteral("Kostentr");
// With kAdressSpalten at 6, the loops read fields 3 + 0 to 3 + 5, that is 3 to 8.
constexpr long kErsteAdressFeld = 3;
}  // namespace

BewohnerZusaetze::BewohnerZusaetze(const QString& ordner) : m_ordner(ordner) {}

clsTLDBPtr BewohnerZusaetze::Datenbank(const QString& name) {
    const auto it = m_datenbanken.find(name);
    if (it != m_datenbanken.end()) return it->second;
    clsTLDBPtr db = Common().OpenDatabase(TLPath::Join(m_ordner, name), false, 0);
    // The result is kept even when it is null, so a database that did not open is not tried again
    // for each record.
    m_datenbanken[name] = db;
    return db;
}

// An empty key, an empty database or a missing index gives nullptr, just like a key that is not
// found; callers need only the one test.
clsTLRecordPtr BewohnerZusaetze::Finde(const QString& name, const QString& key) {
    if (key.isEmpty()) return nullptr;
    const clsTLDBPtr db = Datenbank(name);
    if (!db || db->Anzahl() < 1) return nullptr;
    const clsRecordSetPtr rs = db->RecordSet();
    const clsIndexPtr index = rs ? rs->IndexObj(1) : nullptr;
    return index ? index->Finden(key, QString(), QString(), 0) : nullptr;
}

QList<UebergabeFeld> BewohnerZusaetze::Spalten(long feldNr) {
    QList<UebergabeFeld> spalten;
    if (feldNr != kKostentraeger) return spalten;
    const clsTLDBPtr db = Datenbank(kKostentr);
    for (long k = 0; k < kAdressSpalten; ++k) {
        UebergabeFeld f;
        // Set before the look-up, so that a column exists even when the database or its mask is
        // missing.
        f.zusatz = true;
        if (db && db->Maske())
            if (const TLIOPtr io = db->Maske()->Item(kErsteAdressFeld + k)) {
                f.typ = io->Typ;
                f.flags = io->Flags;
            }
        spalten << f;
    }
    return spalten;
}

QStringList BewohnerZusaetze::Werte(long feldNr, const QString& wert) {
    switch (feldNr) {
    case kGruppe:
    case kRechnungskennzeichen:
        if (const clsTLRecordPtr r = Finde(feldNr == kGruppe ? kGruppen : kRgkz, wert))
            return {wert + QLatin1Char(' ') + r->Feld(2)};
        return {wert};
    case kKostentraeger: {
        QStringList werte{wert};
        const clsTLRecordPtr r = Finde(kKostentr, wert);
        // Six values are added even without a record, which keeps the row at seven values and the
        // following columns in place.
        for (long k = 0; k < kAdressSpalten; ++k) werte << (r ? r->Feld(kErsteAdressFeld + k) : QString());
        return werte;
    }
    default:
        return {wert};
    }
}
