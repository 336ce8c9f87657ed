// How the cost of work grows with its size: each operation timed at a size n and at 16n, and
// "<name> growth" the ratio of the two times (16 for work that grows linearly, 256 for work
// that grows with its square). Each time is the best of several runs, and a run repeats a short
// operation until it has taken a measurable time, so that timer noise and a busy machine's
// pauses do not make the ratio.
// - chain walk: the rows of a record's chain by position (Count, then Item(1) ... Item(Count));
// - chain scan: the chain walked through its index (clsIndex::Durchlaufen);
// - chain grid refresh: the chain's grid bound anew and standing on its last row, as after a
//   stored change, with one screen of rows shown;
// - chain search: the chain's grid searched for a text its first column does not hold (every
//   row compared);
// - chain row saved: on a chain grid window standing on the chain's last row, the row changed and
//   saved, until the grid has read the chain anew and painted ("chain row saved, grid follows"
//   prints the time on 10,000 rows, which is to stay within 0.2 s);
// - reactivate sparse: "Alle Datensätze reaktivieren" over a database of two records numbered 1
//   and 250,000, and 1 and 4,000,000: the work is the records', not the highest number's;
// - memo flow: a plain memo text flowed page by page through a print rectangle;
// - letter variables: the variables of a letter text replaced;
// - mark all deleted: every record of a database marked deleted in the order of the record
//   numbers, in slices, as the grid's "Alle Datensätze löschen" does.
#include "bench/BenchAdressen.h"
#include "letter/frmBriefVars.h"
#include "platform/controls/DatenGrid.h"
#include "platform/controls/DatenGridModel.h"
#include "platform/tlrtm.h"
#include "platform/tlrtm/db/GermanCollation.h"
#include "platform/tlrtm/db/clsIndex.h"
#include "platform/tlrtm/db/Scheibenlauf.h"
#include "platform/tlrtm/db/clsRecordSet.h"
#include "platform/tlrtm/db/clsTLRecord.h"
#include "platform/tlrtm/print/Druck.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The time of one run of f: the best of five runs, each repeating f until 20 ms have passed.
double Mal(const std::function<void()>& f) {
    double best = 1e12;
    for (int lauf = 0; lauf < 5; ++lauf) {
        QElapsedTimer t;
        t.start();
        long mal = 0;
        do {
            f();
            ++mal;
        } while (t.nsecsElapsed() < 20'000'000);
        best = std::min(best, BenchAdressen::Seconds(t) / double(mal));
    }
    return best;
}

void Wachstum(const char* name, long n, double klein, double gross) {
    std::printf("%s %ld: %.4f s\n", name, n, klein);
    std::printf("%s %ld: %.4f s\n", name, 16 * n, gross);
    std::printf("%s growth: %.2f\n", name, klein > 0 ? gross / klein : 0.0);
    std::fflush(stdout);
}

void Fehler(const char* was) {
    std::fprintf(stderr, "%s\n", was);
    std::exit(1);
}

// A record of a database with a chain field whose chain holds rows rows.
clsRecordSetPtr Kette(const QString& folder, long rows) {
    const QString dbd = folder + QStringLiteral("/Kette%1.DBD").arg(rows);
    QDir().mkpath(dbd);
    QFile f(dbd + QStringLiteral("/Control.tld"));
    if (!f.open(QIODevice::WriteOnly)) Fehler("no definition");
    f.write("TL1,2\r\n0,1,2,20,1,\"&Name\"\r\n0,2,2,40,38,\"&Besuche\"\r\n1, 2147483647, 1\r\n1, 0, 0\r\n");
    f.close();
    clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4));
    if (!db) Fehler("no database");
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Muster"));
    r->Speichern();
    QStringList a, b;
    for (long i = 1; i <= rows; ++i) {
        a << QStringLiteral("%1.01.2026").arg(i % 28 + 1);
        b << QStringLiteral("Besuch Nummer %1").arg(i);
    }
    r->Kette(2)->Schreiben({a, b});
    return db->Record(r->SatzNr())->Kette(2);
}

