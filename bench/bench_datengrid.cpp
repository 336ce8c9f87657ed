// The data grid on a 1,000,000-record database against the same on 100 records: the time to show
// the first page, to jump to the last record and back to the first, to switch to another index,
// to jump to the middle (a drag of the scroll bar) and to page down 50 times from there. The grid
// pages by index key, so the large database should cost little more than the small one. The names
// are random, in no relation to the record numbers. Beside the times, the largest difference
// between a row number the grid showed far from both ends and the record's true row (counted
// over the whole index) is reported.
// VELINOR_BENCH_RECORDS sets another record count for the large database.
#include "bench/BenchAdressen.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/DatenGridModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

clsTLDBPtr Build(const QString& folder, const QString& name, long count) { return BenchAdressen::Build(folder, name, count); }

double Ms(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

struct Figures {
    double first = 0, lastAndBack = 0, index = 0, middle = 0, pages = 0;
    // The physical limit of the jump to the middle with a true row number: SQLite counting the
    // index keys before the middle record, and reading one page from there.
    double middleCount = 0;
    long largestError = 0;
};

// The difference between the row the grid shows its top record at and that record's true row.
long RowError(DatenGrid& g, const clsTLDBPtr& db) {
    const int top = g.TopRow();
    const long nr = g.Model()->SatzNrAt(top);
    QString key;
    const long truth = nr > 0 ? db->Storage().ZaehlenVor(int(g.Model()->IndexNr()), nr, key) : -1;
    return truth < 0 ? 0 : std::labs(truth - long(top));
}

// Shows the grid and touches every visible cell, as painting would.
void Show(DatenGrid& g) {
    QApplication::processEvents();
    DatenGridModel* m = g.Model();
    const int top = g.TopRow();
    for (int r = top; r < qMin(m->rowCount(), top + 40); ++r)
        for (int c = 0; c < m->columnCount(); ++c) (void)m->data(m->index(r, c));
}

// SQLite alone: the keys of index ix before record nr counted, and the page from there read.
double CountingBaseline(const clsTLDBPtr& db, int ix, long nr) {
    QString key;
    if (nr <= 0 || !db->Storage().SchluesselVon(ix, nr, key)) return 0;
    sqlite3* h = SqliteStorage::Handle(db->Storage());
    std::string k(1, 'k');
    k += std::to_string(ix);
    const std::string count = "SELECT count(*) FROM records WHERE (" + k + ", nr) < (?1, ?2)";
    const std::string page = "SELECT * FROM records WHERE (" + k + ", nr) >= (?1, ?2) ORDER BY " + k + ", nr LIMIT 40";
    const QByteArray utf8 = key.toUtf8();
    QElapsedTimer t;
    t.start();
    long counted = -1;
    for (const std::string& sql : {count, page}) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "counting baseline: %s\n", sqlite3_errmsg(h));
            std::exit(1);
        }
        sqlite3_bind_text(s, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, nr);
        while (sqlite3_step(s) == SQLITE_ROW)
            if (counted < 0) counted = long(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    const double ms = Ms(t);
    if (counted < 0) {
        std::fprintf(stderr, "counting baseline: nothing counted\n");
        std::exit(1);
    }
    return ms;
}

Figures Measure(const clsTLDBPtr& db) {
    Figures f;
    DatenGrid g;
    g.resize(900, 700);
    g.show();
    db->SetIndex(1);
    QElapsedTimer t;
    t.start();
    g.SetDatabase(db);
    Show(g);
    f.first = Ms(t);
    t.restart();
    g.GeheZuZeile(g.Model()->rowCount() - 1);
    Show(g);
    g.GeheZuZeile(0);
    Show(g);
    f.lastAndBack = Ms(t);
    t.restart();
    g.SetIndexObj(std::make_shared<clsIndex>(db->RecordSet(), 2));
    Show(g);
    f.index = Ms(t);
    // A drag of the scroll bar to the middle, then 50 pages down from there.
    t.restart();
    g.GeheZuZeile(g.Model()->rowCount() / 2);
    Show(g);
    f.middle = Ms(t);
    f.middleCount = CountingBaseline(db, int(g.Model()->IndexNr()), g.Model()->SatzNrAt(g.Model()->rowCount() / 2));
    f.largestError = qMax(f.largestError, RowError(g, db));
    t.restart();
    const int page = qMax(1, g.View()->rowAt(g.View()->viewport()->height() - 1) - g.View()->rowAt(0));
    // A table shorter than 50 pages wraps round, so that every step scrolls and paints a page
    // on the small database too (clamped at its last row, the baseline would paint nothing).
    const int rows = g.Model()->rowCount();
    for (int i = 1; i <= 50; ++i) {
        g.GeheZuZeile((rows / 2 + i * page) % rows);
        Show(g);
    }
    f.pages = Ms(t);
    f.largestError = qMax(f.largestError, RowError(g, db));
    // Drags of the scroll bar to places all over the table (not timed).
    for (int i = 1; i < 20; ++i) {
        g.VerticalScrollBar()->setValue(int(long(i) * long(rows) / 20));
        Show(g);
        f.largestError = qMax(f.largestError, RowError(g, db));
    }
    return f;
}

void Report(const char* name, double large, double small) {
    std::printf("%s: %.3f ms\n", name, large);
    std::printf("%s baseline: %.3f ms\n", name, small);
    std::printf("%s ratio: %.3f\n", name, small > 0 ? large / small : 0.0);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const long records = qEnvironmentVariableIsSet("VELINOR_BENCH_RECORDS")
                             ? qEnvironmentVariable("VELINOR_BENCH_RECORDS").toLong()
                             : 1000000;
    clsTLDBPtr large = Build(dir.path(), QStringLiteral("Gross"), records);
    clsTLDBPtr small = Build(dir.path(), QStringLiteral("Klein"), 100);
    Measure(small);  // warms up fonts and the widget machinery
    const Figures s = Measure(small);
    const Figures l = Measure(large);
    Report("datengrid first page", l.first, s.first);
    Report("datengrid last record and back", l.lastAndBack, s.lastAndBack);
    Report("datengrid index switch", l.index, s.index);
    Report("datengrid jump to the middle", l.middle, s.middle);
    Report("datengrid jump to the middle against counting", l.middle, l.middleCount);
    Report("datengrid 50 pages down", l.pages, s.pages);
    std::printf("datengrid largest row-number error: %ld rows\n", l.largestError);
    std::fflush(stdout);
    return 0;
}
