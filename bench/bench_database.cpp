// The runtime database layer against plain SQLite statements on the same data: a 1,000,000-record
// address database (the built-in Adressen definition) is built once through the layer and once
// through plain prepared statements; then bulk append, seek by key, a full index scan and the
// record count are timed on both. VELINOR_BENCH_RECORDS sets another record count.
#include "bench/BenchAdressen.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/IndexKey.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <random>

namespace {

using BenchAdressen::Exec;
using BenchAdressen::MakeDatabase;
using BenchAdressen::Namen;
using BenchAdressen::Report;
using BenchAdressen::Satz;
using BenchAdressen::Seconds;

}  // namespace

// The sections build on each other: the append fills both databases, and the seek, scan and count
// then read what it left, so it has to come first. Results that do not match are printed, but the
// run goes on and still ends with 0.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A value that is not a number counts as 0 records, since toLong answers 0 when it cannot
    // convert.
    const long n = qEnvironmentVariableIsSet("VELINOR_BENCH_RECORDS") ? qEnvironmentVariable("VELINOR_BENCH_RECORDS").toLong() : 1000000;
    QTemporaryDir tmp;
    std::printf("records: %ld\n", n);

    // ---- bulk append
    const QString layerPath = MakeDatabase(tmp.path(), QStringLiteral("Adressen"));
    const QString plainPath = MakeDatabase(tmp.path(), QStringLiteral("Plain"));
    clsTLDBPtr db = Common().OpenDatabase(layerPath);
    // The plain baseline uses the same schema (made by the layer), then only raw statements.
    std::shared_ptr<DbStorage> plainStore = Common().OpenDatabase(plainPath)->StoragePtr();
    // The raw handle is only borrowed: plainStore must live as long as statements run on it, which
    // is why it is held up to the end of main.
    sqlite3* plain = SqliteStorage::Handle(*plainStore);
    const clsControlPtr m = db->Maske();
    // Both lists run in parallel: entry x holds the field numbers and key kinds of index x + 1,
    // whose key is stored in column k(x + 1).
    std::vector<std::vector<int>> ixFields;
    std::vector<std::vector<long>> ixTypes;
    for (long i = 1; i <= m->IndexAnzahl(); ++i) {
        std::vector<int> f;
        std::vector<long> t;
        // An index has up to three key fields; a place answering 0 holds no field and is left out
        // of the key.
        for (long p = 1; p <= 3; ++p)
            if (long k = m->IndexDef(i, p)) {
                f.push_back(static_cast<int>(k));
                t.push_back(IndexKey::Art(m->Item(k)->Typ, m->Item(k)->Flags));
            }
        ixFields.push_back(f);
        ixTypes.push_back(t);
    }
    double layerAppend = 0, plainAppend = 0;
    layerAppend = BenchAdressen::AppendThroughLayer(db, n);
    {
        std::mt19937 rng(42);
        std::string sql = "INSERT INTO records(geloescht";
        std::string vals = "VALUES(0";
        // One parameter count runs through the fields and then the keys. With 5 fields and 2
        // indexes the fields take ?1 to ?5, and k1 and k2 take ?6 and ?7; the binding below relies
        // on this order.
        int p = 1;
        for (int i = 1; i <= m->Count(); ++i) {
            sql += ", f" + std::to_string(i);
            vals += ", ?" + std::to_string(p++);
        }
        for (std::size_t i = 1; i <= ixFields.size(); ++i) {
            sql += ", k" + std::to_string(i);
            vals += ", ?" + std::to_string(p++);
        }
        sql += ") " + vals + ")";
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(plain, sql.c_str(), -1, &ins, nullptr);
        // Preparing the statement is not timed, but making the records, building their keys and
        // the COMMIT are.
        QElapsedTimer t;
        t.start();
        // One transaction spans all the inserts; without it SQLite would commit after each record,
        // and the time would be mostly that of the commits.
        Exec(plain, "BEGIN IMMEDIATE");
        for (long i = 1; i <= n; ++i) {
            const QStringList f = Satz(rng, i);
            for (int k = 0; k < m->Count(); ++k) {
                const QByteArray u = f.value(k).toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text, because u is gone before the
                // statement is stepped.
                sqlite3_bind_text(ins, k + 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            }
            for (std::size_t x = 0; x < ixFields.size(); ++x) {
                QStringList parts;
                // Field numbers count from 1, the list from 0.
                for (int fld : ixFields[x]) parts << f.value(fld - 1);
                const QByteArray u = IndexKey::Build(parts, ixTypes[x]).toUtf8();
                // The keys follow the fields: with 5 fields, index 1 (x = 0) binds to ?6.
                sqlite3_bind_text(ins, static_cast<int>(m->Count() + x + 1), u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(ins);
            // A stepped statement refuses new bindings until it is reset.
            sqlite3_reset(ins);
        }
        Exec(plain, "COMMIT");
        sqlite3_finalize(ins);
        plainAppend = Seconds(t);
    }
    Report("bulk append", layerAppend, plainAppend, "s");

    // ---- seek by key (index 1: name 1, name 2, street)
    const int seeks = 100000;
    // The keys are made before either timing, so both sides seek the same list and neither pays
    // for making it.
    QStringList keys;
    {
        std::mt19937 rng(7);
        for (int i = 0; i < seeks; ++i)
            keys << QString::fromUtf8(Namen[rng() % std::size(Namen)]) + QStringLiteral(" %1").arg(rng() % 1000);
    }
    double layerSeek = 0, plainSeek = 0;
    long hits = 0;
    {
        db->SetIndex(1);
        QElapsedTimer t;
        t.start();
        for (const QString& k : keys) hits += db->Suchen(k) ? 1 : 0;
        layerSeek = Seconds(t);
    }
    {
        std::string cols;
        for (int i = 1; i <= m->Count(); ++i) cols += ", f" + std::to_string(i);
        // The first key at or after the one sought is a hit, so a seek fails only past the last
        // key; nr settles the order among equal keys.
        const std::string sql = "SELECT nr, geloescht" + cols + " FROM records WHERE k1 >= ?1 ORDER BY k1, nr LIMIT 1";
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(plain, sql.c_str(), -1, &s, nullptr);
        QElapsedTimer t;
        t.start();
        long plainHits = 0;
        for (const QString& k : keys) {
            const QByteArray u = k.toUtf8();
            sqlite3_bind_text(s, 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) {
                ++plainHits;
                // Each column is fetched so that the plain side reads the whole record too; the 2
                // stands for nr and geloescht ahead of the fields.
                for (int c = 0; c < m->Count() + 2; ++c) sqlite3_column_text(s, c);
            }
            sqlite3_reset(s);
        }
        plainSeek = Seconds(t);
        sqlite3_finalize(s);
        if (plainHits != hits) std::printf("seek: hits differ (%ld / %ld)\n", hits, plainHits);
    }
    // Seconds become microseconds per seek: 0.5 s for 100,000 seeks gives 5 us.
    Report("seek by key", layerSeek * 1e6 / seeks, plainSeek * 1e6 / seeks, "us");

    // ---- full index scan
    double layerScan = 0, plainScan = 0;
    {
        clsIndexPtr ix = db->RecordSet()->IndexObj(1);
        long seen = 0;
        // Without a context object the lambda is called directly from within the walk, so seen is
        // complete once Durchlaufen returns.
        QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant&) { seen += r->SatzNr() > 0; });
        QVariant z;
        QElapsedTimer t;
        t.start();
        ix->Durchlaufen(0, 0, -1, z, 0);
        layerScan = Seconds(t);
        if (seen != n) std::printf("scan: %ld of %ld records\n", seen, n);
    }
    {
        std::string cols;
        for (int i = 1; i <= m->Count(); ++i) cols += ", f" + std::to_string(i);
        // Ordering by k1 and nr makes the statement follow index 1, as the walk above does.
        const std::string sql = "SELECT nr, geloescht" + cols + " FROM records ORDER BY k1, nr";
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(plain, sql.c_str(), -1, &s, nullptr);
        QElapsedTimer t;
        t.start();
        long rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < m->Count() + 2; ++c) sqlite3_column_text(s, c);
            ++rows;
        }
        plainScan = Seconds(t);
        sqlite3_finalize(s);
    }
    Report("index scan", layerScan, plainScan, "s");

    // ---- record count
    const int counts = 1000;
    double layerCount = 0, plainCount = 0;
    {
        long sum = 0;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < counts; ++i) sum += db->Anzahl();
        layerCount = Seconds(t);
        // The sum checks each answer along the way: 1,000,000 records counted 1,000 times must
        // give 1,000,000,000.
        if (sum != n * counts) std::printf("Anzahl wrong\n");
    }
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(plain, "SELECT count(*) FROM records", -1, &s, nullptr);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < counts; ++i) {
            // The single step already does the whole count, as count(*) has just one result row;
            // the reset makes the next step count afresh.
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        plainCount = Seconds(t);
        sqlite3_finalize(s);
    }
    Report("Anzahl", layerCount * 1e6 / counts, plainCount * 1e6 / counts, "us");
    return 0;
}
