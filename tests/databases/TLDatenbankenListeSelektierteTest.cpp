// The rows of a selected-records list printed as a list, as the list print wizard's Finish
// prints them: header with the count, cells, running column totals at each page foot and at the
// end, memo texts below the lines; read from the recorded job, from its PDF and from CUPS.
#include "DatenbankenTestSupport.h"
#include "TLDatenbankenListenPruefung.h"
#include "letter/frmDruckDialog.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/print/PrintRenderer.h"

#include <QFile>
#include <QPushButton>

#include <cmath>

namespace {

using TestDb::MakeDb;
using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;

// The database path and the window caption travel as separate arguments. The memo tests depend on
// that, since there the caption, not the database's name, decides whether a memo is printed.
ArgDictPtr Fenster(const QString& path, const QString& caption) {
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("DB"), path);
    a->Set(QStringLiteral("Caption"), caption);
    return a;
}

// Two digits with a leading zero, so 7 becomes "07". Names up to 99 then have equal length, and a
// search for one never matches inside another, as "N1" would inside "N12".
QString Nr(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

// "Adressen" with name, place, amount and date fields; record i holds N<i> and betrag(i). Each
// database of a test needs a name of its own: on the database server one name is one database.
template <typename Betrag>
QString Adressen(const QString& ordner, int n, Betrag betrag, const QString& viw,
                 const QString& name = QStringLiteral("Adressen")) {
    // betrag is called with the one-based record number, so callers that index a list subtract 1.
    QList<QStringList> saetze;
    for (int i = 1; i <= n; ++i)
        saetze << QStringList{QStringLiteral("N") + Nr(i), QStringLiteral("Hamburg-Altona"), betrag(i),
                              QStringLiteral("31012024")};
    // Record types as the tests see them printed: 5 is an amount with two decimals and a column
    // total, 7 a date stored as ddmmyyyy and shown as dd.MM.yyyy.
    const QString db = MakeDb(TestEnv::Folder(ordner), name,
                              {QStringLiteral("&Name"), QStringLiteral("Ortschaft"), QStringLiteral("Betrag"),
                               QStringLiteral("Datum")},
                              {{1, 0, 0}}, saetze, 2147483647, {1, 1, 5, 7});
    // QFile creates no directories, so the view file can only be written after MakeDb has made the
    // database's .DBD folder. The callers open the window after this function has returned, when f
    // is closed and its content is on disk.
    QFile f(db + QStringLiteral(".DBD/standard.viw"));
    // EXPECT instead of ASSERT: a fatal assertion returns without a value, which a function
    // returning a QString does not allow.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The second line holds one width per field, in field order. A width of 0 hides the field, as
    // "10,14,0,10" does with the amount.
    f.write(QByteArrayLiteral("99,199,0,0,0,0\r\n") + viw.toLatin1() + QByteArrayLiteral("\r\n"));
    return db;
}

// Finds the first text operation that equals text as a whole, in drawing order, or null. The
// pointer leads into the page's own list, so it is valid only while the recorded job lives. Where
// one text occurs on several rows, the callers compare positions themselves.
const PrintOp* Text(const PrintPage& p, const QString& text) {
    for (const PrintOp& op : p.ops)
        if (op.kind == PrintOp::Kind::Text && op.text == text) return &op;
    return nullptr;
}
// Keeps drawing order, which the memo tests use to pair the blocks with their rows. The pointers
// lead into the page, as with Text.
std::vector<const PrintOp*> Alle(const PrintPage& p, PrintOp::Kind kind) {
    std::vector<const PrintOp*> ops;
    for (const PrintOp& op : p.ops)
        if (op.kind == kind) ops.push_back(&op);
    return ops;
}

// Recorded positions are in twips, 1440 to the inch, so the usual tolerance of 0.5 is half a twip
// and allows for rounding only.
double Mm(double mm) { return Units::MMToTwips(mm); }
// Column position at 10 characters per inch: column 42 lies at 42 * 144 = 6048 twips. It does not
// hold for the wide layout, which prints at 17 characters per inch; that test compares page size
// and text instead.
double Spalte(double c) { return c * 1440.0 / 10.0; }

// Renders a recorded job to a file, so that the text can also be read back as it appears on paper.
// WriteOnly truncates: a second call with the same name replaces the earlier file. out closes on
// return, before the callers read the file.
QString AlsPdf(const PrintJob& job, const QString& name) {
    const QString datei = TestEnv::Folder(QStringLiteral("pdf")) + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QFile out(datei);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    EXPECT_TRUE(PrintRenderer::WritePdf(out, job));
    return datei;
}
// Pages count from 1 here, while job.pages counts from 0. The one area of 900 by 900 serves
// upright and landscape pages alike.
QString Seite(const QString& pdf, int seite) { return DruckTest::TextIn(pdf, seite, 0, 0, 900, 900); }

// Keeps a window open for the length of a scope. A failed ASSERT leaves the test early, and the
// destructor still closes the window then.
struct OffenesFenster {
    // The QPointer becomes null when the controller is deleted, so the destructor does not close a
    // window that has already gone.
    QPointer<TLDatenbanken> c;
    explicit OffenesFenster(const QString& db, const QString& caption = QStringLiteral("Adressen"))
        : c(Oeffne(Fenster(db, caption))) {}
    ~OffenesFenster() {
        if (c) Schliesse(c);
    }
    // Dereferences c, so a test must check w.c first. Each call makes a new accessor; what one
    // sets, such as SetMemo, is still in force for the next, because it is kept outside the
    // accessor.
    TLDatenbankenListenPruefung p() const { return TLDatenbankenListenPruefung(*c); }
};

TEST(TLDatenbankenListeSelektierte, TwelveRowsShowTheCountAndEveryRow) {
    const QString db = Adressen(QStringLiteral("zwoelf"), 12, [](int) { return QStringLiteral("1234,5"); },
                                QStringLiteral("10,14,8,10"));
    OffenesFenster w(db);
    ASSERT_TRUE(w.c);
    // While rec lives, print jobs are collected in it and can be inspected. It has to exist before
    // Finish is called.
    DruckTest::Recorder rec;
    // Finish writes the formatted amounts back into these rows, so they are passed as a variable
    // and fetched anew for each print.
    auto zeilen = w.p().Zeilen();
    w.p().Finish(zeilen);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintJob& job = rec.Jobs().front();
    ASSERT_EQ(job.pages.size(), 1u);
    const PrintPage& p = job.pages[0];

    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // The recorded text has double spaces between its parts; the text read from the PDF further
    // down has single ones, hence the two spellings of the same header.
    const PrintOp* kopf = Text(p, QStringLiteral("Anzahl  12  ") + heute + QStringLiteral(" Seite  1"));
    ASSERT_TRUE(kopf);
    // The header is set flush right: its right edge is fixed at column 77, and its left edge moves
    // with the length of count and page number.
    EXPECT_NEAR(kopf->rect.right(), Spalte(77), 0.5);
    // The amount in the amount format, whole, ending at its column (33 + 8 + 1); the row keeps it.
    const PrintOp* betrag = Text(p, QStringLiteral("1.234,50"));
    ASSERT_TRUE(betrag);
    EXPECT_NEAR(betrag->rect.right(), Spalte(42), 0.5);
    EXPECT_NEAR(betrag->rect.top(), Mm(26), 0.5);
    // Row and field indexes start at 0 here, so [0][2] is the amount of the first row. The column
    // number given to Summe starts at 1, and the same field is 3 there.
    EXPECT_EQ(zeilen[0][2], QStringLiteral("1.234,50"));
    const PrintOp* datum = Text(p, QStringLiteral("31.01.2024"));
    ASSERT_TRUE(datum);
    EXPECT_NEAR(datum->rect.left(), Spalte(44), 0.5);

    const QString pdf = AlsPdf(job, QStringLiteral("zwoelf"));
    const QString text = Seite(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Anzahl 12 ") + heute + QStringLiteral(" Seite 1"))) << text.toStdString();
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("N%1 Hamburg-Altona 1.234,50 31.01.2024").arg(Nr(i))))
            << i << text.toStdString();
    // The grand total under the amount column at the page foot.
    const PrintOp* summe = Text(p, QStringLiteral("14.814,00"));
    ASSERT_TRUE(summe);
    EXPECT_NEAR(summe->rect.top(), Mm(265), 0.5);
    EXPECT_NEAR(summe->rect.right(), Spalte(42), 0.5);

    // A whole-database list printed afterwards in the same window shows no count.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction(
        [](QWidget& d) { static_cast<frmDruckDialog&>(d).cmdButton[0]->click(); });
    w.c->frmGrid_Command(3);
    ASSERT_EQ(rec.Jobs().size(), 2u);
    // Read from back(), since p still stands for the first job. Text compares the whole string, so
    // a header that begins with a count would not be found.
    const PrintPage& ganz = rec.Jobs().back().pages.at(0);
    EXPECT_TRUE(Text(ganz, heute + QStringLiteral(" Seite  1")));
    for (const PrintOp& op : ganz.ops) EXPECT_FALSE(op.text.contains(QStringLiteral("Anzahl")));
}

