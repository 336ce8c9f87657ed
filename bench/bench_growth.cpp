// How the cost of work grows with its size: each operation timed at a size n and at 16n, and
// "<name> growth" the ratio of the two times (16 for work that grows linearly, 256 for work
// that grows with its square).
// - chain walk: the rows of a record's chain by position (Count, then Item(1) ... Item(Count));
// - chain scan: the chain walked through its index (clsIndex::Durchlaufen);
// - chain grid refresh: the chain's grid bound anew and standing on its last row, as after a
//   stored change, with one screen of rows shown;
// - memo flow: a plain memo text flowed page by page through a print rectangle;
// - letter variables: the variables of a letter text replaced;
// - mark all deleted: every record of a database marked deleted while its index is walked, in
//   slices, as the grid's "Alle Datensätze löschen" does.
#include "bench/BenchAdressen.h"
#include "letter/frmBriefVars.h"
#include "platform/controls/DatenGridModel.h"
#include "platform/tlrtm.h"
#include "platform/tlrtm/db/clsIndex.h"
#include "platform/tlrtm/db/Scheibenlauf.h"
#include "platform/tlrtm/db/clsRecordSet.h"
#include "platform/tlrtm/db/clsTLRecord.h"
#include "platform/tlrtm/print/Druck.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

double Mal(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return BenchAdressen::Seconds(t);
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
    // A stored change moves the database's change count: the rows are read again.
    rs->DatenBank()->Storage().NotifyChange(0);
    return Mal([&] {
        model.Reload();
        const int row = model.RowOf(letzte);
        if (row != model.rowCount() - 1) Fehler("chain grid: last row not found");
        for (int r = std::max(0, row - 20); r <= row; ++r)
            for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c), Qt::DisplayRole);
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
        clsRecordSetPtr rs = db->RecordSet();
        clsIndexPtr ix = rs->IndexObj(1);
        Scheibenlauf lauf(db);
        long n = 0;
        QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr rec, QVariant&) {
            lauf.Beginnen();
            rec->SetGeloescht(true);
            lauf.Erledigt();
            ++n;
        });
        QVariant z;
        ix->Durchlaufen(0, 0, -1, z, 0);
        lauf.Speichern();
        if (n != saetze) Fehler("mark all deleted: records missed");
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
    // 64 KB and 1 MB of memo text.
    MemoFluss(Memo(100));  // warms up the fonts
    Wachstum("memo flow", 800, MemoFluss(Memo(800)), MemoFluss(Memo(16 * 800)));
    // 1,300 and 21,000 variables.
    Wachstum("letter variables", 1300, Variablen(Brief(325)), Variablen(Brief(16 * 325)));
    Wachstum("mark all deleted", 2000, AlleLoeschen(dir.path(), 2000), AlleLoeschen(dir.path(), 16 * 2000));
    return 0;
}
