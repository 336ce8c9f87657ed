// Hostile values put into a database by the import roads (a CSV file through the wizard, then
// that database through the wizard's database source), by keys typed into the grid's cells and
// by keys typed into the record mask (saved with F10) and into the field change wizard of the
// selected records ("Inhalt ändern"), and read back on the exit roads: the
// record mask opened again, the
// SQLite file itself, the grid's cells, the letter variables, the selection criteria, the
// transfer file and workbook, and the printed list read back from its PDF. Every
// stored form is the field's storage form, every shown form its display form; the forms in the
// table are written by hand.
#include "../lists/XlsxLeser.h"
#include "DatenbankMaskeSupport.h"
#include "TestEnv.h"
#include "TypeLetters.h"
#include "databases/DatenbankenTestSupport.h"
#include "databases/Selektionskriterium.h"
#include "databases/TLDatenbanken.h"
#include "databases/UebergabeDatei.h"
#include "letter/frmBriefVars.h"
#include "letter/frmDruckDialog.h"
#include "lists/CsvDatei.h"
#include "lists/clsTLImport.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/DatenGridModel.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/print/PrintRenderer.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>
#include <QComboBox>
#include <QFile>
#include <QStringConverter>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <cstring>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// The target's fields: number, caption with field name, flags, length, type.
struct Feld {
    const char* caption;
    long flags, laenge, typ;
};
constexpr Feld kFelder[] = {
    {"&Nr @@7NR", 0, 4, 1},         {"Name @@7NAME", 0, 10, 1},    {"Bank @@7BANK", 1, 10, 1}, {"Datum @@7DATUM", 0, 8, 7},
    {"Betrag @@7BETRAG", 2, 12, 5}, {"Anzahl @@7ANZAHL", 0, 6, 4}, {"Vermerke @@7VERMERKE", 0, 60, 22},
};
constexpr long kName = 2, kBank = 3, kDatum = 4, kBetrag = 5, kAnzahl = 6, kVermerke = 7;

// One value: the field it goes into, the text from outside, the stored form (nullptr: the row
// is refused) and the shown form; last what typing it into the grid's cell stores (keys beyond
// the field's length are not taken, a refused value leaves the cell empty; nullptr: a field the
// grid does not edit); then the value's workbook cell and its printed form.
struct Fall {
    long feld;
    const char* eingabe;
    const char* gespeichert;
    const char* angezeigt;
    const char* getippt;
    // The workbook cell of the stored value: a date as its serial (the text before 1900), a
    // decimal as the number, text as it is (the cut text where the typed value was cut, line
    // breaks as the cell's line feeds).
    const char* mappe;
    // The value in the printed list (amounts in the amount format; pdftotext drops a leading
    // blank); nullptr: not looked for (empty, or a column the list leaves out).
    const char* gedruckt;
};
const Fall kFaelle[] = {
    {kDatum, "01.01.1890", "01011890", "01.01.1890", "01011890", "01.01.1890", "01.01.1890"},
    {kDatum, "15.03.1945", "15031945", "15.03.1945", "15031945", "16511", "15.03.1945"},
    {kDatum, "31.12.2049", "31122049", "31.12.2049", "31122049", "54788", "31.12.2049"},
    {kDatum, "1945", nullptr, nullptr, "", nullptr, nullptr},
    {kDatum, "", "", "", "", "", nullptr},
    {kBetrag, "1.234,56", "1234.56", "1234,56", "1234.56", "1234.56", "1.234,56"},
    {kBetrag, "1.500", "1500.00", "1500,00", "1500.00", "1500", "1.500,00"},
    {kBetrag, "-0,01", "-0.01", "-0,01", "-0.01", "-0.01", "-0,01"},
    {kAnzahl, "5,0", "5", "5", "5", "5", "5"},
    {kName, "Zehn Buchs", "Zehn Buchs", "Zehn Buchs", "Zehn Buchs", "Zehn Buchs", "Zehn Buchs"},
    {kName, "Elf Zeichen", nullptr, nullptr, "Elf Zeiche", "Elf Zeiche", "Elf Zeiche"},
    {kName, "Straße", "Straße", "Straße", "Straße", "Straße", "Straße"},
    {kBank, "Großbank", "GROßBANK", "GROßBANK", "GROßBANK", "GROßBANK", "GROßBANK"},
    {kName, "Łukasz", "Łukasz", "Łukasz", "Łukasz", "Łukasz", "Łukasz"},
    {kBank, "łódź", "ŁÓDŹ", "ŁÓDŹ", "ŁÓDŹ", "ŁÓDŹ", "ŁÓDŹ"},
    {kName, " Leer", " Leer", " Leer", " Leer", " Leer", "Leer"},
    {kVermerke, "Zeile 1\r\nZeile 2\r\nZeile 3", "Zeile 1\r\nZeile 2\r\nZeile 3", nullptr, nullptr, "Zeile 1\nZeile 2\nZeile 3", nullptr},
    // A fraction beyond what a double holds is still a fraction; a minus before zeros is none.
    {kAnzahl, "99999999999999999,5", nullptr, nullptr, "999999", "999999", "999999"},
    {kAnzahl, "-00", "00", "00", "00", "00", "00"},
};