TEST(TLDatenbankenListeSelektierte, TotalsRunOverThePagesOfSeventyRows) {
    // Odd rows 2,50, even rows 1,25: rows 1-58 add up to 108,75, all 70 to 131,25.
    const QString db = Adressen(QStringLiteral("siebzig"), 70,
                                [](int i) { return i % 2 ? QStringLiteral("2,5") : QStringLiteral("1,25"); },
                                QStringLiteral("10,14,8,10"));
    OffenesFenster w(db);
    ASSERT_TRUE(w.c);
    DruckTest::Recorder rec;
    auto zeilen = w.p().Zeilen();
    w.p().Finish(zeilen);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintJob& job = rec.Jobs().front();
    // Lines start at 26 mm and follow every 4 mm: row 58 stands at 26 + 57 * 4 = 254 mm and is the
    // last on page 1, so 70 rows leave 12 for page 2.
    ASSERT_EQ(job.pages.size(), 2u);
    const PrintOp* n59 = Text(job.pages[1], QStringLiteral("N59"));
    ASSERT_TRUE(n59);
    EXPECT_NEAR(n59->rect.top(), Mm(26), 0.5);
    const struct {
        int seite;
        const char* summe;
    } fuesse[]{{0, "108,75"}, {1, "131,25"}};
    // The total runs on over the page break. Rows 59 to 70 alone add up to 22.50; page 2 has to
    // show 108.75 + 22.50 = 131.25.
    for (const auto& f : fuesse) {
        const PrintOp* op = Text(job.pages[static_cast<size_t>(f.seite)], QString::fromLatin1(f.summe));
        ASSERT_TRUE(op) << f.summe;
        EXPECT_NEAR(op->rect.top(), Mm(265), 0.5) << f.summe;
        EXPECT_NEAR(op->rect.right(), Spalte(42), 0.5) << f.summe;
    }
    const QString pdf = AlsPdf(job, QStringLiteral("siebzig"));
    const QString s1 = Seite(pdf, 1), s2 = Seite(pdf, 2);
    EXPECT_TRUE(s1.contains(QStringLiteral("N58 Hamburg-Altona 1,25"))) << s1.toStdString();
    EXPECT_TRUE(s1.contains(QStringLiteral("108,75"))) << s1.toStdString();
    EXPECT_FALSE(s1.contains(QStringLiteral("N59")));
    EXPECT_TRUE(s2.contains(QStringLiteral("Anzahl 70"))) << s2.toStdString();
    EXPECT_TRUE(s2.contains(QStringLiteral("131,25"))) << s2.toStdString();
    // The total carried over from page 1 is not printed a second time on page 2.
    EXPECT_FALSE(s2.contains(QStringLiteral("108,75"))) << s2.toStdString();
}

