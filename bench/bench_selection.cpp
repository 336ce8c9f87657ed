// The selection of a database window against one SQLite query: a 1,000,000-record Adressen
// database is built through the runtime layer; criteria with a contains test on the place and a
// date test (about 1% hits) are typed into the criteria mask and timed from Start to the filled
// list, offscreen with scripted dialogs. The baseline is one query on the same file in the same
// process with the same tests, ordered by the same index key, reading the same columns.
// VELINOR_BENCH_RECORDS sets another record count.
#include "bench/BenchAdressen.h"
#include "bench/TLDatenbankenPruefung.h"
#include "databases/TLDatenbanken.h"
#include "lists/frmList.h"
#include "masks/IOM.h"
#include "masks/frmIOM.h"
#include "platform/base/ArgDict.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <random>


namespace {

using BenchAdressen::Seconds;

constexpr long kOrt = 5, kDatum = 11;

// Adressen records with a birthday each.
clsTLDBPtr Build(const QString& folder, long count) {
    return BenchAdressen::Build(folder, QStringLiteral("Adressen"), count, [](QStringList& f, std::mt19937& rng) {
        f[int(kDatum - 1)] = QStringLiteral("%1%2%3")
                                 .arg(rng() % 28 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(rng() % 12 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(1940 + rng() % 60);
    });
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetDialogDriver(std::make_unique<ScriptedDialogDriver>());
    const long n = qEnvironmentVariableIsSet("VELINOR_BENCH_RECORDS") ? qEnvironmentVariable("VELINOR_BENCH_RECORDS").toLong() : 1000000;
    QTemporaryDir tmp;
    std::printf("records: %ld\n", n);
    const QString path = tmp.path() + QStringLiteral("/Adressen");
    clsTLDBPtr gebaut = Build(tmp.path(), n);
    const long index = 1;
    long hits = 0;

    // ---- the selection from Start to the filled list
    auto args = std::make_shared<ArgDict>();
    args->Set(QStringLiteral("DB"), path);
    args->Set(QStringLiteral("Caption"), QStringLiteral("Adressen"));
    auto* c = new TLDatenbanken();
    if (c->GoNew(30010, args) != -1) return 1;
    c->frmGrid_Command(9);
    const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
    if (!sel) return 1;
    sel->SetText(kOrt, QStringLiteral("berlin"));
    sel->SetText(kDatum, QStringLiteral("<01011945"));
    QPushButton* start = sel->Window()->cmdButton(0);
    start->setFocus();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    start->click();
    const double selektion = Seconds(t);
    if (frmList* l = TLDatenbankenPruefung(*c).frmSelektierte()) hits = l->GridRows();

    // ---- one query with the same tests, in the same index order, reading the same columns
    sqlite3* db = SqliteStorage::Handle(gebaut->Storage());
    const clsControlPtr m = gebaut->Maske();
    std::string cols = "nr";
    for (long i = 1; i <= m->Count(); ++i) cols += ", f" + std::to_string(i);
    const std::string sql = "SELECT " + cols + " FROM records WHERE instr(upper(f" + std::to_string(kOrt) +
                            "), 'BERLIN') > 0 AND f" + std::to_string(kDatum) + " <> '' AND substr(f" + std::to_string(kDatum) +
                            ", 5, 4) || substr(f" + std::to_string(kDatum) + ", 3, 2) || substr(f" + std::to_string(kDatum) +
                            ", 1, 2) < '19450101' ORDER BY k" + std::to_string(index) + ", nr";
    QElapsedTimer q;
    q.start();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    long rows = 0;
    std::vector<QStringList> gelesen;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList r;
        for (int k = 0; k <= m->Count(); ++k)
            r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, k)));
        gelesen.push_back(std::move(r));
        ++rows;
    }
    sqlite3_finalize(st);
    const double abfrage = Seconds(q);

    std::printf("selection hits: %ld (query: %ld)\n", hits, rows);
    std::printf("selection: %.3f s\n", selektion);
    std::printf("selection baseline: %.3f s\n", abfrage);
    std::printf("selection ratio: %.3f\n", abfrage > 0 ? selektion / abfrage : 0.0);
    std::fflush(stdout);
    std::_Exit(hits == rows ? 0 : 1);
}
