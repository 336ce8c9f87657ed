// The runtime database layer on the database server against plain libpq on the same data: a
// 1,000,000-record address database (the built-in Adressen definition) is appended through the
// layer and, into a second database of the same tables, through prepared statements of plain
// libpq in the same transaction shape (one transaction, the database's write lock); then seek by
// key and a full index scan run on both with the statements the engine sends, prepared. Last the
// data grid's first page and its jump to the middle on the large database against the same on
// 100 records, and the jump against counting its row through plain libpq. VELINOR_BENCH_RECORDS
// sets another record count.
#include "bench/BenchAdressen.h"
#include "bench/BenchServer.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/IndexKey.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/DatenGridModel.h"
#include "platform/widgets/controls/DatenGridWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <libpq-fe.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using BenchAdressen::MakeDatabase;
using BenchAdressen::Report;
using BenchAdressen::Seconds;
using BenchAdressen::Namen;
using BenchAdressen::Satz;

// Plain libpq: one connection, statements prepared once by name; a failure ends the benchmark.
class Plain {
public:
    explicit Plain(const QString& conn) : m_c(PQconnectdb(conn.toUtf8().constData())) {
        if (PQstatus(m_c) != CONNECTION_OK) Fail("connect");
    }
    ~Plain() { PQfinish(m_c); }
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;
    void Prepare(const char* name, const std::string& sql) {
        PGresult* r = PQprepare(m_c, name, sql.c_str(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) Fail(sql.c_str());
        PQclear(r);
    }
    // Runs the prepared statement; the caller clears the answer.
    PGresult* Run(const char* name, const std::vector<QByteArray>& values) {
        m_p.clear();
        for (const QByteArray& v : values) m_p.push_back(v.constData());
        PGresult* r = PQexecPrepared(m_c, name, int(m_p.size()), m_p.data(), nullptr, nullptr, 0);
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) Fail(name);
        return r;
    }
    void Exec(const char* sql) {
        PGresult* r = PQexec(m_c, sql);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) Fail(sql);
        PQclear(r);
    }
    // Reads every value of the answer, as a caller of the rows would.
    static long Touch(PGresult* r) {
        long bytes = 0;
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c) bytes += PQgetlength(r, row, c) + (PQgetvalue(r, row, c)[0] != 0);
        return bytes;
    }

private:
    [[noreturn]] void Fail(const char* what) {
        std::fprintf(stderr, "plain libpq, %s: %s\n", what, PQerrorMessage(m_c));
        std::exit(1);
    }
    PGconn* m_c;
    std::vector<const char*> m_p;
};

QByteArray Bytes(const QString& key) { return "\\x" + GermanCollation::SortKey(key).toHex(); }

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Shows the grid and touches every cell and row header the view paints (the rows of its window).
void Show(DatenGrid& g) {
    QApplication::processEvents();
    DatenGridWindow* w = g.WindowModel();
    for (int r = 0; r < w->rowCount(); ++r) {
        (void)w->headerData(r, Qt::Vertical);
        for (int c = 0; c < w->columnCount(); ++c) (void)w->data(w->index(r, c));
    }
}

struct GridTimes {
    double first = 0, middle = 0;
    long middleNr = 0;  // the record the jump landed on
};