TEST(TLDatenbankenListeSelektierte, RunningTotalsAddExactlyAndZeroPrintsNothing) {
    // The amounts are stored with a decimal comma or a decimal point, and both have to be read.
    // The running totals have no thousands point ("1000,00"), the printed foot has one
    // ("1.000,00"). A zero amount prints as "0,00" in its cell, but a total of zero leaves the
    // foot empty.
    const struct {
        const char* name;
        QStringList betraege;
        QStringList laufend;  // the total after each row, two decimals
        QStringList zellen;   // the amounts as printed
        const char* fuss;     // the total at the foot; "" = nothing
    } faelle[]{
        {"10, 2.5, 0", {"10", "2.5", "0"}, {"10,00", "12,50", "12,50"}, {"10,00", "2,50", "0,00"}, "12,50"},
        {"cancelling", {"5", "-5"}, {"5,00", "0,00"}, {"5,00", "-5,00"}, ""},
        {"tenths", {"0,1", "0,1", "0,1"}, {"0,10", "0,20", "0,30"}, {"0,10", "0,10", "0,10"}, "0,30"},
        {"thousands", {"999,99", "0,01"}, {"999,99", "1000,00"}, {"999,99", "0,01"}, "1.000,00"},
    };
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QStringList betraege = f.betraege;
        // The counter goes up before its first use and gives each case its own folder and database
        // name, as the database server requires.
        ++n;
        const QString db = Adressen(QStringLiteral("summe%1").arg(n), static_cast<int>(betraege.size()),
                                    [&](int i) { return betraege.at(i - 1); }, QStringLiteral("10,14,8,10"),
                                    QStringLiteral("Summe%1").arg(n));
        OffenesFenster w(db);
        ASSERT_TRUE(w.c);
        DruckTest::Recorder rec;
        auto zeilen = w.p().Zeilen();
        QStringList laufend;
        // A named accessor, because the callback below captures it by reference and asks it for
        // totals while Finish is still running.
        TLDatenbankenListenPruefung p = w.p();
        // The callback runs once for each row, after the row's amount has been added: 10, 2.5 and
        // 0 give 10,00, then 12,50, then 12,50 again. A call too many, too few or too early
        // changes the list compared below.
        p.Finish(zeilen, [&](long) { laufend << p.Summe(3); });
        EXPECT_EQ(laufend, f.laufend);
        ASSERT_EQ(rec.Jobs().size(), 1u);
        const PrintPage& seite = rec.Jobs().front().pages.at(0);
        // Each amount is looked for at its own row, i * 4 mm below the first at 26 mm. Text alone
        // would not do: in the "tenths" case three rows show the same "0,10", and one of them
        // would satisfy the search for all three.
        for (qsizetype i = 0; i < f.zellen.size(); ++i) {
            const QString zelle = f.zellen.at(i);
            bool gefunden = false;
            for (const PrintOp& op : seite.ops)
                gefunden = gefunden || (op.text == zelle && std::abs(op.rect.top() - Mm(26 + 4 * double(i))) < 0.5);
            EXPECT_TRUE(gefunden) << zelle.toStdString();
        }
        // Collects every text at the foot's height, so a stray second total fails the comparison
        // as well, and the zero case can demand that nothing stands there.
        std::vector<QString> fuss;
        for (const PrintOp& op : seite.ops)
            if (op.kind == PrintOp::Kind::Text && std::abs(op.rect.top() - Mm(265)) < 0.5) fuss.push_back(op.text);
        // The first character of an empty string is the terminating zero, so this is false exactly
        // for the case that expects no total.
        if (*f.fuss)
            EXPECT_EQ(fuss, std::vector<QString>{QString::fromLatin1(f.fuss)});
        else
            EXPECT_TRUE(fuss.empty());
    }
}