QString Nr(size_t i) { return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')); }

QString Ziel(const QString& folder, const char* name) {
    TldDefinition def;
    int zeile = 0;
    for (const Feld& f : kFelder) {
        TldField t;
        t.Zeile = ++zeile;
        t.Spalte = 2;
        t.Flags = f.flags;
        t.Laenge = f.laenge;
        t.Typ = f.typ;
        ControlTld::SplitItems(QString::fromUtf8(f.caption), t);
        def.Felder << t;
    }
    def.MaxSaetze = 1000;
    TldIndex ix;
    ix.Felder = {1, 0, 0};
    def.Indexe << ix;
    return TestDb::MakeDb(folder, QString::fromLatin1(name), def, {});
}

// Field n of every record on the database's SQLite file, by number ("01" ...), read through a
// connection of its own.
std::map<QString, QString> Gespeichert(const QString& db, long n) {
    std::map<QString, QString> out;
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(db + ".DBD/Daten.sqlite").constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const QByteArray sql = QStringLiteral("SELECT f1, f%1 FROM records").arg(n).toUtf8();
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(
                  h, sql.constData(),
                  [](void* p, int, char** v, char**) {
                      (*static_cast<std::map<QString, QString>*>(p))[QString::fromUtf8(v[0] ? v[0] : "")] =
                          QString::fromUtf8(v[1] ? v[1] : "");
                      return 0;
                  },
                  &out, &err),
              SQLITE_OK)
        << sql.constData() << ": " << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
    return out;
}

QComboBox* Combo(frmTLAssistent* w, long element) { return qobject_cast<QComboBox*>(w->Data(element)->Control.data()); }

QStringList MsgBoxes() {
    QStringList out;
    for (const auto& s : TestEnv::Dialogs().ShownDialogs())
        if (s.kind == u"MsgBox") out << s.text;
    return out;
}

// Runs the import wizard into ziel from quelle (1 a CSV file, 2 a database folder), every source
// column assigned to the target field of its position.
void Importieren(const QString& ziel, long quelle, const QString& pfad) {
    clsTLDBPtr db = DatenbankenTest::Open(ziel);
    TestEnv::Dialogs() << quelle;
    frmTLAssistent* w = clsTLImport::Starten(db);
    ASSERT_TRUE(w);
    TestEnv::Dialogs() << pfad;
    qobject_cast<QPushButton*>(w->Data(2)->Control.data())->click();
    if (quelle == 2) TestEnv::Dialogs() << 1;  // the notice about the fields matched by name
    w->MainButton(1)->click();
    ASSERT_EQ(w->PageNr(), 2);
    for (long k = 0; k < long(std::size(kFelder)); ++k) {
        ASSERT_TRUE(Combo(w, 2 * k + 4)) << k;
        Combo(w, 2 * k + 4)->setCurrentIndex(int(k) + 1);
    }
    if (quelle == 1) TestEnv::Dialogs() << 1;  // the refused rows
    w->MainButton(1)->click();
    ASSERT_EQ(w->PageNr(), 3);
    w->Schliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u) << "import " << quelle;
}

