// The import and the transfer files against plain code doing the same work: 100,000 addresses
// (the built-in Adressen definition) are imported from a CSV file through the import wizard and,
// as the baseline, read with a plain split and stored with one prepared INSERT per row with its
// index keys, committed in the slices of the program's long runs; then the same rows are written
// as a database-program text file and as a workbook, against a plain loop writing them with QFile
// and with libxlsxwriter.
// VELINOR_BENCH_RECORDS sets another record count.
#include "bench/BenchAdressen.h"
#include "databases/UebergabeDatei.h"
#include "lists/CsvDatei.h"
#include "lists/clsTLImport.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/IndexKey.h"
#include "platform/storage/Scheibenlauf.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "wizard/frmTLAssistent.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

using BenchAdressen::Exec;
using BenchAdressen::MakeDatabase;
using BenchAdressen::Report;
using BenchAdressen::Seconds;

constexpr int kSpalten = 14;  // the fields a CSV file can fill: up to the memo field

const char* const Vornamen[] = {"Anna", "Jürgen", "Özlem", "Max", "Ute", "Bernd", "Sören", "Maria", "Klaus", "Lena"};
const char* const Namen[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weiß", "Meyer", "Wagner", "Becker", "Schulz"};
const char* const Strassen[] = {"Hauptstraße", "Gartenweg", "Am Bach", "Lindenallee", "Schulstraße"};
const char* const Orte[] = {"Berlin", "München", "Köln", "Düsseldorf", "Göttingen", "Lübeck", "Würzburg", "Essen"};

QStringList MakeRow(std::mt19937& rng, long i) {
    auto pick = [&](const auto& arr) { return QString::fromUtf8(arr[rng() % std::size(arr)]); };
    QStringList f;
    f << pick(Namen) + QStringLiteral(" %1").arg(rng() % 1000) << pick(Vornamen) << QString()
      << pick(Strassen) + QStringLiteral(" %1").arg(rng() % 200 + 1)
      << QStringLiteral("%1 ").arg(rng() % 90000 + 10000, 5, 10, QLatin1Char('0')) + pick(Orte)
      << QStringLiteral("0%1").arg(rng() % 100000000) << QString() << QString() << QStringLiteral("0171%1").arg(rng() % 10000000)
      << QStringLiteral("kunde%1@example.org").arg(i)
      << QStringLiteral("%1%2%3").arg(rng() % 28 + 1, 2, 10, QLatin1Char('0')).arg(rng() % 12 + 1, 2, 10, QLatin1Char('0')).arg(1940 + rng() % 60)
      << QStringLiteral("%1").arg(rng() % 100000000) << QStringLiteral("Sparkasse") << QStringLiteral("37050198");
    return f;
}

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// The import through its wizard: the file chosen on page 1, the proposed assignment of page 2.
double ImportThroughTheWizard(const clsTLDBPtr& db, const QString& csv, ScriptedDialogDriver& dialogs) {
    dialogs << 1;  // CSV-Datei
    frmTLAssistent* w = clsTLImport::Starten(db);
    if (!w) Fail("import: no wizard");
    QElapsedTimer t;
    t.start();
    dialogs << csv;
    qobject_cast<QPushButton*>(w->Data(2)->Control.data())->click();
    dialogs << 1;  // the notice about automatic assignments
    w->MainButton(1)->click();
    if (w->PageNr() != 2) Fail("import: page 2 not reached");
    w->MainButton(1)->click();
    const double s = Seconds(t);
    if (w->PageNr() != 3) Fail("import: page 3 not reached");
    w->Schliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return s;
}

// The same file read with a plain split and stored through one prepared statement.
double ImportPlain(const QString& dbPath, const QString& csv, const clsControlPtr& m) {
    std::shared_ptr<DbStorage> store = Common().OpenDatabase(dbPath)->StoragePtr();
    sqlite3* plain = SqliteStorage::Handle(*store);
    std::vector<std::vector<int>> ixFields;
    std::vector<std::vector<long>> ixTypes;
    for (long i = 1; i <= m->IndexAnzahl(); ++i) {
        std::vector<int> f;
        std::vector<long> ty;
        for (long p = 1; p <= 3; ++p)
            if (long k = m->IndexDef(i, p)) {
                f.push_back(static_cast<int>(k));
                ty.push_back(IndexKey::Art(m->Item(k)->Typ, m->Item(k)->Flags));
            }
        ixFields.push_back(f);
        ixTypes.push_back(ty);
    }
    std::string sql = "INSERT INTO records(geloescht";
    std::string vals = "VALUES(0";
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
    QElapsedTimer t;
    t.start();
    QFile f(csv);
    if (!f.open(QIODevice::ReadOnly)) Fail("plain import: no file");
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The same transactions as the program's long runs: a slice is committed once it holds
    // Scheibenlauf::kSaetze rows or has lasted Scheibenlauf::kMs.
    QElapsedTimer scheibe;
    long imOffenen = 0;
    Exec(plain, "BEGIN IMMEDIATE");
    scheibe.start();
    for (qsizetype l = 1; l < lines.size(); ++l) {
        const QStringList row = lines[l].split(u';');
        for (int k = 0; k < m->Count(); ++k) {
            const QByteArray u = row.value(k).toUtf8();
            sqlite3_bind_text(ins, k + 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        }
        for (std::size_t x = 0; x < ixFields.size(); ++x) {
            QStringList parts;
            for (int fld : ixFields[x]) parts << row.value(fld - 1);
            const QByteArray u = IndexKey::Build(parts, ixTypes[x]).toUtf8();
            sqlite3_bind_text(ins, static_cast<int>(m->Count() + x + 1), u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(ins);
        sqlite3_reset(ins);
        if (++imOffenen >= Scheibenlauf::kSaetze || scheibe.elapsed() >= Scheibenlauf::kMs) {
            Exec(plain, "COMMIT");
            Exec(plain, "BEGIN IMMEDIATE");
            imOffenen = 0;
            scheibe.restart();
        }
    }
    Exec(plain, "COMMIT");
    const double s = Seconds(t);
    sqlite3_finalize(ins);
    return s;
}

// The text file as a plain loop writes it: texts, phone numbers and dates (display form) in
// quotes.
double TextPlain(const QString& path, const QList<UebergabeFeld>& felder, const QList<QStringList>& zeilen) {
    QElapsedTimer t;
    t.start();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) Fail("plain text: cannot create");
    for (const QStringList& z : zeilen) {
        QString line;
        for (qsizetype k = 0; k < felder.size(); ++k) {
            if (k) line += u';';
            const long typ = felder[k].typ;
            const QString& v = z[k];
            if (typ == 7 && v.size() == 8) line += u'"' + v.left(2) + u'.' + v.mid(2, 2) + u'.' + v.mid(4) + u'"';
            else if (typ == 0 || typ == 1 || typ == 2 || typ == 7) line += u'"' + v + u'"';
            else line += v;
        }
        f.write(line.toUtf8() + "\r\n");
    }
    f.close();
    return Seconds(t);
}

// The workbook as a plain loop writes it with libxlsxwriter: dates as dates, numbers of
// number fields as numbers, the rest as strings.
double WorkbookPlain(const QString& path, const QList<UebergabeFeld>& felder, const QList<QStringList>& zeilen) {
    QElapsedTimer t;
    t.start();
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Adressen");
    lxw_format* datum = workbook_add_format(wb);
    format_set_num_format(datum, "m/d/yyyy");
    for (qsizetype k = 0; k < felder.size(); ++k)
        worksheet_write_string(ws, 0, lxw_col_t(k), felder[k].caption.toUtf8().constData(), nullptr);
    lxw_row_t r = 1;
    for (const QStringList& z : zeilen) {
        for (qsizetype k = 0; k < felder.size(); ++k) {
            const QString& v = z[k];
            if (v.isEmpty()) continue;
            if (felder[k].typ == 7 && v.size() == 8) {
                lxw_datetime d{v.mid(4, 4).toInt(), v.mid(2, 2).toInt(), v.left(2).toInt(), 0, 0, 0};
                worksheet_write_datetime(ws, r, lxw_col_t(k), &d, datum);
            } else {
                worksheet_write_string(ws, r, lxw_col_t(k), v.toUtf8().constData(), nullptr);
            }
        }
        ++r;
    }
    if (workbook_close(wb) != LXW_NO_ERROR) Fail("plain workbook: cannot store");
    return Seconds(t);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    qputenv("HOME", QFile::encodeName(tmp.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.path() + QStringLiteral("/data")));
    QApplication app(argc, argv);
    auto driver = std::make_unique<ScriptedDialogDriver>();
    ScriptedDialogDriver& dialogs = *driver;
    SetDialogDriver(std::move(driver));
    const long n = qEnvironmentVariableIsSet("VELINOR_BENCH_RECORDS") ? qEnvironmentVariable("VELINOR_BENCH_RECORDS").toLong() : 100000;
    std::printf("records: %ld\n", n);

    // The CSV file: the captions of the fields as column names, then the rows.
    const QString ourPath = MakeDatabase(tmp.path(), QStringLiteral("Adressen"));
    const QString plainPath = MakeDatabase(tmp.path(), QStringLiteral("Plain"));
    clsTLDBPtr db = Common().OpenDatabase(ourPath);
    const clsControlPtr m = db->Maske();
    QList<UebergabeFeld> felder;
    QStringList kopf;
    for (int i = 1; i <= kSpalten; ++i) {
        const TLIOPtr io = m->Item(i);
        felder << UebergabeFeld{io->Caption, io->Typ, io->Flags};
        kopf << Common().StripAccel(io->Caption.trimmed());
    }
    QList<QStringList> zeilen;
    const QString csv = tmp.path() + QStringLiteral("/Adressen.csv");
    {
        std::mt19937 rng(42);
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly)) Fail("cannot write the CSV file");
        f.write(kopf.join(u';').toUtf8() + "\r\n");
        for (long i = 1; i <= n; ++i) {
            zeilen << MakeRow(rng, i);
            f.write(zeilen.last().join(u';').toUtf8() + "\r\n");
        }
    }

    // The baseline runs before and after the import, each into a database of its own, and the
    // faster run counts: whichever runs first pays for the memory the process takes from the
    // system (the page cache of its database above all).
    const double vorher = ImportPlain(MakeDatabase(tmp.path(), QStringLiteral("Vorher")), csv, m);
    const double ours = ImportThroughTheWizard(db, csv, dialogs);
    if (db->Anzahl() != n) std::printf("import: %ld records instead of %ld\n", db->Anzahl(), n);
    else if (const clsTLRecordPtr r = db->Record(n); !r || r->Feld(1) != zeilen.last()[0] || r->Feld(14) != zeilen.last()[13])
        std::printf("import: the last record differs from its row\n");
    db.reset();
    const double nachher = ImportPlain(plainPath, csv, m);
    Report("import", ours, std::min(vorher, nachher), "s");

    QString fehler;
    QElapsedTimer t;
    t.start();
    if (!UebergabeDatei::Schreiben(tmp.path() + QStringLiteral("/Liste.TXT"), UebergabeZiel::Access, felder, zeilen,
                                   QStringLiteral("Adressen"), fehler))
        Fail("text file not written");
    const double text = Seconds(t);
    Report("export csv", text, TextPlain(tmp.path() + QStringLiteral("/Plain.TXT"), felder, zeilen), "s");

    t.start();
    if (!UebergabeDatei::Schreiben(tmp.path() + QStringLiteral("/Liste.xlsx"), UebergabeZiel::Excel, felder, zeilen,
                                   QStringLiteral("Adressen"), fehler))
        Fail("workbook not written");
    const double mappe = Seconds(t);
    Report("export xlsx", mappe, WorkbookPlain(tmp.path() + QStringLiteral("/Plain.xlsx"), felder, zeilen), "s");
    return 0;
}