// The grid's first page on index 1 and its jump to the middle, in milliseconds.
GridTimes Grid(const clsTLDBPtr& db) {
    DatenGrid g;
    g.resize(900, 700);
    g.show();
    db->SetIndex(1);
    QElapsedTimer t;
    t.start();
    g.SetDatabase(db);
    Show(g);
    const double first = Ms(t);
    t.restart();
    const int middle = g.Model()->rowCount() / 2;
    g.GeheZuZeile(middle);
    Show(g);
    const double jump = Ms(t);
    return {first, jump, g.Model()->SatzNrAt(middle)};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchServer::Datenbank server;
    QApplication app(argc, argv);
    const long n = qEnvironmentVariableIsSet("VELINOR_BENCH_RECORDS") ? qEnvironmentVariable("VELINOR_BENCH_RECORDS").toLong() : 1000000;
    QTemporaryDir tmp;
    std::printf("server records: %ld\n", n);

    const QString layerPath = MakeDatabase(tmp.path(), QStringLiteral("Adressen"));
    const QString plainPath = MakeDatabase(tmp.path(), QStringLiteral("Plain"));
    clsTLDBPtr db = Common().OpenDatabase(layerPath);
    // The baseline's tables are made by the layer (opened once), then only plain statements.
    if (!db || !Common().OpenDatabase(plainPath)) {
        std::fprintf(stderr, "cannot open the databases on the server\n");
        return 1;
    }
    const std::string schema = server.Lesen(plainPath, QStringLiteral("SELECT current_schema()")).toStdString();
    const std::string records = schema + ".records";
    Plain plain(server.Connection());
    const clsControlPtr m = db->Maske();
    std::vector<std::vector<int>> ixFields;
    std::vector<std::vector<long>> ixTypes;
    for (long i = 1; i <= m->IndexAnzahl(); ++i) {
        std::vector<int> f;
        std::vector<long> t;
        for (long p = 1; p <= 3; ++p)
            if (long k = m->IndexDef(i, p)) {
                f.push_back(int(k));
                t.push_back(IndexKey::Art(m->Item(k)->Typ, m->Item(k)->Flags));
            }
        ixFields.push_back(f);
        ixTypes.push_back(t);
    }
    std::string cols;
    for (int i = 1; i <= m->Count(); ++i) cols += ", f" + std::to_string(i);

    // ---- append
    double layerAppend = 0, plainAppend = 0;
    layerAppend = BenchAdressen::AppendThroughLayer(db, n);
    {
        // The layer has the server tidy its table up after the load, started from the event
        // loop: the events pass (untimed) until the server has done it, as they would while the
        // user looks at the screen.
        const QString tabelle = server.Lesen(layerPath, QStringLiteral("SELECT current_schema()")) + QStringLiteral(".records");
        QElapsedTimer t;
        t.start();
        while (server.Lesen(layerPath, QStringLiteral("SELECT last_vacuum IS NOT NULL FROM pg_stat_user_tables WHERE relid = '%1'::regclass")
                                           .arg(tabelle)) != QLatin1String("t") &&
               t.elapsed() < 300000) {
            QCoreApplication::processEvents();
            QThread::msleep(50);
        }
    }
    {
        std::string sql = "INSERT INTO " + records + "(nr", vals = "VALUES($1";
        int p = 1;
        for (int i = 1; i <= m->Count(); ++i) {
            sql += ", f" + std::to_string(i);
            vals += ", $" + std::to_string(++p);
        }
        for (std::size_t i = 1; i <= ixFields.size(); ++i) {
            sql += ", k" + std::to_string(i) + ", t" + std::to_string(i);
            vals += ", $" + std::to_string(p + 1) + "::bytea, $" + std::to_string(p + 2);
            p += 2;
        }
        plain.Prepare("append", sql + ") " + vals + ")");
        std::mt19937 rng(42);
        QElapsedTimer t;
        t.start();
        plain.Exec("BEGIN");
        plain.Prepare("writer", "SELECT pg_advisory_xact_lock((SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Plain'), -1)");
        PQclear(plain.Run("writer", {}));
        std::vector<QByteArray> w;
        for (long i = 1; i <= n; ++i) {
            const QStringList f = Satz(rng, i);
            w.clear();
            w.push_back(QByteArray::number(qlonglong(i)));
            for (int k = 0; k < m->Count(); ++k) w.push_back(f.value(k).toUtf8());
            for (std::size_t x = 0; x < ixFields.size(); ++x) {
                QStringList parts;
                for (int fld : ixFields[x]) parts << f.value(fld - 1);
                const QString key = IndexKey::Build(parts, ixTypes[x]);
                w.push_back(Bytes(key));
                w.push_back(key.toUtf8());
            }
            PQclear(plain.Run("append", w));
        }
        plain.Exec("COMMIT");
        plainAppend = Seconds(t);
        // The layer has the server tidy its table up after a large load (not waiting for it):
        // the baseline's table gets the same, untimed, so that seek and scan compare the roads.
        plain.Exec(("VACUUM (ANALYZE) " + records).c_str());
    }
    Report("server append", layerAppend, plainAppend, "s");

    // ---- seek by key (index 1: name 1, name 2, street)
    const int seeks = 20000;
    QStringList keys;
    {
        std::mt19937 rng(7);
        for (int i = 0; i < seeks; ++i) keys << QString::fromUtf8(Namen[rng() % std::size(Namen)]) + QStringLiteral(" %1").arg(rng() % 1000);
    }
    double layerSeek = 0, plainSeek = 0;
    long hits = 0, plainHits = 0;
    // Each road seeks the keys once before it is timed: the database appended last would
    // otherwise be read from the server's memory and the other one from the disk, so that the
    // order in which the two were written, not the road, decided the times.
    db->SetIndex(1);
    auto layerSeeks = [&] {
        long found = 0;
        for (const QString& k : keys) found += db->Suchen(k) ? 1 : 0;
        return found;
    };
    plain.Prepare("seek", "SELECT nr, geloescht, version" + cols + ", t1 FROM " + records + " WHERE k1 >= $1::bytea ORDER BY k1, nr LIMIT 1");
    auto plainSeeks = [&] {
        long found = 0;
        for (const QString& k : keys) {
            PGresult* r = plain.Run("seek", {Bytes(IndexKey::Search(k, ixTypes[0]))});
            found += PQntuples(r) > 0 ? 1 : 0;
            Plain::Touch(r);
            PQclear(r);
        }
        return found;
    };
    layerSeeks();
    plainSeeks();
    {
        QElapsedTimer t;
        t.start();
        hits = layerSeeks();
        layerSeek = Seconds(t);
    }
    {
        QElapsedTimer t;
        t.start();
        plainHits = plainSeeks();
        plainSeek = Seconds(t);
    }
    if (plainHits != hits) std::printf("server seek: hits differ (%ld / %ld)\n", hits, plainHits);
    Report("server seek by key", layerSeek * 1e6 / seeks, plainSeek * 1e6 / seeks, "us");

    // ---- full index scan: the order once, then the rows in pages of 256 along the index
    double layerScan = 0, plainScan = 0;
    {
        clsIndexPtr ix = db->RecordSet()->IndexObj(1);
        long seen = 0;
        QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant&) { seen += r->SatzNr() > 0; });
        QVariant z;
        QElapsedTimer t;
        t.start();
        ix->Durchlaufen(0, 0, -1, z, 0);
        layerScan = Seconds(t);
        if (seen != n) std::printf("server scan: %ld of %ld records\n", seen, n);
    }
    {
        const std::string select = "SELECT nr, geloescht, version" + cols + ", t1 FROM " + records + " ";
        plain.Prepare("order", "SELECT nr FROM " + records + " ORDER BY k1, nr");
        plain.Prepare("first", select + "WHERE $1::bytea IS NULL OR $2::bigint IS NULL OR true ORDER BY k1, nr LIMIT $3");
        plain.Prepare("next", select + "WHERE (k1, nr) > ($1::bytea, $2) ORDER BY k1, nr LIMIT $3");
        QElapsedTimer t;
        t.start();
        PGresult* o = plain.Run("order", {});
        const long total = PQntuples(o);
        PQclear(o);
        QString key;
        long nr = 0, rows = 0;
        for (long start = 0; start < total; start += 256) {
            PGresult* r = plain.Run(start == 0 ? "first" : "next", {Bytes(key), QByteArray::number(qlonglong(nr)), "256"});
            Plain::Touch(r);
            const int got = PQntuples(r);
            rows += got;
            if (got > 0) {
                nr = std::strtol(PQgetvalue(r, got - 1, 0), nullptr, 10);
                key = QString::fromUtf8(PQgetvalue(r, got - 1, PQnfields(r) - 1));
            }
            PQclear(r);
        }
        plainScan = Seconds(t);
        if (rows != n) std::printf("server plain scan: %ld of %ld records\n", rows, n);
    }
    Report("server index scan", layerScan, plainScan, "s");

    // ---- the data grid: the large database against 100 records
    clsTLDBPtr klein = BenchAdressen::Build(tmp.path(), QStringLiteral("Klein"), 100);
    Grid(klein);  // warms up fonts and the widget machinery
    const auto small = Grid(klein);
    const auto large = Grid(db);
    auto grid = [](const char* name, double l, double s) {
        std::printf("%s: %.3f ms\n%s baseline: %.3f ms\n%s ratio: %.3f\n", name, l, name, s, name, s > 0 ? l / s : 0.0);
    };
    grid("server datengrid first page", large.first, small.first);
    grid("server datengrid jump to the middle", large.middle, small.middle);
    // The physical limit of a jump with a true row number, through plain libpq on the same
    // records of the baseline's table: the keys before the middle record counted, and one page
    // read from there.
    {
        plain.Prepare("key", "SELECT k1 FROM " + records + " WHERE nr = $1");
        plain.Prepare("count", "SELECT count(*) FROM " + records + " WHERE (k1, nr) < ($1::bytea, $2)");
        plain.Prepare("page", "SELECT nr, geloescht, version" + cols + ", t1 FROM " + records +
                                  " WHERE (k1, nr) >= ($1::bytea, $2) ORDER BY k1, nr LIMIT 40");
        const QByteArray nr = QByteArray::number(qlonglong(large.middleNr));
        PGresult* k = plain.Run("key", {nr});
        const QByteArray key = PQntuples(k) ? QByteArray(PQgetvalue(k, 0, 0)) : QByteArray();
        PQclear(k);
        QElapsedTimer t;
        t.start();
        PGresult* c = plain.Run("count", {key, nr});
        const long before = PQntuples(c) ? std::strtol(PQgetvalue(c, 0, 0), nullptr, 10) : -1;
        PQclear(c);
        PGresult* p = plain.Run("page", {key, nr});
        Plain::Touch(p);
        PQclear(p);
        const double counting = Ms(t);
        if (before != n / 2) std::printf("server datengrid jump to the middle: landed on row %ld of the baseline's table\n", before);
        grid("server datengrid jump to the middle against counting", large.middle, counting);
    }
    std::fflush(stdout);
    return 0;
}