// One record per row of the table, holding its number alone, for the roads that type the values.
void Nummern(const QString& pfad) {
    clsTLDBPtr db = DatenbankenTest::Open(pfad);
    for (size_t i = 0; i < std::size(kFaelle); ++i) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, Nr(i));
        r->Speichern();
    }
}

// Types every value of the table into its row's cell of the grid, rows made beforehand with
// their numbers alone.
void Tippen(const QString& pfad) {
    Nummern(pfad);
    clsTLDBPtr db = DatenbankenTest::Open(pfad);
    db->SetIndex(1);
    QWidget fenster;
    auto* grid = new DatenGrid(&fenster);
    fenster.resize(800, 600);
    grid->resize(800, 600);
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
    grid->SetDatabase(db);
    QTableView* v = grid->View();
    for (size_t i = 0; i < std::size(kFaelle); ++i) {
        const Fall& f = kFaelle[i];
        if (!f.getippt) continue;
        SCOPED_TRACE(f.eingabe);
        int spalte = -1;
        for (int c = 0; c < v->model()->columnCount(); ++c)
            if (v->model()->headerData(c, Qt::Horizontal).toString().startsWith(QString::fromUtf8(kFelder[f.feld - 1].caption).left(4)))
                spalte = c;
        ASSERT_GE(spalte, 0);
        const QModelIndex cell = v->model()->index(int(i), spalte);
        v->setCurrentIndex(cell);
        v->edit(cell);
        QApplication::processEvents();
        auto* editor = v->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        const bool abgelehnt = !f.gespeichert && !*f.getippt;
        if (abgelehnt) TestEnv::Dialogs() << 1;  // the message that refuses the value
        TestKeys::TypeLetters(editor, QString::fromUtf8(f.eingabe));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        if (abgelehnt) {
            // The refused text is not kept in the editor: the cell goes back to what is stored.
            if (auto* offen = v->viewport()->findChild<QLineEdit*>()) QTest::keyClick(offen, Qt::Key_Escape);
            QApplication::processEvents();
        }
    }
    // The refusal was told: its answer was taken.
    EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
    EXPECT_EQ(MsgBoxes().count(QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).")), 1);
}

// Every exit road of one database against the table; tasten: the values were typed.
void Pruefen(const QString& pfad, const char* weg, bool tasten = false) {
    SCOPED_TRACE(weg);
    std::map<long, std::map<QString, QString>> gespeichert;
    for (long n = 1; n <= long(std::size(kFelder)); ++n) gespeichert[n] = Gespeichert(pfad, n);

    clsTLDBPtr db = DatenbankenTest::Open(pfad, true);
    db->SetIndex(1);
    QWidget fenster;
    auto* grid = new DatenGrid(&fenster);
    fenster.resize(800, 600);
    grid->resize(800, 600);
    fenster.show();
    grid->SetDatabase(db);
    DatenGridModel* m = grid->Model();
    QObject daten;

    for (size_t i = 0; i < std::size(kFaelle); ++i) {
        const Fall& f = kFaelle[i];
        const QString nr = Nr(i);
        SCOPED_TRACE(QString::fromUtf8(f.eingabe).toStdString());
        const char* soll = tasten ? f.getippt : f.gespeichert;
        const char* angezeigt = tasten && f.getippt && f.gespeichert && std::strcmp(f.getippt, f.gespeichert) == 0 ? f.angezeigt
                                : tasten                                                                       ? f.getippt
                                                                                                              : f.angezeigt;
        if (tasten && !f.getippt) continue;
        if (!soll) {
            EXPECT_EQ(gespeichert[1].count(nr), 0u) << "refused row stored";
            continue;
        }
        ASSERT_EQ(gespeichert[1].count(nr), 1u) << "row missing";
        EXPECT_EQ(gespeichert[f.feld][nr], QString::fromUtf8(soll)) << "sqlite3";

        // The record and its grid row: the rows follow the index on the number.
        long zeile = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, 0)).toString() == nr) zeile = r;
        ASSERT_GE(zeile, 0);
        clsTLRecordPtr rec;
        for (long n = 1; n <= db->Anzahl() && !rec; ++n)
            if (const clsTLRecordPtr r = db->Record(n); r && r->Feld(1) == nr) rec = r;
        if (!angezeigt) continue;
        const QString gezeigt = QString::fromUtf8(angezeigt);
        int spalte = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString().startsWith(QString::fromUtf8(kFelder[f.feld - 1].caption).left(4))) spalte = c;
        ASSERT_GE(spalte, 0);
        EXPECT_EQ(m->data(m->index(int(zeile), spalte)).toString(), gezeigt) << "grid";

        // The letter variable of the record's field; an empty value leaves the variable as written.
        ASSERT_TRUE(rec);
        daten.setProperty("Record", QVariant::fromValue(rec));
        const QString variable = QStringLiteral("«Record.%1»").arg(db->Maske()->Item(f.feld)->Param(7));
        EXPECT_EQ(BriefVars::ReplaceVars(variable, QVariant::fromValue<QObject*>(&daten), false), gezeigt.isEmpty() ? variable : gezeigt)
            << "letter variable";

        // The shown form typed as an "equal" criterion finds the stored value.
        if (gezeigt.isEmpty()) continue;
        const TLIOPtr io = db->Maske()->Item(f.feld);
        QString kriterium = QStringLiteral("=") + gezeigt;
        const Selektionskriterium k = Selektionskriterium::Parse(kriterium, io->VarTyp(), io->Flags);
        EXPECT_TRUE(k.Gueltig()) << k.Fehler().toStdString();
        EXPECT_TRUE(k.Erfuellt(QString::fromUtf8(soll))) << "criterion";
    }

    // The transfer of every record, as a text file and as a workbook. In the text file texts and
    // dates are quoted, a date in its shown form, a number bare in its stored form.
    QList<UebergabeFeld> felder;
    for (long n = 1; n <= long(std::size(kFelder)); ++n) {
        const TLIOPtr io = db->Maske()->Item(n);
        felder << UebergabeFeld{io->Caption, io->Typ, io->Flags};
    }
    QList<QStringList> zeilen;
    for (long n = 1; n <= db->Anzahl(); ++n) {
        const clsTLRecordPtr r = db->Record(n);
        if (!r) continue;
        QStringList texte;
        for (long k = 1; k <= long(std::size(kFelder)); ++k) texte << r->Feld(k);
        zeilen << texte;
    }
    QString fehler;
    const QString doc = pfad + QStringLiteral(".DOC"), mappe = pfad + QStringLiteral(".xlsx");
    ASSERT_TRUE(UebergabeDatei::Schreiben(doc, UebergabeZiel::Word, felder, zeilen, QStringLiteral("Werte"), fehler)) << fehler.toStdString();
    ASSERT_TRUE(UebergabeDatei::Schreiben(mappe, UebergabeZiel::Excel, felder, zeilen, QStringLiteral("Werte"), fehler)) << fehler.toStdString();
    QFile datei(doc);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    // The Windows code page of the runtime's line writer (read here by the system's converter); a
    // letter outside it stands there as "?".
    const QString inhalt = QStringDecoder("windows-1252")(datei.readAll());
    auto imCodepage = [](const QString& text) {
        QString out;
        for (QChar c : text) {
            QStringEncoder enc("windows-1252");
            const QByteArray b = enc(QString(c));
            out += enc.hasError() || b == "\x1a" ? QLatin1Char('?') : c;
        }
        return out;
    };
    const XlsxMappe buch = XlsxLesen(mappe);
    ASSERT_TRUE(buch.ok);
    for (size_t i = 0; i < std::size(kFaelle); ++i) {
        const Fall& f = kFaelle[i];
        SCOPED_TRACE(QString::fromUtf8(f.eingabe).toStdString());
        const char* soll = tasten ? f.getippt : f.gespeichert;
        if (!soll) continue;
        const bool datum = f.feld == kDatum;
        const QString wert = datum ? QString::fromUtf8(f.angezeigt) : QString::fromUtf8(soll);
        QString zeile = QStringLiteral("\"") + Nr(i) + QStringLiteral("\"");
        const QString alsText = imCodepage(wert);
        for (long k = 2; k <= long(std::size(kFelder)); ++k) {
            const bool gequotet = k == kName || k == kBank || k == kDatum;
            const QString v = k == f.feld ? alsText : QString();
            zeile += QLatin1Char(';') + (gequotet || v.contains(QLatin1Char('\n')) ? QLatin1Char('"') + v + QLatin1Char('"') : v);
        }
        EXPECT_TRUE(inhalt.contains(QStringLiteral("\r\n") + zeile + QStringLiteral("\r\n"))) << "transfer file: " << zeile.toStdString();

        // Row of the record in the workbook: the rows follow the records after the header.
        long zeileNr = -1;
        for (qsizetype z = 0; z < zeilen.size(); ++z)
            if (zeilen[z].value(0) == Nr(i)) zeileNr = long(z) + 2;
        ASSERT_GT(zeileNr, 0);
        const QString ref = QString(QLatin1Char(char('A' + f.feld - 1))) + QString::number(zeileNr);
        const XlsxZelle zelle = buch.zellen.value(0).value(ref);
        const QString soll_ = QString::fromUtf8(f.mappe);
        // A whole-number field goes over as text, a decimal field as a number.
        const bool zahl = f.feld == kBetrag || (datum && zelle.zahl);
        if (zahl && !soll_.isEmpty()) {
            EXPECT_TRUE(zelle.zahl) << "workbook " << ref.toStdString();
            EXPECT_EQ(zelle.wert.toDouble(), soll_.toDouble()) << "workbook " << ref.toStdString();
        } else {
            EXPECT_EQ(zelle.wert, soll_) << "workbook " << ref.toStdString();
        }
    }
}