TEST(TLDatenbankenListeSelektierte, HiddenAmountColumnAndWideLayout) {
    // A hidden amount field gets neither cell nor total.
    {
        // The third width is 0. Three rows of 7,50 would total 22,50; searching for "7,5" and
        // "22,5" finds these amounts with either number of decimals.
        const QString db = Adressen(QStringLiteral("versteckt"), 3, [](int) { return QStringLiteral("7,5"); },
                                    QStringLiteral("10,14,0,10"), QStringLiteral("Versteckt"));
        OffenesFenster w(db);
        ASSERT_TRUE(w.c);
        DruckTest::Recorder rec;
        auto zeilen = w.p().Zeilen();
        w.p().Finish(zeilen);
        ASSERT_EQ(rec.Jobs().size(), 1u);
        for (const PrintOp& op : rec.Jobs().front().pages.at(0).ops) {
            EXPECT_FALSE(op.text.contains(QStringLiteral("7,5"))) << op.text.toStdString();
            EXPECT_FALSE(op.text.contains(QStringLiteral("22,5"))) << op.text.toStdString();
        }
    }
    // 164 characters of columns print on landscape pages at 17 characters per inch.
    const QString db = Adressen(QStringLiteral("breit"), 12, [](int) { return QStringLiteral("3"); },
                                QStringLiteral("40,40,40,40"));
    OffenesFenster w(db);
    ASSERT_TRUE(w.c);
    DruckTest::Recorder rec;
    auto zeilen = w.p().Zeilen();
    w.p().Finish(zeilen);
    // The last column printed is the fourth, so the wide layout leaves no field out.
    EXPECT_EQ(w.p().LetzteSpalte(), 4);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const QString pdf = AlsPdf(rec.Jobs().front(), QStringLiteral("breit"));
    const QStringList groesse = DruckTest::PageSize(pdf).split(QStringLiteral(" x "));
    ASSERT_EQ(groesse.size(), 2);
    EXPECT_NEAR(groesse[0].toDouble(), 841.89, 1);  // A4 across
    EXPECT_NEAR(groesse[1].toDouble(), 595.28, 1);
    const QString text = Seite(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Anzahl 12"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("36,00"))) << text.toStdString();
}

// "Gruppen": name, memo and amount; the rows' memo texts as given.
QString Gruppen(const QString& ordner, const QStringList& memos, const QString& viw = QStringLiteral("10,5,8")) {
    // The number of memos sets the number of records. Each amount is 1, so a total at a page foot
    // tells how many rows have been printed up to there.
    QList<QStringList> saetze;
    for (int i = 1; i <= memos.size(); ++i)
        saetze << QStringList{QStringLiteral("G") + Nr(i), memos.at(i - 1), QStringLiteral("1")};
    // Type 22 is the memo field. An empty string in memos makes a record without a memo, which
    // prints neither label nor block.
    const QString db = MakeDb(TestEnv::Folder(ordner), QStringLiteral("Gruppen"),
                              {QStringLiteral("&Name"), QStringLiteral("Notiz"), QStringLiteral("Betrag")}, {{1, 0, 0}},
                              saetze, 2147483647, {1, 22, 5});
    QFile f(db + QStringLiteral(".DBD/standard.viw"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArrayLiteral("99,199,0,0,0,0\r\n") + viw.toLatin1() + QByteArrayLiteral("\r\n"));
    return db;
}

// No text of a page stands inside a memo block.
void KeineUeberdeckung(const PrintJob& job) {
    // Only texts are held against blocks, not blocks against each other. EXPECT keeps the loops
    // going, so that one run reports each collision with its page.
    for (size_t s = 0; s < job.pages.size(); ++s)
        for (const PrintOp* block : Alle(job.pages[s], PrintOp::Kind::RichText))
            for (const PrintOp* t : Alle(job.pages[s], PrintOp::Kind::Text))
                EXPECT_FALSE(block->rect.intersects(t->rect))
                    << "page " << s + 1 << ": " << t->text.toStdString() << " in the memo block";
}

TEST(TLDatenbankenListeSelektierte, MemoStandsBelowItsLineAndTheNextLineBelowIt) {
    const QString drei = QStringLiteral("Erste Zeile\r\nZweite Zeile\r\nDritte Zeile");
    const QString db = Gruppen(QStringLiteral("memo"), {QStringLiteral("Kurz"), QString(), drei, QString()});
    OffenesFenster w(db, QStringLiteral("Gruppen"));
    ASSERT_TRUE(w.c);
    DruckTest::Recorder rec;
    // Set before Finish, which reads it. The window's caption "Gruppen" is needed too: with a
    // caption such as "Adressen" the same setting prints no memo.
    w.p().SetMemo(true);
    auto zeilen = w.p().Zeilen();
    w.p().Finish(zeilen);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintJob& job = rec.Jobs().front();
    ASSERT_EQ(job.pages.size(), 1u);
    const PrintPage& p = job.pages[0];
    const std::vector<const PrintOp*> bloecke = Alle(p, PrintOp::Kind::RichText);
    // Four rows but two blocks: the empty memos of rows 2 and 4 take no space.
    ASSERT_EQ(bloecke.size(), 2u);
    std::vector<const PrintOp*> marken;
    for (const PrintOp& op : p.ops)
        if (op.text == QStringLiteral("(Memo)")) marken.push_back(&op);
    ASSERT_EQ(marken.size(), 2u);

    // "(Memo)" 8 mm below its line at column 5; the block from 2 mm above it, one inch from the
    // left; the next line 10 mm below the block's end (the label's 2, 4 after the block and the
    // line's own 4).
    const PrintOp* g1 = Text(p, QStringLiteral("G01"));
    const PrintOp* g2 = Text(p, QStringLiteral("G02"));
    const PrintOp* g3 = Text(p, QStringLiteral("G03"));
    const PrintOp* g4 = Text(p, QStringLiteral("G04"));
    // Checked together before the table below is built, because its loop dereferences each of
    // these pointers.
    ASSERT_TRUE(g1 && g2 && g3 && g4);
    // Labels and blocks are both in drawing order, so entry 0 belongs to G01 and entry 1 to G03.
    // For G01 at 26 mm the label stands at 34 mm and the block begins at 32 mm.
    const struct {
        const PrintOp* zeile;
        const PrintOp* marke;
        const PrintOp* block;
        const PrintOp* naechste;
        QString text;
    } memos[]{{g1, marken[0], bloecke[0], g2, QStringLiteral("Kurz")},
              {g3, marken[1], bloecke[1], g4, QStringLiteral("Erste Zeile\nZweite Zeile\nDritte Zeile")}};
    for (const auto& m : memos) {
        SCOPED_TRACE(m.text.toStdString());
        EXPECT_NEAR(m.marke->rect.top(), m.zeile->rect.top() + Mm(8), 0.5);
        EXPECT_NEAR(m.marke->rect.left(), Spalte(5), 0.5);
        // The memo was stored with CR LF line ends and is recorded with plain line feeds; trimmed
        // drops white space around the text, such as a closing line break.
        EXPECT_EQ(m.block->text.trimmed(), m.text);
        EXPECT_NEAR(m.block->rect.top(), m.marke->rect.top() - Mm(2), 1);
        EXPECT_NEAR(m.block->rect.left(), 1440, 0.5);
        // The tolerance is a whole millimetre here, because the block's lower edge comes from the
        // measured height of its text and not from the fixed row grid.
        EXPECT_NEAR(m.naechste->rect.top(), m.block->rect.bottom() + Mm(10), Mm(1));
    }
    // Without a memo the next line follows after 4 mm.
    EXPECT_NEAR(g3->rect.top(), g2->rect.top() + Mm(4), 0.5);
    KeineUeberdeckung(job);

    const QString text = Seite(AlsPdf(job, QStringLiteral("memo")), 1);
    for (const char* teil : {"(Memo)", "Erste Zeile", "Zweite Zeile", "Dritte Zeile"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(teil))) << teil << ": " << text.toStdString();
}

TEST(TLDatenbankenListeSelektierte, LongMemoContinuesBelowTheNextPagesHeader) {
    // Row 56 stands at row 246; its memo of 30 numbered lines passes the page foot.
    QStringList memos;
    for (int i = 1; i <= 60; ++i) memos << QString();
    // Index 55 is record 56, whose line stands at 26 + 55 * 4 = 246 mm. The lines are numbered so
    // that a lost, repeated or swapped one shows at the page break.
    memos[55] = DruckTest::NumberedWords(1, 30).join(QStringLiteral("\r\n"));
    memos[59] = QStringLiteral("Letzte");
    const QString db = Gruppen(QStringLiteral("lang"), memos);
    OffenesFenster w(db, QStringLiteral("Gruppen"));
    ASSERT_TRUE(w.c);
    DruckTest::Recorder rec;
    w.p().SetMemo(true);
    auto zeilen = w.p().Zeilen();
    w.p().Finish(zeilen);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintJob& job = rec.Jobs().front();
    ASSERT_EQ(job.pages.size(), 2u);
    KeineUeberdeckung(job);

    const PrintPage& p1 = job.pages[0];
    const PrintPage& p2 = job.pages[1];
    const PrintOp* g56 = Text(p1, QStringLiteral("G56"));
    ASSERT_TRUE(g56);
    EXPECT_NEAR(g56->rect.top(), Mm(246), 0.5);
    // Page 1: the memo starts below its line and the running total stands at the foot.
    const std::vector<const PrintOp*> b1 = Alle(p1, PrintOp::Kind::RichText);
    ASSERT_EQ(b1.size(), 1u);
    // 246 mm for the line, 8 mm down to the label and 2 mm back up to the block give 252 mm. The
    // block has to end above the total at 265 mm.
    EXPECT_NEAR(b1[0]->rect.top(), Mm(252), 1);
    EXPECT_LT(b1[0]->rect.bottom(), Mm(265));
    // Row 56 is already counted although its memo continues on the next page, and row 57 is not
    // yet.
    const PrintOp* fuss = Text(p1, QStringLiteral("56,00"));
    ASSERT_TRUE(fuss);
    EXPECT_NEAR(fuss->rect.top(), Mm(265), 0.5);
    // Page 2: the header, its label at the first line's row, the rest of the text, then row 57.
    const std::vector<const PrintOp*> b2 = Alle(p2, PrintOp::Kind::RichText);
    // The rest of the memo of row 56 comes first, the short memo of row 60 second.
    ASSERT_EQ(b2.size(), 2u);
    bool marke = false;
    for (const PrintOp& op : p2.ops)
        marke = marke || (op.text == QStringLiteral("(Memo)") && std::abs(op.rect.top() - Mm(26)) < 0.5);
    EXPECT_TRUE(marke);
    EXPECT_GT(b2[0]->rect.top(), 1320);  // below the header's rule at row 6
    const PrintOp* g57 = Text(p2, QStringLiteral("G57"));
    ASSERT_TRUE(g57);
    EXPECT_GT(g57->rect.top(), b2[0]->rect.bottom());
    EXPECT_TRUE(Text(p2, QStringLiteral("60,00")));

    // Every line of the memo reaches the paper once, in order.
    const QString pdf = AlsPdf(job, QStringLiteral("lang"));
    // Reads the words from the whole PDF, so both parts of the memo are joined in page order.
    // Departure gives an empty string when the two lists agree.
    const QStringList gelesen = DruckTest::Texts(DruckTest::NumberedWordsIn(pdf));
    EXPECT_EQ(DruckTest::Departure(gelesen, DruckTest::NumberedWords(1, 30)), std::string());
}

TEST(TLDatenbankenListeSelektierte, MemoOfAPagesLastLineStartsOnTheNextPage) {
    // Row 58 stands at row 254: its label would fall below the last row of the page.
    QStringList memos;
    for (int i = 1; i <= 59; ++i) memos << QString();
    // Index 57 is record 58, at 26 + 57 * 4 = 254 mm. Its label would stand at 262 mm, so label
    // and block move to the next page together while the line itself stays.
    memos[57] = QStringLiteral("Am Fuss");
    const QString db = Gruppen(QStringLiteral("fuss"), memos);
    OffenesFenster w(db, QStringLiteral("Gruppen"));
    ASSERT_TRUE(w.c);
    DruckTest::Recorder rec;
    w.p().SetMemo(true);
    auto zeilen = w.p().Zeilen();
    w.p().Finish(zeilen);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const PrintJob& job = rec.Jobs().front();
    ASSERT_EQ(job.pages.size(), 2u);
    KeineUeberdeckung(job);
    const PrintPage& p1 = job.pages[0];
    const PrintPage& p2 = job.pages[1];
    ASSERT_TRUE(Text(p1, QStringLiteral("G58")));
    EXPECT_FALSE(Text(p1, QStringLiteral("(Memo)")));
    EXPECT_TRUE(Alle(p1, PrintOp::Kind::RichText).empty());
    const PrintOp* fuss = Text(p1, QStringLiteral("58,00"));
    ASSERT_TRUE(fuss);
    EXPECT_NEAR(fuss->rect.top(), Mm(265), 0.5);
    const PrintOp* marke = Text(p2, QStringLiteral("(Memo)"));
    ASSERT_TRUE(marke);
    // At the top of a page the label takes the first line's row, 26 mm, instead of standing 8 mm
    // below its own line.
    EXPECT_NEAR(marke->rect.top(), Mm(26), 0.5);
    const std::vector<const PrintOp*> bloecke = Alle(p2, PrintOp::Kind::RichText);
    ASSERT_EQ(bloecke.size(), 1u);
    EXPECT_EQ(bloecke[0]->text.trimmed(), QStringLiteral("Am Fuss"));
    const PrintOp* g59 = Text(p2, QStringLiteral("G59"));
    ASSERT_TRUE(g59);
    EXPECT_GT(g59->rect.top(), bloecke[0]->rect.bottom());
}

TEST(TLDatenbankenListeSelektierte, MemoTextsOnlyForTheNamedDatabases) {
    // memoNr is the entry chosen for a database with two memos: entry 1 prints none and entry 3
    // the second memo, so the entry number is one above the memo's. "Gruppen" and "KATEGORIEN"
    // print their only memo with 0, in mixed case and in capitals.
    const struct {
        const char* caption;
        long memoNr;
        bool zweiMemos;
        const char* gedruckt;  // "" = no memo printed
    } faelle[]{
        {"Gruppen", 0, false, "Notiz eins"},
        {"KATEGORIEN", 0, false, "Notiz eins"},
        {"Adressen", 0, false, ""},
        {"Bewohner", 1, true, ""},            // "kein Memoausdruck"
        {"Bewohner", 3, true, "Notiz zwei"},  // the third entry: memo 2
    };
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.caption);
        QStringList captions{QStringLiteral("&Name"), QStringLiteral("Notiz A")};
        QList<long> typen{1, 22};
        QStringList satz{QStringLiteral("B01"), QStringLiteral("Notiz eins")};
        if (f.zweiMemos) {
            captions << QStringLiteral("Notiz B");
            typen << 22;
            satz << QStringLiteral("Notiz zwei");
        }
        // The caption names the database for the memo choice; the database's own name is no part of it.
        ++n;
        const QString db = MakeDb(TestEnv::Folder(QStringLiteral("namen%1").arg(n)), QStringLiteral("Daten%1").arg(n),
                                  captions, {{1, 0, 0}}, {satz}, 2147483647, typen);
        OffenesFenster w(db, QString::fromLatin1(f.caption));
        ASSERT_TRUE(w.c);
        DruckTest::Recorder rec;
        w.p().SetMemo(true, f.memoNr);
        auto zeilen = w.p().Zeilen();
        w.p().Finish(zeilen);
        ASSERT_EQ(rec.Jobs().size(), 1u);
        QStringList bloecke;
        for (const PrintOp* op : Alle(rec.Jobs().front().pages.at(0), PrintOp::Kind::RichText))
            bloecke << op->text.trimmed();
        // The whole list is compared, so a memo printed in addition to the expected one fails too.
        EXPECT_EQ(bloecke, *f.gedruckt ? QStringList{QString::fromLatin1(f.gedruckt)} : QStringList{});
    }

    // Each row prints its own record's memo, also among records of the same name; a row whose
    // record is no longer there prints none, not the memo of the next record.
    const QString db = MakeDb(TestEnv::Folder(QStringLiteral("gleich")), QStringLiteral("Gruppen"),
                              {QStringLiteral("&Name"), QStringLiteral("Notiz")}, {{1, 0, 0}},
                              {{QStringLiteral("Gleich"), QStringLiteral("Erste")},
                               {QStringLiteral("Gleich"), QStringLiteral("Zweite")},
                               {QStringLiteral("Anders"), QStringLiteral("Dritte")}},
                              2147483647, {1, 22});
    OffenesFenster w(db, QStringLiteral("Gruppen"));
    ASSERT_TRUE(w.c);
    DruckTest::Recorder rec;
    w.p().SetMemo(true);
    auto zeilen = w.p().Zeilen();
    // Index 2 is the row of "Anders", the third record entered: the rows stand in the order of
    // entry, not of name. With the changed name no record matches the row, and "Dritte" must not
    // appear.
    zeilen[2][0] = QStringLiteral("Entfernt");
    w.p().Finish(zeilen);
    ASSERT_EQ(rec.Jobs().size(), 1u);
    QStringList bloecke;
    for (const PrintOp* op : Alle(rec.Jobs().front().pages.at(0), PrintOp::Kind::RichText)) bloecke << op->text.trimmed();
    EXPECT_EQ(bloecke, (QStringList{QStringLiteral("Erste"), QStringLiteral("Zweite")}));
}

