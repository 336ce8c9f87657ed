#pragma once
// The benchmarks' Adressen databases: the program's own definition and count records of
// random names, streets and places, written in transactions of 100,000 records.
#include "platform/tlrtm.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace BenchAdressen {

inline clsTLDBPtr Build(const QString& folder, const QString& name, long count) {
    static const char* const namen[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weiß", "Meyer", "Wagner", "Becker"};
    static const char* const orte[] = {"Berlin", "München", "Köln", "Düsseldorf", "Göttingen", "Lübeck", "Würzburg", "Essen"};
    const QString dbd = folder + QLatin1Char('/') + name + QStringLiteral(".DBD");
    QDir().mkpath(dbd);
    QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld"));
    auto db = clsTLDB::Create();
    if (db->Oeffnen(folder + QLatin1Char('/') + name) != 0) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(name));
        std::exit(1);
    }
    std::mt19937 rng(7);
    db->Storage().Begin();
    for (long i = 1; i <= count; ++i) {
        QStringList f;
        f << QString::fromUtf8(namen[rng() % 8]) + QStringLiteral(" %1").arg(rng() % 100000) << QStringLiteral("Vorname")
          << QString() << QStringLiteral("Hauptstraße %1").arg(rng() % 200 + 1)
          << QStringLiteral("%1 ").arg(rng() % 90000 + 10000) + QString::fromUtf8(orte[rng() % 8]);
        while (f.size() < 17) f << QString();
        db->Storage().Insert(f);
        if (i % 100000 == 0) {
            db->Storage().Commit();
            db->Storage().Begin();
        }
    }
    db->Storage().Commit();
    return db;
}

}  // namespace BenchAdressen