// The whole database printed as a list (grid command 3), its PDF read back by pdftotext: each
// record's line holds its value in the printed form.
void ListePruefen(const QString& pfad, const char* weg, bool tasten = false) {
    SCOPED_TRACE(weg);
    // Every column ten characters wide but the memo's, which the list leaves out.
    QFile viw(pfad + QStringLiteral(".DBD/standard.viw"));
    ASSERT_TRUE(viw.open(QIODevice::WriteOnly));
    viw.write("99,199,0,0,0,0\r\n4,10,10,10,12,6,0\r\n");
    viw.close();
    QPointer<TLDatenbanken> c = DatenbankenTest::Oeffne(DatenbankenTest::Args(pfad));
    ASSERT_TRUE(c);
    DruckTest::Recorder rec;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) { static_cast<frmDruckDialog&>(w).cmdButton[0]->click(); });
    c->frmGrid_Command(3);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(PrintRenderer::WritePdf(pdf, rec.Jobs().front()));
    const QString datei = pfad + QStringLiteral(".pdf");
    QFile out(datei);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf.data());
    out.close();
    DatenbankenTest::Schliesse(c);
    const QStringList zeilen = DruckTest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")}).split(QLatin1Char('\n'));
    for (size_t i = 0; i < std::size(kFaelle); ++i) {
        const Fall& f = kFaelle[i];
        SCOPED_TRACE(QString::fromUtf8(f.eingabe).toStdString());
        if (!(tasten ? f.getippt : f.gespeichert) || !f.gedruckt) continue;
        const QRegularExpression anfang(QStringLiteral("^\\s*") + Nr(i) + QStringLiteral("\\s"));
        QString zeile;
        for (const QString& z : zeilen)
            if (anfang.match(z).hasMatch()) zeile = z;
        EXPECT_TRUE(zeile.contains(QString::fromUtf8(f.gedruckt))) << "list print: " << zeile.toStdString();
    }
}