double KettenLauf(const clsRecordSetPtr& rs) {
    return Mal([&] {
        long laenge = 0;
        for (long i = 1; i <= rs->Count(); ++i) laenge += rs->Item(i)->Feld(2).size();
        if (laenge == 0) Fehler("chain walk: no rows");
    });
}

double KettenScan(const clsRecordSetPtr& rs) {
    return Mal([&] {
        clsIndexPtr ix = rs->IndexObj(0);
        long n = 0;
        QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr, QVariant&) { ++n; });
        QVariant z;
        ix->Durchlaufen(0, 0, 0, z, 0);
        if (n != rs->Count()) Fehler("chain scan: rows missed");
    });
}

double KettenGrid(const clsRecordSetPtr& rs) {
    DatenGridModel model;
    model.Bind(rs, 0, nullptr);
    const long letzte = rs->SatzNrAt(rs->Count());
    return Mal([&] {
        // A stored change moves the database's change count: the rows are read again.
        rs->DatenBank()->Storage().NotifyChange(0);
        model.Reload();
        const int row = model.RowOf(letzte);
        if (row != model.rowCount() - 1) Fehler("chain grid: last row not found");
        for (int r = std::max(0, row - 20); r <= row; ++r)
            for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c), Qt::DisplayRole);
    });
}

double KettenSuche(const clsRecordSetPtr& rs) {
    DatenGridModel model;
    model.Bind(rs, 0, nullptr);
    return Mal([&] {
        if (model.Suchen(QStringLiteral("Nicht vorhanden")) != -1) Fehler("chain search: found what is not there");
    });
}

// A chain row saved while a chain grid window stands on the chain's last row: the time until the
// grid has read the chain anew, found its row again and painted.
double KettenZeileGespeichert(const clsRecordSetPtr& rs) {
    DatenGrid grid;
    grid.resize(900, 700);
    grid.show();
    grid.SetRecordSet(rs);
    const long count = rs->Count();
    if (!grid.GeheZuZeile(int(count - 1))) Fehler("chain row saved: no last row");
    QApplication::processEvents();
    bool gefolgt = false;
    // The grid reads anew by resetting its model; it finds its row in the same turn.
    QObject::connect(grid.Model(), &QAbstractItemModel::modelReset, [&] { gefolgt = true; });
    long mal = 0;
    return Mal([&] {
        const clsTLRecordPtr row = rs->Item(count);
        row->SetFeld(2, QStringLiteral("Besuch geändert %1").arg(++mal));
        gefolgt = false;
        row->Speichern();
        // The grid follows once the event loop turns; the run waits for it.
        while (!gefolgt) QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (grid.Result() != rs->SatzNrAt(count)) Fehler("chain row saved: the grid left the row");
        grid.View()->viewport()->repaint();
    });
}

// The grid's flag run: walks the records in the order of their numbers with the walk's selection z
// and sets each record's deleted mark, in the slices of a long write run; how many records it
// marked.
long Flaggen(const clsTLDBPtr& db, bool geloescht, QVariant z) {
    clsRecordSetPtr rs = db->RecordSet();
    clsIndexPtr ix = rs->IndexObj(0);
    Scheibenlauf lauf(db);
    long n = 0;
    QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr rec, QVariant&) {
        lauf.Beginnen();
        rec->SetGeloescht(geloescht);
        lauf.Erledigt();
        ++n;
    });
    ix->Durchlaufen(0, 0, -1, z, 0);
    lauf.Speichern();
    return n;
}

