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
//   and 2, and 1 and 4,000,000: the work is the records', not the highest number's, so its
//   "ratio" is to stay near 1;
// - memo flow: a plain memo text flowed page by page through a print rectangle;
// - letter variables: the variables of a letter text replaced;
// - mark all deleted: every record of a database marked deleted in the order of the record
//   numbers, in slices, as the grid's "Alle Datensätze löschen" does;
// - mask print: a record with its chain printed through its mask's list print into a PDF file;
// - check-box dialog: the catalogue check-box dialog opened over a chain whose rows tick its
//   options, and closed with OK (the chain written back);
// - field change with failures: "Inhalt ändern" over a selection of 500 and 8,000 records of a
//   database of 8,000, in which every hundredth record is refused and the error reporter is
//   answered with "go on";
// - import sparse: the import from another database whose two records are numbered 1 and 2,
//   and 1 and 4,000,000, through the import wizard; its "ratio" is to stay near 1.
#include "bench/BenchAdressen.h"
#include "bench/TLDatenbankenPruefung.h"
#include "core/SubClass.h"
#include "databases/TLDatenbanken.h"
#include "letter/frmBriefVars.h"
#include "lists/clsTLImport.h"
#include "lists/frmCheckBox.h"
#include "lists/frmDatengridMDI.h"
#include "lists/frmList.h"
#include "masks/IOM.h"
#include "masks/frmIOM.h"
#include "platform/base/ArgDict.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/Scheibenlauf.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/DatenGridModel.h"
#include "platform/widgets/print/Druck.h"
#include "wizard/frmTLAssistent.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>