TEST(EinWertEineForm, ImportRoadsStoreTheFieldsFormsAndEveryExitShowsThem) {
    const QString folder = TestEnv::Folder("ein-wert");
    // The columns carry no field's name: each is assigned by hand.
    QString csv = QStringLiteral("x1;x2;x3;x4;x5;x6;x7\r\n");
    for (size_t i = 0; i < std::size(kFaelle); ++i) {
        QStringList werte(int(std::size(kFelder)));
        werte[0] = Nr(i);
        werte[kFaelle[i].feld - 1] = QString::fromUtf8(kFaelle[i].eingabe);
        for (qsizetype k = 0; k < werte.size(); ++k) {
            if (k) csv += QLatin1Char(';');
            CsvDatei::FeldAnhaengen(csv, werte[k], false);
        }
        csv += QStringLiteral("\r\n");
    }
    const QString datei = folder + QStringLiteral("/Werte.csv");
    {
        QFile out(datei);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(csv.toUtf8());
    }

    const QString ausDatei = Ziel(folder, "AusDatei");
    Importieren(ausDatei, 1, datei);
    // Each refused row is named with its line (the header is line 1) and field.
    const QStringList boxes = MsgBoxes();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().contains(QStringLiteral("Zeile 5, Datum: \"1945\""))) << boxes.last().toStdString();
    EXPECT_TRUE(boxes.last().contains(QStringLiteral("Zeile 12, Name: \"Elf Zeichen\""))) << boxes.last().toStdString();
    Pruefen(ausDatei, "CSV-Datei");
    ListePruefen(ausDatei, "CSV-Datei");

    const QString ausDb = Ziel(folder, "AusDb");
    Importieren(ausDb, 2, ausDatei + QStringLiteral(".DBD"));
    Pruefen(ausDb, "TL-Datenbank");
    ListePruefen(ausDb, "TL-Datenbank");

    const QString getippt = Ziel(folder, "Getippt");
    Tippen(getippt);
    Pruefen(getippt, "Zellen", true);
    ListePruefen(getippt, "Zellen", true);
}