// "Alle Datensätze reaktivieren" over a database of two records, numbered 1 and hoechste.
double Reaktivieren(const QString& folder, long hoechste) {
    const QString name = QStringLiteral("Luecke%1").arg(hoechste);
    BenchAdressen::Build(folder, name, 2).reset();
    sqlite3* h = nullptr;
    const QByteArray file = QFile::encodeName(folder + QLatin1Char('/') + name + QStringLiteral(".DBD/Daten.sqlite"));
    if (sqlite3_open(file.constData(), &h) != SQLITE_OK || !GermanCollation::Register(h)) Fehler("reactivate: no file");
    BenchAdressen::Exec(h, QStringLiteral("UPDATE records SET nr = %1 WHERE nr = 2").arg(hoechste).toUtf8().constData());
    sqlite3_close(h);
    clsTLDBPtr db = Common().OpenDatabase(folder + QLatin1Char('/') + name);
    if (!db || db->Anzahl() != hoechste) Fehler("reactivate: numbering not taken");
    for (long nr : {1L, hoechste}) db->Record(nr)->SetGeloescht(true);
    return Mal([&] {
        if (Flaggen(db, false, QVariant(true)) != 2) Fehler("reactivate: records missed");
        // Marked again for the next run, outside the grid's walk.
        for (long nr : {1L, hoechste}) db->Record(nr)->SetGeloescht(true);
    });
}

QString Memo(long zeilen) {
    QString t;
    for (long i = 1; i <= zeilen; ++i)
        t += QStringLiteral("Zeile %1 eines langen Vermerks mit etwas Text, der sich über die Breite zieht.\r\n").arg(i);
    return t;
}

double MemoFluss(const QString& text) {
    return Mal([&] {
        Druck d;
        int start = 0;
        long seiten = 0;
        while (start >= 0) {
            start = d.TextBlock(text, 1152, 1440, 9000, 14000, start, false);
            ++seiten;
        }
        if (seiten < 2) Fehler("memo flow: one page");
    });
}

QString Brief(long variablen) {
    QString t;
    for (long i = 1; i <= variablen; ++i)
        t += QStringLiteral("Am «D» kostet es %1 «C», im Jahr «Y» nichts «Unbekannt» mehr. ").arg(i);
    return t;
}

double Variablen(const QString& text) {
    return Mal([&] {
        if (BriefVars::ReplaceVars(text, QVariant(), false).size() < text.size() / 2) Fehler("variables: text lost");
    });
}

double AlleLoeschen(const QString& folder, long saetze) {
    const clsTLDBPtr db = BenchAdressen::Build(folder, QStringLiteral("Loeschen%1").arg(saetze), saetze);
    return Mal([&] {
        if (Flaggen(db, true, QVariant()) != saetze) Fehler("mark all deleted: records missed");
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) Fehler("no folder");
    constexpr long n = 1000;
    const clsRecordSetPtr klein = Kette(dir.path(), n), gross = Kette(dir.path(), 16 * n);
    Wachstum("chain walk", n, KettenLauf(klein), KettenLauf(gross));
    Wachstum("chain scan", n, KettenScan(klein), KettenScan(gross));
    Wachstum("chain grid refresh", n, KettenGrid(klein), KettenGrid(gross));
    Wachstum("chain search", n, KettenSuche(klein), KettenSuche(gross));
    Wachstum("chain row saved", n, KettenZeileGespeichert(klein), KettenZeileGespeichert(gross));
    {
        const clsRecordSetPtr zehntausend = Kette(dir.path(), 10000);
        std::printf("chain row saved, grid follows 10000: %.4f s\n", KettenZeileGespeichert(zehntausend));
        std::fflush(stdout);
    }
    Wachstum("reactivate sparse", 250000, Reaktivieren(dir.path(), 250000), Reaktivieren(dir.path(), 16 * 250000));
    // 64 KB and 1 MB of memo text.
    MemoFluss(Memo(100));  // warms up the fonts
    Wachstum("memo flow", 800, MemoFluss(Memo(800)), MemoFluss(Memo(16 * 800)));
    // 1,300 and 21,000 variables.
    Wachstum("letter variables", 1300, Variablen(Brief(325)), Variablen(Brief(16 * 325)));
    Wachstum("mark all deleted", 2000, AlleLoeschen(dir.path(), 2000), AlleLoeschen(dir.path(), 16 * 2000));
    return 0;
}
