#pragma once
// Shared pieces of the mask tests: descriptors from a definition text, the units of the worked
// examples and a small descriptor builder.
#include "masks/MaskLayout.h"
#include "platform/base/Cp1252.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/TLIO.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

namespace MaskTest {

// The descriptors of a definition text (CP1252 bytes), field numbers from 1.
inline QList<TLIOPtr> FromDefinition(const QByteArray& bytes) {
    QString err;
    const auto def = ControlTld::Parse(bytes, &err);
    EXPECT_TRUE(def.has_value()) << err.toStdString();
    QList<TLIOPtr> out;
    if (!def) return out;
    for (int i = 0; i < def->Felder.size(); ++i) out << std::make_shared<TLIO>(def->Felder[i], i + 1);
    return out;
}

inline QList<TLIOPtr> Adressen() { return FromDefinition(TestFiles::ReadExisting(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"))); }
inline QString FixturePath() { return TestEnv::Fixture(QStringLiteral("masks/Alles.DBD/Control.tld")); }
inline QList<TLIOPtr> Fixture() { return FromDefinition(TestFiles::ReadExisting(FixturePath())); }

// The units of the worked examples: ColumnUnit 90, WideUnit 150, 15 twips per pixel.
inline MaskLayout::Units WorkedUnits() { return MaskLayout::Units(); }

// A descriptor from one field line's numbers and quoted text.
inline TLIOPtr Io(long flags, long zeile, long spalte, long laenge, long typ, const QString& text, long feldNr = 0) {
    TldField f;
    f.Flags = flags;
    f.Zeile = zeile;
    f.Spalte = spalte;
    f.Laenge = laenge;
    f.Typ = typ;
    ControlTld::SplitItems(text, f);
    return std::make_shared<TLIO>(f, feldNr);
}

}  // namespace MaskTest