TEST(TLDatenbankenListeSelektierte, PrinterOfListPrints) {
    // The system's default destination, as CUPS names it.
    const QString lpstat = DruckTest::Run(QStringLiteral("lpstat"), {QStringLiteral("-d")});
    // Without a default, lpstat answers "no system default destination", which contains the
    // searched words but no colon. Both conditions are needed to get an empty name then, and the
    // printer of list prints is expected to stay empty as well.
    const qsizetype doppelpunkt = lpstat.indexOf(QLatin1Char(':'));
    const QString standard =
        lpstat.contains(QStringLiteral("default destination")) && doppelpunkt >= 0 ? lpstat.mid(doppelpunkt + 1).trimmed()
                                                                                    : QString();
    const QString db = Adressen(QStringLiteral("drucker"), 2, [](int) { return QStringLiteral("1"); },
                                QStringLiteral("10,14,8,10"));
    OffenesFenster w(db);
    ASSERT_TRUE(w.c);
    DruckTest::Recorder rec;
    // Each print opens the dialog anew, so each call queues its own answer. The dialog is
    // confirmed without changing anything in it.
    auto drucken = [&] {
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction(
            [](QWidget& d) { static_cast<frmDruckDialog&>(d).cmdButton[0]->click(); });
        w.c->frmGrid_Command(3);
    };
    // The first whole-database list print fills the empty printer of list prints ...
    TLDatenbanken::ListenDrucker().clear();
    drucken();
    EXPECT_EQ(TLDatenbanken::ListenDrucker(), standard);
    // ... later ones keep what was chosen since.
    TLDatenbanken::ListenDrucker() = QStringLiteral("Fax");
    drucken();
    EXPECT_EQ(TLDatenbanken::ListenDrucker(), QStringLiteral("Fax"));
    // The selected-records print goes to it.
    auto zeilen = w.p().Zeilen();
    w.p().Finish(zeilen);
    ASSERT_FALSE(rec.Jobs().empty());
    // Compared in lower case, so the spelling of the printer's name in the job's settings does not
    // matter.
    EXPECT_EQ(rec.Jobs().back().settings.printer.toLower(), QStringLiteral("fax"));
    TLDatenbanken::ListenDrucker().clear();
}