// The record mask of the main window: every value of the table typed into its record's mask
// and saved with F10, then each record's mask opened again.
class EinWertMaske : public MaskeTest::DatenbankFenster {};

// A refused date is told once: on F10, not again by the save, nor by the Escape that drops it.
TEST_F(EinWertMaske, KeysTypedInTheRecordMaskStoreTheFieldsFormAndTheMaskShowsItAgain) {
    const QString pfad = Ziel(TestEnv::Folder("ein-wert-maske"), "Maske");
    Nummern(pfad);
    frmDatengridMDI* grid = Oeffne(pfad, QStringLiteral("Werte"));
    ASSERT_TRUE(grid);
    for (size_t i = 0; i < std::size(kFaelle); ++i) {
        const Fall& f = kFaelle[i];
        if (!f.getippt) continue;
        SCOPED_TRACE(f.eingabe);
        Zeige(grid, int(i));
        frmIOM* w = Maske();
        ASSERT_TRUE(w);
        QLineEdit* e = w->IO(f.feld)->Entry();
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        TestKeys::TypeLetters(e, QString::fromUtf8(f.eingabe));
        const bool abgelehnt = !f.gespeichert && !*f.getippt;
        if (abgelehnt) TestEnv::Dialogs() << 1;  // the message that refuses the value
        Key(Qt::Key_F10);
        Settle();
        if (abgelehnt) {
            // The refused value keeps the mask open; Escape leaves the record as stored.
            if (Maske()) Key(Qt::Key_Escape);
            Settle();
            if (Maske()) Key(Qt::Key_Escape);
            Settle();
        }
        EXPECT_TRUE(Masks().isEmpty());
    }
    EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
    EXPECT_EQ(MsgBoxes().count(QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).")), 1);

    // Each record's mask opened again shows the shown form of what was typed.
    for (size_t i = 0; i < std::size(kFaelle); ++i) {
        const Fall& f = kFaelle[i];
        if (!f.getippt) continue;
        SCOPED_TRACE(f.eingabe);
        const char* gezeigt = f.gespeichert && std::strcmp(f.getippt, f.gespeichert) == 0 ? f.angezeigt : f.getippt;
        Zeige(grid, int(i));
        frmIOM* w = Maske();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->IO(f.feld)->Entry()->text(), QString::fromUtf8(gezeigt)) << "mask";
        Key(Qt::Key_Escape);
        Settle();
        EXPECT_TRUE(Masks().isEmpty());
    }
    grid->close();
    Settle();
    Pruefen(pfad, "Maske", true);
}

