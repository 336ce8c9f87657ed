#pragma once
// The benchmarks' Adressen databases: the program's own definition and count records of
// random names, streets and places, written in transactions of 100,000 records.
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

namespace BenchAdressen {

inline double Seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

// The lines scripts/bench reads: the time of our code, of its baseline, and their ratio.
inline void Report(const char* name, double ours, double baseline, const char* unit = "s") {
    std::printf("%s: %.3f %s\n", name, ours, unit);
    std::printf("%s baseline: %.3f %s\n", name, baseline, unit);
    std::printf("%s ratio: %.3f\n", name, baseline > 0 ? ours / baseline : 0.0);
    std::fflush(stdout);
}

// The names, streets and places the records of Satz draw from (searches pick from them too).
inline const char* const Vornamen[] = {"Anna", "Jürgen", "Özlem", "Max", "Ute", "Ärne", "Bernd", "Sören", "Maria", "Klaus", "Lena", "Paul"};
inline const char* const Namen[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weiß", "Meyer", "Wagner", "Becker", "Schulz",
                                    "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann"};
inline const char* const Strassen[] = {"Hauptstraße", "Gartenweg", "Am Bach", "Lindenallee", "Schulstraße", "Bahnhofstraße"};
inline const char* const Orte[] = {"Berlin", "München", "Köln", "Düsseldorf", "Göttingen", "Lübeck", "Würzburg", "Essen"};

// A record of an address book: random names, streets, places, phone numbers and birthdays; i
// makes the e-mail address unique.
inline QStringList Satz(std::mt19937& rng, long i) {
    auto pick = [&](const auto& arr) { return QString::fromUtf8(arr[rng() % std::size(arr)]); };
    QStringList f;
    f << pick(Namen) + QStringLiteral(" %1").arg(rng() % 1000) << pick(Vornamen) << QString()
      << pick(Strassen) + QStringLiteral(" %1").arg(rng() % 200 + 1)
      << QStringLiteral("%1 ").arg(rng() % 90000 + 10000, 5, 10, QLatin1Char('0')) + pick(Orte)
      << QStringLiteral("0%1").arg(rng() % 100000000) << QString() << QString() << QStringLiteral("0171%1").arg(rng() % 10000000)
      << QStringLiteral("kunde%1@example.org").arg(i)
      << QStringLiteral("%1%2%3").arg(rng() % 28 + 1, 2, 10, QLatin1Char('0')).arg(rng() % 12 + 1, 2, 10, QLatin1Char('0')).arg(1940 + rng() % 60)
      << QString() << QString() << QString() << QString() << QString() << QString();
    return f;
}

// Appends n records of Satz (seeded 42) through the program's record objects in one transaction,
// as a program adding addresses does; the seconds it took.
inline double AppendThroughLayer(const clsTLDBPtr& db, long n) {
    std::mt19937 rng(42);
    QElapsedTimer t;
    t.start();
    db->BeginTrans();
    for (long i = 1; i <= n; ++i) {
        const QStringList f = Satz(rng, i);
        clsTLRecordPtr r = db->NeuerRecord();
        for (int k = 0; k < f.size(); ++k)
            if (!f[k].isEmpty()) r->SetFeld(k + 1, f[k]);
        r->Speichern();
    }
    db->CommitTrans();
    return Seconds(t);
}

// The folder "<folder>/<name>.DBD" with the program's Adressen definition; the database's path.
inline QString MakeDatabase(const QString& folder, const QString& name) {
    QDir().mkpath(folder + QLatin1Char('/') + name + QStringLiteral(".DBD"));
    QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"),
                folder + QLatin1Char('/') + name + QStringLiteral(".DBD/Control.tld"));
    return folder + QLatin1Char('/') + name;
}

// Runs SQL of a baseline; a failure ends the benchmark.
inline void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err);
        std::exit(1);
    }
}

// The database with count records; more fills further fields of each record from the same
// random sequence.
inline clsTLDBPtr Build(const QString& folder, const QString& name, long count,
                        const std::function<void(QStringList&, std::mt19937&)>& more = {}) {
    static const char* const namen[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weiß", "Meyer", "Wagner", "Becker"};
    static const char* const orte[] = {"Berlin", "München", "Köln", "Düsseldorf", "Göttingen", "Lübeck", "Würzburg", "Essen"};
    auto db = clsTLDB::Create();
    if (db->Oeffnen(MakeDatabase(folder, name)) != 0) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(name));
        std::exit(1);
    }
    std::mt19937 rng(7);
    db->Storage().Beginnen();
    for (long i = 1; i <= count; ++i) {
        QStringList f;
        f << QString::fromUtf8(namen[rng() % 8]) + QStringLiteral(" %1").arg(rng() % 100000) << QStringLiteral("Vorname")
          << QString() << QStringLiteral("Hauptstraße %1").arg(rng() % 200 + 1)
          << QStringLiteral("%1 ").arg(rng() % 90000 + 10000) + QString::fromUtf8(orte[rng() % 8]);
        while (f.size() < 17) f << QString();
        if (more) more(f, rng);
        db->Storage().Einfuegen(f);
        if (i % 100000 == 0) {
            db->Storage().Festschreiben();
            db->Storage().Beginnen();
        }
    }
    db->Storage().Festschreiben();
    return db;
}

}  // namespace BenchAdressen