TEST(TLDatenbankenListeSelektierte, SameTextOnTheLaserQueue) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    const QString db = Adressen(QStringLiteral("cups"), 12, [](int i) { return QString::number(i); },
                                QStringLiteral("10,14,8,10"));
    OffenesFenster w(db);
    ASSERT_TRUE(w.c);
    // Declared outside the block, because the expected text has to outlive the recorder.
    QString erwartet;
    {
        // The recorder ends with this block. The later Finish therefore goes to the real queue
        // instead of being recorded.
        DruckTest::Recorder rec;
        auto zeilen = w.p().Zeilen();
        w.p().Finish(zeilen);
        ASSERT_EQ(rec.Jobs().size(), 1u);
        erwartet = Seite(AlsPdf(rec.Jobs().front(), QStringLiteral("cups")), 1);
    }
    // 1 + 2 + ... + 12 = 78. This checks the expected text itself; otherwise two equally wrong
    // pages would pass the comparison at the end.
    ASSERT_TRUE(erwartet.contains(QStringLiteral("78,00"))) << erwartet.toStdString();
    TLDatenbanken::ListenDrucker() = QStringLiteral("Laserdrucker");
    // Fetched again, because the first Finish has already replaced the amounts in its rows with
    // formatted ones.
    auto zeilen = w.p().Zeilen();
    // Finish returns the name of the print job, by which the PDF written by the queue is found.
    const QString auftrag = w.p().Finish(zeilen);
    // Reset before the assertions, so that a failing one cannot leave later tests printing to this
    // queue.
    TLDatenbanken::ListenDrucker().clear();
    ASSERT_FALSE(auftrag.isEmpty());
    const QString pdf = DruckTest::CupsPdf(DruckTest::CupsDir(), auftrag);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(DruckTest::PageCount(pdf), 1);
    EXPECT_EQ(Seite(pdf, 1), erwartet);
}

}  // namespace