// The field change wizard of the selected records: each record chosen alone by its number, its
// value typed into the wizard's entry (the memo's lines into its text box) and written with
// Finish; a refused value keeps the page with its message and changes nothing.
TEST(EinWertEineForm, KeysTypedIntoTheFieldChangeWizardStoreTheFieldsForm) {
    const QString pfad = Ziel(TestEnv::Folder("ein-wert-aendern"), "Aendern");
    Nummern(pfad);
    QPointer<TLDatenbanken> c = DatenbankenTest::Oeffne(DatenbankenTest::Args(pfad));
    ASSERT_TRUE(c);
    for (size_t i = 0; i < std::size(kFaelle); ++i) {
        const Fall& f = kFaelle[i];
        const bool memo = f.feld == kVermerke;
        if (!f.getippt && !memo) continue;
        SCOPED_TRACE(f.eingabe);
        // The record alone in the selected list, through the selection mask.
        c->frmGrid_Command(9);
        const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
        ASSERT_TRUE(sel);
        sel->SetText(1, QStringLiteral("=") + Nr(i));
        QPushButton* start = sel->Window()->cmdButton(0);
        start->setFocus();
        QApplication::processEvents();
        start->click();
        frmList* l = TLDatenbankenPruefung(*c).frmSelektierte();
        ASSERT_TRUE(l);
        ASSERT_EQ(l->GridRows(), 1);

        l->cmdButtons(6)->click();
        frmTLAssistent* a = TLDatenbankenPruefung(*c).AssiFeldinhaltAendern();
        ASSERT_TRUE(a);
        // Every field of the table is offered, in its order.
        ASSERT_EQ(a->Data(1)->Items.toStringList().size(), qsizetype(std::size(kFelder)));
        qobject_cast<QListWidget*>(a->Ctrl(QStringLiteral("lstBox"), 1))->setCurrentRow(int(f.feld) - 1);
        a->MainButton(1)->click();
        ASSERT_EQ(a->PageNr(), 2);
        if (memo) {
            auto* box = qobject_cast<QTextEdit*>(a->Ctrl(QStringLiteral("txtField"), 2));
            ASSERT_TRUE(box);
            box->setFocus();
            const QStringList zeilen = QString::fromUtf8(f.eingabe).split(QStringLiteral("\r\n"));
            for (qsizetype z = 0; z < zeilen.size(); ++z) {
                if (z) QTest::keyClick(box, Qt::Key_Return);
                TestKeys::TypeLetters(box, zeilen[z]);
            }
        } else {
            auto* t = qobject_cast<TLText*>(a->Ctrl(QStringLiteral("TLText"), 2));
            ASSERT_TRUE(t);
            t->Entry()->setFocus();
            TestKeys::TypeLetters(t->Entry(), QString::fromUtf8(f.eingabe));
        }
        const bool abgelehnt = !memo && !f.gespeichert && !*f.getippt;
        if (!*f.eingabe) TestEnv::Dialogs() << MB::IdYes;  // the question before emptying
        if (abgelehnt) TestEnv::Dialogs() << MB::IdOK;     // the field's own refusal
        const size_t gezeigt = TestEnv::Dialogs().ShownDialogs().size();
        a->MainButton(1)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (abgelehnt) {
            // The page stays and the field says why, once; nothing is written.
            a = TLDatenbankenPruefung(*c).AssiFeldinhaltAendern();
            ASSERT_TRUE(a);
            EXPECT_EQ(a->PageNr(), 2);
            ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), gezeigt + 1);
            EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."));
            a->Schliessen();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_FALSE(TLDatenbankenPruefung(*c).AssiFeldinhaltAendern());
        if (memo) {
            EXPECT_EQ(Gespeichert(pfad, kVermerke)[Nr(i)], QString::fromUtf8(f.gespeichert)) << "memo";
        }
    }
    EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
    DatenbankenTest::Schliesse(c);
    Pruefen(pfad, "Inhalt ändern", true);
    ListePruefen(pfad, "Inhalt ändern", true);
}

}  // namespace