namespace {

// The dialogs of the program's roads, answered from the benchmark's queue.
ScriptedDialogDriver* dialoge = nullptr;

// The time of one run of f: the best of laeufe runs (five unless a long operation asks for
// fewer), each repeating f until 20 ms have passed.
double Mal(const std::function<void()>& f, int laeufe = 5) {
    double best = 1e12;
    for (int lauf = 0; lauf < laeufe; ++lauf) {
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

// Work that stays two records while their numbering spreads: the time with the records numbered
// 1 and 2 and with them numbered 1 and hoechste. A loop over the numbers shows as a ratio near
// hoechste / 2 (at n and 16n it would grow only 16 times and pass for linear), one over the
// records near 1.
void Luecken(const char* name, long hoechste, double dicht, double luecke) {
    std::printf("%s 2: %.4f s\n", name, dicht);
    std::printf("%s %ld: %.4f s\n", name, hoechste, luecke);
    std::printf("%s ratio: %.2f\n", name, dicht > 0 ? luecke / dicht : 0.0);
    std::fflush(stdout);
}

// VELINOR_BENCH_ONLY names the one figure to run (its name or a part of it), for profiling it
// alone; unset, every figure runs.
bool Laeuft(const char* name) {
    const QByteArray nur = qgetenv("VELINOR_BENCH_ONLY");
    return nur.isEmpty() || QByteArray(name).contains(nur);
}

void Fehler(const char* was) {
    std::fprintf(stderr, "%s\n", was);
    std::exit(1);
}

// A record of a database with a chain field whose chain holds rows rows.
clsTLRecordPtr KettenSatz(const QString& folder, long rows) {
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
    return db->Record(r->SatzNr());
}

clsRecordSetPtr Kette(const QString& folder, long rows) { return KettenSatz(folder, rows)->Kette(2); }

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
        rs->DatenBank()->Storage().AenderungMelden(0);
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

// A database of two address records, numbered 1 and hoechste; its path.
QString Luecke(const QString& folder, const QString& name, long hoechste) {
    BenchAdressen::Build(folder, name, 2).reset();
    sqlite3* h = nullptr;
    const QByteArray file = QFile::encodeName(folder + QLatin1Char('/') + name + QStringLiteral(".DBD/Daten.sqlite"));
    if (sqlite3_open(file.constData(), &h) != SQLITE_OK || !GermanCollation::Register(h)) Fehler("sparse: no file");
    BenchAdressen::Exec(h, QStringLiteral("UPDATE records SET nr = %1 WHERE nr = 2").arg(hoechste).toUtf8().constData());
    sqlite3_close(h);
    return folder + QLatin1Char('/') + name;
}

// "Alle Datensätze reaktivieren" over a database of two records, numbered 1 and hoechste.
double Reaktivieren(const QString& folder, long hoechste) {
    clsTLDBPtr db = Common().OpenDatabase(Luecke(folder, QStringLiteral("Luecke%1").arg(hoechste), hoechste));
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


// The list print of a record's mask with its chain, on the printer "PDF": from the print
// button's call to the written file.
double MaskenDruck(const clsTLRecordPtr& satz) {
    IOM iom;
    const QString caption = QStringLiteral("Besuche %1").arg(satz->Kette(2)->Count());
    iom.InitIOM(nullptr, caption, QStringLiteral("iomBesuche"), 0, true, false);
    iom.SetRecord(satz);
    iom.Show();
    QApplication::processEvents();
    const QString pdf = XdgPaths::DocumentsDir() + QLatin1Char('/') + caption + QStringLiteral(".pdf");
    const double t = Mal([&] {
        QFile::remove(pdf);
        dialoge->Push(QStringLiteral("PDF"));
        iom.DruckenNeu(false);
        if (QFileInfo(pdf).size() == 0) Fehler("mask print: no PDF written");
    }, 3);
    iom.Schliessen();
    return t;
}

// The catalogue "Katalog<n>" in folder whose record "FIRMA" holds the options "Option 1" to
// "Option n" in its chain; its path.
QString Katalog(const QString& folder, long n) {
    const QString dbd = folder + QStringLiteral("/Katalog%1.DBD").arg(n);
    QDir().mkpath(dbd);
    QFile f(dbd + QStringLiteral("/Control.tld"));
    if (!f.open(QIODevice::WriteOnly)) Fehler("check-box dialog: no catalogue definition");
    f.write("TL1,2\r\n0,1,1,20,1,\"&Schl\xfcssel\"\r\n0,2,1,20,38,\"&Optionen\"\r\n1, 1000, 1\r\n1, 0, 0\r\n");
    f.close();
    const QString path = dbd.chopped(4);
    clsTLDBPtr db = Common().OpenDatabase(path);
    if (!db) Fehler("check-box dialog: no catalogue");
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("FIRMA"));
    r->Speichern();
    QStringList optionen, werte;
    for (long i = 1; i <= n; ++i) {
        optionen << QStringLiteral("Option %1").arg(i);
        werte << QString();
    }
    r->Kette(2)->Schreiben({optionen, werte});
    return path;
}

// A main window whose MDI area holds the dialogs, at a common desktop's size.
class BereichFenster : public QWidget, public IMdiMainForm {
public:
    BereichFenster() : area(new QMdiArea(this)) {
        resize(1280, 1024);
        area->resize(size());
    }
    QMdiArea* MdiArea() override { return area; }
    void ChildActivate(QWidget*) override {}
    bool ChildDeactivate(QWidget*) override { return true; }
    QMdiArea* area;
};

// The check-box dialog over a record's chain of n rows, each ticking one of the catalogue's n
// options: opened in the main window's area and closed with OK, which writes the chain back.
double CheckBoxDialog(const QString& folder, long n) {
    const QString katalog = Katalog(folder, n);
    const QString dbd = folder + QStringLiteral("/Kunden%1.DBD").arg(n);
    QDir().mkpath(dbd);
    QFile f(dbd + QStringLiteral("/Control.tld"));
    if (!f.open(QIODevice::WriteOnly)) Fehler("check-box dialog: no definition");
    f.write(QStringLiteral("TL1,2\r\n0,1,1,20,1,\"&Name\"\r\n0,2,1,20,38,\"&Branchen@@51:%1:1:FIRMA:2:1:0\"\r\n1, 1000, 0\r\n")
                .arg(katalog)
                .toLatin1());
    f.close();
    clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4));
    if (!db) Fehler("check-box dialog: no database");
    clsTLRecordPtr satz = db->NeuerRecord();
    satz->SetFeld(1, QStringLiteral("Kunde"));
    satz->Speichern();
    QStringList texte, werte;
    for (long i = 1; i <= n; ++i) {
        texte << QStringLiteral("option %1").arg(i);
        werte << QString();
    }
    satz->Kette(2)->Schreiben({texte, werte});
    auto args = std::make_shared<ArgDict>();
    args->Set(QStringLiteral("Record"), QVariant::fromValue(db->Record(satz->SatzNr())));
    args->Set(QStringLiteral("Feld"), QStringLiteral("2"));
    BereichFenster haupt;
    SubClass::AttachForm(&haupt);
    haupt.show();
    const double t = Mal([&] {
        // Made, shown and deleted as the mask's button does: the events pass once the dialog
        // shows (the user sees it painted before pressing OK), and the dialog is deleted from the
        // event loop after its end.
        auto* d = new frmCheckBox();
        bool fertig = false;
        QObject::connect(d, &frmCheckBox::Fertig, [&] { fertig = true; });
        d->Go(1, args);
        if (!d->isVisible() || d->OuterWindow() == d) Fehler("check-box dialog: not shown in the area");
        QApplication::processEvents();
        long angekreuzt = 0;
        for (const QCheckBox* c : d->chkBox()) angekreuzt += c->isVisible() && c->isChecked();
        if (angekreuzt != n) Fehler("check-box dialog: options not ticked");
        d->cmdButtons(0)->click();
        if (!fertig || db->Record(satz->SatzNr())->Kette(2)->Count() != n) Fehler("check-box dialog: chain not written");
        d->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }, 3);
    SubClass::DetachForm(&haupt);
    return t;
}

// "Inhalt ändern" over a selection of the first n of a database's gesamt address records, every
// hundredth of which the file refuses to store: the error reporter is answered with "go on" each
// time, and the run ends with the other records changed and the list showing them. The database
// is as large for every n, so that the time is the run's and not that of a larger file.
double InhaltAendern(const QString& folder, long n, long gesamt) {
    const QString name = QStringLiteral("Aendern%1").arg(n);
    long satz = 0;
    BenchAdressen::Build(folder, name, gesamt, [&satz, n](QStringList& f, std::mt19937&) {
        if (++satz > n) f[1] = QStringLiteral("Andere");
    }).reset();
    const QString path = folder + QLatin1Char('/') + name;
    {
        sqlite3* h = nullptr;
        const QByteArray file = QFile::encodeName(path + QStringLiteral(".DBD/Daten.sqlite"));
        if (sqlite3_open(file.constData(), &h) != SQLITE_OK || !GermanCollation::Register(h)) Fehler("field change: no file");
        BenchAdressen::Exec(h, "CREATE TRIGGER verweigert BEFORE UPDATE ON records WHEN old.nr % 100 = 0 "
                               "BEGIN SELECT RAISE(FAIL, 'verweigert'); END");
        sqlite3_close(h);
    }
    const long fehler = n / 100;
    auto args = std::make_shared<ArgDict>();
    args->Set(QStringLiteral("DB"), path);
    args->Set(QStringLiteral("Caption"), name);
    QPointer<TLDatenbanken> c = new TLDatenbanken();
    if (c->GoNew(30010, args) != -1) Fehler("field change: no database window");
    // The first n records: they have the first name "Vorname".
    c->frmGrid_Command(9);
    const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
    if (!sel) Fehler("field change: no criteria mask");
    sel->SetText(2, QStringLiteral("=Vorname"));
    QPushButton* start = sel->Window()->cmdButton(0);
    start->setFocus();
    QApplication::processEvents();
    start->click();
    frmList* l = TLDatenbankenPruefung(*c).frmSelektierte();
    if (!l || l->GridRows() != n) Fehler("field change: not the first n records selected");
    long lauf = 0;
    long gemeldet = 0;
    const double t = Mal([&] {
        const QString inhalt = QStringLiteral("Zusatz %1").arg(++lauf);
        for (long k = 0; k < fehler; ++k)
            dialoge->Push(ScriptedDialogDriver::WindowAction([&gemeldet](QWidget& w) {
                ++gemeldet;
                w.findChild<QPushButton*>(QStringLiteral("cmdContinue1"))->click();
            }));
        gemeldet = 0;
        l->cmdButtons(6)->click();
        frmTLAssistent* a = TLDatenbankenPruefung(*c).AssiFeldinhaltAendern();
        if (!a) Fehler("field change: no wizard");
        auto* felder = qobject_cast<QListWidget*>(a->Ctrl(QStringLiteral("lstBox"), 1));
        if (!felder) Fehler("field change: no field list");
        felder->setCurrentRow(2);  // V003 Zusatz
        a->MainButton(1)->click();
        if (a->PageNr() != 2) Fehler("field change: page 2 not reached");
        a->SetText(2, inhalt);
        a->MainButton(1)->click();
        // The list follows the change once the event loop turns.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (gemeldet != fehler || dialoge->Pending() != 0) Fehler("field change: refusals not reported one by one");
        // A record that was not refused shows its new content in the list.
        const long zeile = l->RowKey(1).mid(1).toLong() % 100 != 0 ? 1 : 2;
        if (l->CellText(zeile, 3) != inhalt) Fehler("field change: the list does not show the change");
    }, 3);
    dialoge->Clear();
    if (c && c->frmGridWindow()) c->frmGridWindow()->cmdButton(0)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete c.data();
    return t;
}

// The import of a database of two records, numbered 1 and hoechste, into another through the
// import wizard: the choice, page 1 with the source folder, page 2 with the fields assigned by
// their names, the import and its report.
double ImportLuecke(const QString& folder, long hoechste) {
    const QString quelle = Luecke(folder, QStringLiteral("Quelle%1").arg(hoechste), hoechste);
    const clsTLDBPtr ziel = Common().OpenDatabase(BenchAdressen::MakeDatabase(folder, QStringLiteral("Ziel%1").arg(hoechste)));
    if (!ziel) Fehler("import sparse: no target");
    return Mal([&] {
        const long vorher = ziel->Anzahl();
        *dialoge << 2 << quelle + QStringLiteral(".DBD") << 1;  // a database; its folder; the note on automatic assignments
        frmTLAssistent* w = clsTLImport::Starten(ziel);
        if (!w) Fehler("import sparse: no wizard");
        qobject_cast<QPushButton*>(w->Data(2)->Control.data())->click();
        w->MainButton(1)->click();
        if (w->PageNr() != 2) Fehler("import sparse: page 2 not reached");
        w->MainButton(1)->click();
        if (w->PageNr() != 3 || w->Data(1)->Caption != QStringLiteral("Es wurden 2 Datensätze angelegt."))
            Fehler("import sparse: not two records imported");
        w->Schliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ziel->Anzahl() != vorher + 2 || dialoge->Pending() != 0) Fehler("import sparse: records or answers left");
        dialoge->Clear();
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (!dir.isValid()) Fehler("no folder");
    // The windows' places, the error reporter's log and the PDF files stay in the run's folder.
    const QString home = dir.path() + QStringLiteral("/home");
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"}) {
        const QString sub = home + QLatin1Char('/') + QString::fromLatin1(var);
        QDir().mkpath(sub);
        qputenv(var, QFile::encodeName(sub));
    }
    QApplication app(argc, argv);
    dialoge = new ScriptedDialogDriver();
    SetDialogDriver(std::unique_ptr<DialogDriver>(dialoge));
    constexpr long n = 1000;
    const clsRecordSetPtr klein = Kette(dir.path(), n), gross = Kette(dir.path(), 16 * n);
    if (Laeuft("chain walk")) Wachstum("chain walk", n, KettenLauf(klein), KettenLauf(gross));
    if (Laeuft("chain scan")) Wachstum("chain scan", n, KettenScan(klein), KettenScan(gross));
    if (Laeuft("chain grid refresh")) Wachstum("chain grid refresh", n, KettenGrid(klein), KettenGrid(gross));
    if (Laeuft("chain search")) Wachstum("chain search", n, KettenSuche(klein), KettenSuche(gross));
    if (Laeuft("chain row saved")) Wachstum("chain row saved", n, KettenZeileGespeichert(klein), KettenZeileGespeichert(gross));
    if (Laeuft("chain row saved")) {
        const clsRecordSetPtr zehntausend = Kette(dir.path(), 10000);
        std::printf("chain row saved, grid follows 10000: %.4f s\n", KettenZeileGespeichert(zehntausend));
        std::fflush(stdout);
    }
    if (Laeuft("reactivate sparse")) Luecken("reactivate sparse", 16 * 250000, Reaktivieren(dir.path(), 2), Reaktivieren(dir.path(), 16 * 250000));
    // 64 KB and 1 MB of memo text.
    MemoFluss(Memo(100));  // warms up the fonts
    if (Laeuft("memo flow")) Wachstum("memo flow", 800, MemoFluss(Memo(800)), MemoFluss(Memo(16 * 800)));
    // 1,300 and 21,000 variables.
    if (Laeuft("letter variables")) Wachstum("letter variables", 1300, Variablen(Brief(325)), Variablen(Brief(16 * 325)));
    if (Laeuft("mark all deleted")) Wachstum("mark all deleted", 2000, AlleLoeschen(dir.path(), 2000), AlleLoeschen(dir.path(), 16 * 2000));
    if (Laeuft("mask print")) {
        const long zeilen = 500;
        const clsTLRecordPtr kleinerSatz = KettenSatz(dir.path(), zeilen), grosserSatz = KettenSatz(dir.path(), 16 * zeilen);
        Wachstum("mask print", zeilen, MaskenDruck(kleinerSatz), MaskenDruck(grosserSatz));
    }
    if (Laeuft("check-box dialog")) Wachstum("check-box dialog", 250, CheckBoxDialog(dir.path(), 250), CheckBoxDialog(dir.path(), 16 * 250));
    if (Laeuft("field change with failures")) Wachstum("field change with failures", 500, InhaltAendern(dir.path(), 500, 16 * 500), InhaltAendern(dir.path(), 16 * 500, 16 * 500));
    if (Laeuft("import sparse")) Luecken("import sparse", 16 * 250000, ImportLuecke(dir.path(), 2), ImportLuecke(dir.path(), 16 * 250000));
    return 0;
}
