#include "TypeLetters.h"
#include "platform/storage/DbTestSupport.h"
#include "support/TestStorage.h"

#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/DatenGridModel.h"
#include "platform/widgets/controls/DatenGridWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
#include <algorithm>
#include <map>
#include <random>

namespace {

// Kunden with n records: name "Kunde <n>" counted down (so the name order is the reverse of the
// record order), place "Ort <n mod 7>".
clsTLDBPtr Fill(long n) {
    const QString path = DbTest::MakeKunden(100000);
    auto db = clsTLDB::Create();
    EXPECT_EQ(db->Oeffnen(path), 0);
    std::vector<QStringList> saetze;
    for (long i = 1; i <= n; ++i)
        saetze.push_back({QStringLiteral("Kunde %1").arg(n - i + 1, 5, 10, QLatin1Char('0')), QStringLiteral("Ort %1").arg(i % 7),
                          QString(), QString(), QString::number(i)});
    std::size_t angehaengt = 0;
    db->Storage().Beginnen();
    db->Storage().ReiheEinfuegen(saetze, angehaengt);
    db->Storage().Festschreiben();
    EXPECT_EQ(angehaengt, std::size_t(n));
    return db;
}

class DatenGridTest : public testing::Test {
protected:
    void SetUp() override {
        Units::SetFactors(15, 15);
        db = Fill(1000);
        db->SetIndex(1);
        grid = new DatenGrid(&window);
        window.resize(600, 400);
        grid->resize(600, 400);
        window.show();
    }
    QWidget window;
    DatenGrid* grid = nullptr;
    clsTLDBPtr db;
};

TEST_F(DatenGridTest, PagesByKeyWithoutReadingTheWholeDatabase) {
    grid->SetDatabase(db);
    DatenGridModel* m = grid->Model();
    EXPECT_EQ(m->rowCount(), 1000);
    EXPECT_EQ(grid->Cols(), 7);  // the chain field is no column
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("Kunde 00001"));
    EXPECT_EQ(grid->Result(), 1000);  // the first name belongs to the last record
    ASSERT_TRUE(grid->GeheZuZeile(999));
    EXPECT_EQ(m->data(m->index(999, 0)).toString(), QStringLiteral("Kunde 01000"));
    EXPECT_EQ(grid->Result(), 1);
    ASSERT_TRUE(grid->GeheZuZeile(0));
    ASSERT_TRUE(grid->GeheZuZeile(500));  // a jump into the middle walks by key
    EXPECT_EQ(m->data(m->index(500, 0)).toString(), QStringLiteral("Kunde 00501"));
    EXPECT_EQ(m->data(m->index(499, 4)).toString(), QStringLiteral("501"));
    for (int r = 0; r < 1000; r += 37)
        ASSERT_EQ(m->data(m->index(r, 0)).toString(), QStringLiteral("Kunde %1").arg(r + 1, 5, 10, QLatin1Char('0'))) << r;
    EXPECT_LT(m->RowsRead(), 6000);
}

TEST_F(DatenGridTest, SearchIndexSwitchAndTheCurrentRecord) {
    grid->SetDatabase(db);
    int changes = 0;
    QObject::connect(grid, &DatenGrid::RowChange, [&] { ++changes; });
    ASSERT_TRUE(grid->Suchen(QStringLiteral("Kunde 00250")));
    EXPECT_EQ(grid->AktuelleZeile(), 249);
    EXPECT_EQ(grid->Record()->Feld(1), QStringLiteral("Kunde 00250"));
    EXPECT_EQ(changes, 1);
    const long satz = grid->Result();
    EXPECT_EQ(satz, 751);
    // Another order of the same records keeps the record: in record order it is row 750.
    grid->SetIndexObj(std::make_shared<clsIndex>(db->RecordSet(), 0));
    EXPECT_EQ(grid->Result(), satz);
    EXPECT_EQ(grid->AktuelleZeile(), 750);
    grid->SetIndexObj(std::make_shared<clsIndex>(db->RecordSet(), 4));  // place, then name
    EXPECT_EQ(grid->Result(), satz);
    EXPECT_EQ(grid->Model()->data(grid->Model()->index(grid->AktuelleZeile(), 1)).toString(), QStringLiteral("Ort 2"));
    EXPECT_EQ(grid->IndexObj()->IndexNr(), 4);
}

TEST_F(DatenGridTest, EditsWhereTheRecordSetAllowsAndKeys) {
    grid->SetDatabase(db);
    DatenGridModel* m = grid->Model();
    EXPECT_TRUE(m->setData(m->index(2, 1), QStringLiteral("Dresden")));
    EXPECT_EQ(db->Record(998)->Feld(2), QStringLiteral("Dresden"));
    EXPECT_EQ(m->data(m->index(2, 1)).toString(), QStringLiteral("Dresden"));
    grid->SetReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(2, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(2, 1), QStringLiteral("Leipzig")));

    int resets = 0, dbl = 0;
    QObject::connect(grid, &DatenGrid::ResetColWidths, [&] { ++resets; });
    QObject::connect(grid, &DatenGrid::DblClick, [&] { ++dbl; });
    QTest::keyClick(grid->View(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(resets, 1);
    const QPoint cell = grid->View()->visualRect(grid->View()->model()->index(0, 0)).center();
    QTest::mousePress(grid->View()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(grid->View()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->View()->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(dbl, 1);
    EXPECT_FALSE(grid->KeepEscape());

    grid->SetColWidth(0, 1500);
    EXPECT_EQ(grid->ColWidth(0), 1500);
    grid->SetMaske(nullptr);  // the same mask again: default widths
    EXPECT_NE(grid->ColWidth(0), 1500);
    EXPECT_EQ(grid->LeftCol(), 0);
}

// A memo column shows the memo's first line as text: a rich-text memo (a stored letter or text
// block) as the words a reader sees, not its RTF markup.
TEST_F(DatenGridTest, MemoColumnsShowTheirTextAlsoForRichText) {
    struct Fall {
        const char* gespeichert;
        const char* gezeigt;
    } faelle[] = {
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 Sehr geehrte Frau M\\'fcller,\\par "
         "wie besprochen\\par}",
         "Sehr geehrte Frau Müller,"},
        {"{\\rtf1\\ansi {\\b Fett} und normal}", "Fett und normal"},
        {"Zeile 1\nZeile 2", "Zeile 1"},
        {"Zeile 1\r\nZeile 2", "Zeile 1"},
        {"{kein rtf}", "{kein rtf}"},
        {"", ""},
    };
    long satz = 1;
    for (const Fall& f : faelle) {
        const clsTLRecordPtr r = db->Record(satz++);
        r->SetFeld(6, QString::fromUtf8(f.gespeichert));
        r->Speichern();
    }
    db->SetIndex(0);
    grid->SetDatabase(db);
    DatenGridModel* m = grid->Model();
    ASSERT_EQ(m->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Vermerke"));
    for (int i = 0; i < int(std::size(faelle)); ++i)
        EXPECT_EQ(m->data(m->index(i, 5)).toString(), QString::fromUtf8(faelle[i].gezeigt)) << faelle[i].gespeichert;
}

// A typed cell is stored in its field's form: a date with its full year, a whole number
// without its thousands points; what is no date is refused with the message and nothing is
// written; a cell left as it was is not written again.
TEST_F(DatenGridTest, TypedCellsAreStoredInTheFieldsFormOrRefused) {
    grid->SetDatabase(db);
    DatenGridModel* m = grid->Model();
    {
        clsTLRecordPtr r = db->Record(998);
        r->SetFeld(3, QStringLiteral("15.03.45"));  // an old display form
        r->Speichern();
    }
    grid->Refresh();
    EXPECT_TRUE(m->setData(m->index(2, 2), QStringLiteral("15.03.45")));  // unchanged: stays as it is
    EXPECT_EQ(db->Record(998)->Feld(3), QStringLiteral("15.03.45"));
    EXPECT_TRUE(m->setData(m->index(2, 2), QStringLiteral("15.3.1945")));
    EXPECT_EQ(db->Record(998)->Feld(3), QStringLiteral("15031945"));
    EXPECT_TRUE(m->setData(m->index(2, 4), QStringLiteral("1.500")));
    EXPECT_EQ(db->Record(998)->Feld(5), QStringLiteral("1500"));
    // A time an older program stored with a point shows with the colon the letters show; typed
    // with a point it is stored with the colon.
    {
        clsTLRecordPtr r = db->Record(998);
        r->SetFeld(4, QStringLiteral("16.22"));
        r->Speichern();
    }
    grid->Refresh();
    EXPECT_EQ(m->data(m->index(2, 3)).toString(), QStringLiteral("16:22"));
    EXPECT_TRUE(m->setData(m->index(2, 3), QStringLiteral("7.30")));
    EXPECT_EQ(db->Record(998)->Feld(4), QStringLiteral("07:30"));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    TestEnv::Dialogs() << 1;
    EXPECT_FALSE(m->setData(m->index(2, 2), QStringLiteral("31.02.1945")));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."));
    EXPECT_EQ(db->Record(998)->Feld(3), QStringLiteral("15031945"));
}

// A decimal cell opens with the decimal comma a German user reads and types: the stored point
// would be read back as a thousands point, so a changed last digit would store a value a
// thousand times too large. Opened and closed unchanged, it is not written again.
// A column is as wide as the value it shows and its header: a date shows ten characters though
// eight are stored, and a short field keeps its long caption whole.
TEST(DatenGridColumns, DefaultWidthsShowTheShownValueAndTheHeaderWhole) {
    Units::SetFactors(15, 15);
    auto db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(TestDb::WriteDefinition(TestEnv::Folder(QStringLiteral("db")), QStringLiteral("Breiten"),
                                         {QStringLiteral("TL1,3"), QStringLiteral("0,1,1,20,1,\"&Name @@7NAME\""),
                                          QStringLiteral("3,2,1,8,7,\"&Geb.-Datum @@7GEBDAT\""),
                                          QStringLiteral("6,2,1,2,1,\"&Kurzbezeichnung @@7KURZ\""), QStringLiteral("1, 100, 1"),
                                          QStringLiteral("1, 0, 0")})),
              0);
    {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Anna"));
        r->SetFeld(2, QStringLiteral("14031975"));
        r->SetFeld(3, QStringLiteral("AB"));
        r->Speichern();
    }
    QWidget window;
    auto* grid = new DatenGrid(&window);
    window.resize(800, 400);
    grid->resize(800, 400);
    window.show();
    grid->SetDatabase(db);
    auto* view = grid->findChild<QTableView*>();
    ASSERT_TRUE(view);
    DatenGridModel* m = grid->Model();
    ASSERT_EQ(m->data(m->index(0, 1)).toString(), QStringLiteral("14.03.1975"));
    const QFontMetrics fm = view->fontMetrics();
    EXPECT_GE(view->columnWidth(1), fm.horizontalAdvance(QStringLiteral("14.03.1975")) + 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin));
    const QFontMetrics hm = view->horizontalHeader()->fontMetrics();
    for (int c = 0; c < m->columnCount(); ++c)
        EXPECT_GE(view->columnWidth(c), hm.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString())) << c;
}

TEST(DatenGridDecimal, ACellEditedAsShownKeepsItsDecimalPoint) {
    Units::SetFactors(15, 15);
    auto db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(TestDb::WriteDefinition(TestEnv::Folder(QStringLiteral("db")), QStringLiteral("Betraege"),
                                         {QStringLiteral("TL1,2"), QStringLiteral("0,1,1,20,1,\"&Name @@7NAME\""),
                                          QStringLiteral("3,2,1,12,5,\"&Betrag @@7BETRAG\""), QStringLiteral("1, 100, 1"),
                                          QStringLiteral("1, 0, 0")})),
              0);
    {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Anna"));
        r->SetFeld(2, QStringLiteral("1.250"));
        r->Speichern();
    }
    QWidget window;
    auto* grid = new DatenGrid(&window);
    window.resize(600, 400);
    grid->resize(600, 400);
    window.show();
    grid->SetDatabase(db);
    DatenGridModel* m = grid->Model();
    const QModelIndex cell = m->index(0, 1);
    QString shown = m->data(cell, Qt::EditRole).toString();
    EXPECT_EQ(shown, QStringLiteral("1,250"));
    EXPECT_TRUE(m->setData(cell, shown));
    EXPECT_EQ(db->Record(1)->Feld(2), QStringLiteral("1.250"));
    shown.chop(1);
    EXPECT_TRUE(m->setData(cell, shown + QLatin1Char('5')));
    EXPECT_EQ(db->Record(1)->Feld(2), QStringLiteral("1.255"));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(DatenGridTest, RefreshShowsChangesMadeElsewhereAndStays) {
    grid->SetDatabase(db);
    grid->Suchen(QStringLiteral("Kunde 00010"));
    const long satz = grid->Result();
    db->Storage().Einfuegen({QStringLiteral("Kunde 00000"), QString(), QString(), QString(), QString()});
    grid->Refresh();
    EXPECT_EQ(grid->Model()->rowCount(), 1001);
    EXPECT_EQ(grid->Result(), satz);
    EXPECT_EQ(grid->AktuelleZeile(), 10);
}

// The view holds the rows on the screen only; the grid's scroll bar spans all 1000 rows, moves
// the rows shown without moving the current record, and a click, the wheel and the keys work on
// the rows of the whole table.
TEST_F(DatenGridTest, TheViewHoldsTheScreenRowsAndTheScrollBarSpansTheTable) {
    grid->SetDatabase(db);
    QTableView* v = grid->View();
    QAbstractItemModel* shown = v->model();
    QScrollBar* bar = grid->VerticalScrollBar();
    const int page = v->viewport()->height() / v->verticalHeader()->defaultSectionSize();
    ASSERT_GT(page, 5);
    EXPECT_LE(shown->rowCount(), page + 1);
    EXPECT_LE(v->verticalHeader()->count(), page + 1);
    EXPECT_EQ(bar->maximum(), 1000 - page);
    EXPECT_EQ(bar->pageStep(), page);
    EXPECT_EQ(shown->data(shown->index(0, 0)).toString(), QStringLiteral("Kunde 00001"));

    const long satz = grid->Result();
    bar->setValue(500);
    EXPECT_EQ(grid->TopRow(), 500);
    EXPECT_EQ(shown->data(shown->index(0, 0)).toString(), QStringLiteral("Kunde 00501"));
    EXPECT_EQ(shown->headerData(0, Qt::Vertical).toInt(), 501);
    EXPECT_EQ(grid->Result(), satz);
    EXPECT_EQ(grid->AktuelleZeile(), 0);
    EXPECT_FALSE(v->selectionModel()->hasSelection());  // the current row is off the screen

    int changes = 0;
    QObject::connect(grid, &DatenGrid::RowChange, [&] { ++changes; });
    const QPoint third = v->visualRect(shown->index(2, 0)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, third);
    EXPECT_EQ(grid->AktuelleZeile(), 502);
    EXPECT_EQ(grid->Record()->Feld(1), QStringLiteral("Kunde 00503"));
    EXPECT_EQ(changes, 1);

    QWheelEvent down(QPointF(third), v->viewport()->mapToGlobal(QPointF(third)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v->viewport(), &down);
    const int top = grid->TopRow();
    EXPECT_GT(top, 500);
    EXPECT_EQ(bar->value(), top);
    EXPECT_EQ(grid->AktuelleZeile(), 502);
    if (top <= 502) {
        EXPECT_TRUE(v->selectionModel()->isRowSelected(502 - top));
    }
    bar->setValue(400);
    EXPECT_FALSE(v->selectionModel()->hasSelection());
    bar->setValue(500);
    EXPECT_TRUE(v->selectionModel()->isRowSelected(2));
    EXPECT_EQ(shown->data(v->currentIndex().siblingAtColumn(0)).toString(), QStringLiteral("Kunde 00503"));
}

TEST_F(DatenGridTest, KeysMoveOverTheWholeTable) {
    grid->SetDatabase(db);
    QTableView* v = grid->View();
    const int page = v->viewport()->height() / v->verticalHeader()->defaultSectionSize();
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        int row;
    } steps[] = {{Qt::Key_End, Qt::ControlModifier, 999}, {Qt::Key_Up, {}, 998},          {Qt::Key_Down, {}, 999},
                 {Qt::Key_Down, {}, 999},                  {Qt::Key_Home, Qt::ControlModifier, 0},
                 {Qt::Key_Up, {}, 0},                      {Qt::Key_PageDown, {}, page},   {Qt::Key_PageDown, {}, 2 * page},
                 {Qt::Key_PageUp, {}, page},               {Qt::Key_Down, {}, page + 1},   {Qt::Key_Up, {}, page},
                 {Qt::Key_Up, {}, page - 1}};
    for (const Step& s : steps) {
        QTest::keyClick(v, Qt::Key(s.key), s.mods);
        const QString name = QStringLiteral("Kunde %1").arg(s.row + 1, 5, 10, QLatin1Char('0'));
        ASSERT_EQ(grid->AktuelleZeile(), s.row) << s.key;
        EXPECT_EQ(grid->Record()->Feld(1), name) << s.key;
        // The current row is whole on the screen and marked there.
        EXPECT_GE(s.row, grid->TopRow()) << s.key;
        EXPECT_LT(s.row, grid->TopRow() + page) << s.key;
        EXPECT_EQ(v->model()->data(v->currentIndex().siblingAtColumn(0)).toString(), name) << s.key;
        EXPECT_TRUE(v->selectionModel()->isRowSelected(v->currentIndex().row())) << s.key;
    }
}

}  // namespace

namespace {

// Far jumps (a drag of the scroll bar) move along the index by key alone and read only the rows
// they show, in index order and in record order, from the start, the end and the window.
TEST(DatenGridFarJump, LandsOnTheRightRowReadingOnlyItsPage) {
    Units::SetFactors(15, 15);
    clsTLDBPtr db = Fill(20000);
    QWidget window;
    DatenGrid* grid = new DatenGrid(&window);
    grid->resize(600, 400);
    window.show();
    for (long ix : {1L, 0L}) {
        db->SetIndex(ix);
        grid->SetDatabase(db);
        DatenGridModel* m = grid->Model();
        const long before = m->RowsRead();
        // Row r holds "Kunde r+1" in name order and record r+1 (name "Kunde 20000-r") in record order.
        auto expected = [ix](int r) {
            return QStringLiteral("Kunde %1").arg(ix == 1 ? r + 1 : 20000 - r, 5, 10, QLatin1Char('0'));
        };
        for (int r : {10000, 17000, 3000, 12345, 19990, 5000}) {
            ASSERT_TRUE(grid->GeheZuZeile(r));
            ASSERT_EQ(m->data(m->index(r, 0)).toString(), expected(r)) << ix << " " << r;
            ASSERT_EQ(m->data(m->index(r - 1, 0)).toString(), expected(r - 1)) << ix << " " << r;
            ASSERT_EQ(m->data(m->index(r + 1, 0)).toString(), expected(r + 1)) << ix << " " << r;
        }
        EXPECT_LT(m->RowsRead() - before, 6 * 3 * DatenGridModel::PageSize) << ix;
    }
}

// Waits (20 s at most), the events let through, until the server holds the statistics of the name index, which its
// upkeep leaves after a load: the grid's count asks for them.
void StatistikAbwarten(const clsTLDBPtr& db) {
    QElapsedTimer uhr;
    uhr.start();
    while (ReadBackStorage(db->Pfad(), QStringLiteral("SELECT count(*) > 0 FROM pg_stats WHERE schemaname = current_schema() "
                                                      "AND tablename = 'records' AND attname = 'k1'")) != QLatin1String("t") &&
           uhr.elapsed() < 20000) {
        // The program starts the upkeep from its event loop.
        QCoreApplication::processEvents();
        QThread::msleep(100);
    }
}

// A grid opened on the database stands on its current record at the record's true row, near
// the start, in the middle and near the end of the index (counted from either side). On the
// server the count asks for the server's statistics of the index, which the load leaves there.
TEST(DatenGridFarJump, OpensOnTheCurrentRecordAtItsTrueRow) {
    Units::SetFactors(15, 15);
    clsTLDBPtr db = Fill(20000);
    if (RunEngine() == Engine::Pg) StatistikAbwarten(db);
    db->SetIndex(1);
    QWidget window;
    DatenGrid* grid = new DatenGrid(&window);
    grid->resize(600, 400);
    window.show();
    // "Kunde <k>" stands at row k - 1 in name order.
    for (int k : {3, 4000, 10001, 16000, 19998}) {
        const QString name = QStringLiteral("Kunde %1").arg(k, 5, 10, QLatin1Char('0'));
        ASSERT_TRUE(db->Suchen(name)) << k;
        grid->SetDatabase(db);
        EXPECT_EQ(grid->AktuelleZeile(), k - 1) << k;
        EXPECT_EQ(grid->Record()->Feld(1), name) << k;
        DatenGridModel* m = grid->Model();
        EXPECT_EQ(m->data(m->index(k - 2, 0)).toString(), QStringLiteral("Kunde %1").arg(k - 1, 5, 10, QLatin1Char('0'))) << k;
    }
}

// A new grid opened on a record in the middle of the index reads the screen around that record
// only: not the screen at the top of the table, which the columns' first layout would ask for.
TEST(DatenGridFarJump, OpeningOnARecordReadsOnlyTheScreenAroundIt) {
    Units::SetFactors(15, 15);
    clsTLDBPtr db = Fill(3000);
    db->SetIndex(1);
    for (int k : {1500, 2400}) {
        SCOPED_TRACE(k);
        const QString name = QStringLiteral("Kunde %1").arg(k, 5, 10, QLatin1Char('0'));
        ASSERT_TRUE(db->Suchen(name));
        QWidget window;
        DatenGrid* grid = new DatenGrid(&window);
        grid->resize(600, 400);
        window.show();
        grid->SetDatabase(db);
        QApplication::processEvents();
        DatenGridModel* m = grid->Model();
        EXPECT_EQ(grid->Record()->Feld(1), name);
        // The record's screen: the rows before it on the screen and those after it, one read each
        // (of a screen's rows, a row or two more while the scroll bars were not laid out yet).
        EXPECT_LE(m->RowsRead(), 2 * (m->ReadSize() + 2));
        DatenGridWindow* w = grid->WindowModel();
        ASSERT_GT(w->rowCount(), 0);
        EXPECT_GT(w->Top(), 0);
        EXPECT_EQ(w->data(w->index(grid->AktuelleZeile() - w->Top(), 0)).toString(), name);
    }
}

// The same with keys shared by several records, empty keys and records flagged deleted (the
// grid shows them, flagged): the current record stands at its row in the order of key and record
// number, whether it is the first, the last, the only one, in a run of equal keys or deleted.
// The expected rows come from the fixture's own list sorted by name and number.
TEST(DatenGridFarJump, OpensOnTheCurrentRecordAtItsRowAmongEqualAndEmptyKeys) {
    Units::SetFactors(15, 15);
    struct Fall {
        const char* name;
        const char* datenbank;
        long n;
        std::vector<long> nrs;  // current records, by record number
    };
    // Record i of n: no name every 500th, else "Kunde <(n - i) / 8>" (eight records a name);
    // every third record flagged deleted.
    const Fall faelle[] = {
        {"only record", "Einzeln", 1, {1}},
        {"20,000 records", "Gleiche", 20000, {500, 20000, 8, 1, 9, 10003, 10004, 4999, 15001, 2, 19999, 12000, 6}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const QString path = DbTest::MakeKunden(100000, QString::fromLatin1(fall.datenbank));
        auto db = clsTLDB::Create();
        ASSERT_EQ(db->Oeffnen(path), 0);
        ASSERT_EQ(db->Storage().Anzahl(), 0);
        std::vector<QStringList> saetze;
        std::vector<std::pair<QString, long>> ordnung;
        std::vector<long> geloescht;
        for (long i = 1; i <= fall.n; ++i) {
            const QString name = i % 500 == 0 ? QString() : QStringLiteral("Kunde %1").arg((fall.n - i) / 8, 5, 10, QLatin1Char('0'));
            saetze.push_back({name, QStringLiteral("Ort"), QString(), QString(), QString::number(i)});
            ordnung.emplace_back(name, i);
            if (i % 3 == 0) geloescht.push_back(i);
        }
        std::sort(ordnung.begin(), ordnung.end());
        db->Storage().Beginnen();
        for (const QStringList& s : saetze) db->Storage().Einfuegen(s);
        for (long nr : geloescht) db->Storage().SetGeloescht(nr, true);
        db->Storage().Festschreiben();
        if (RunEngine() == Engine::Pg && fall.n > 5000) StatistikAbwarten(db);
        db->SetIndex(1);
        for (long nr : fall.nrs) {
            const long zeile = std::find_if(ordnung.begin(), ordnung.end(), [&](const auto& e) { return e.second == nr; }) - ordnung.begin();
            QWidget window;
            DatenGrid* grid = new DatenGrid(&window);
            grid->resize(600, 400);
            window.show();
            ASSERT_TRUE(db->Suchen(QStringLiteral("#%1").arg(nr))) << nr;
            ASSERT_EQ(db->SatzNr(), nr);
            grid->SetDatabase(db);
            EXPECT_EQ(grid->AktuelleZeile(), zeile) << nr;
            EXPECT_EQ(grid->Record()->SatzNr(), nr) << nr;
            DatenGridModel* m = grid->Model();
            if (zeile > 0) {
                EXPECT_EQ(m->data(m->index(int(zeile) - 1, 0)).toString(), ordnung[std::size_t(zeile) - 1].first) << nr;
            }
        }
        db.reset();
        DbStorage::AlleSchliessen();
    }
}

}  // namespace

namespace {

// The grid follows what any object of the process stores: a new record, a flag, a changed key,
// a purge that renumbers the records. It reads anew once the event loop turns, stays on its
// record (under its new number after a purge) or, where that record is gone, on its row.
TEST_F(DatenGridTest, FollowsWhatAnyObjectOfTheProcessStores) {
    grid->SetDatabase(db);
    DatenGridModel* m = grid->Model();
    ASSERT_TRUE(grid->Suchen(QStringLiteral("Kunde 00010")));
    const long satz = grid->Result();
    ASSERT_EQ(satz, 991);
    clsTLDBPtr other = clsTLDB::Create();
    ASSERT_EQ(other->Oeffnen(db->Pfad()), 0);
    auto name = [&](int r) { return m->data(m->index(r, 0)).toString(); };

    clsTLRecordPtr neu = other->NeuerRecord();
    neu->SetFeld(1, QStringLiteral("Kunde 00000"));
    neu->Speichern();
    EXPECT_EQ(m->rowCount(), 1000);  // not before the event loop turns
    QApplication::processEvents();
    EXPECT_EQ(m->rowCount(), 1001);
    EXPECT_EQ(name(0), QStringLiteral("Kunde 00000"));
    EXPECT_EQ(grid->Result(), satz);
    EXPECT_EQ(grid->AktuelleZeile(), 10);

    // A flag shows beside the row number.
    ASSERT_TRUE(other->Loeschen(10));  // "Kunde 00991", row 991
    QApplication::processEvents();
    EXPECT_EQ(m->headerData(991, Qt::Vertical).toString(), QStringLiteral("992 (X)"));
    EXPECT_EQ(m->headerData(990, Qt::Vertical).toString(), QStringLiteral("991"));
    EXPECT_EQ(grid->AktuelleZeile(), 10);

    // A changed key moves the record to its place; the grid goes with it.
    clsTLRecordPtr r = other->Record(satz);
    r->SetFeld(1, QStringLiteral("Kunde 99999"));
    r->Speichern();
    QApplication::processEvents();
    EXPECT_EQ(grid->Result(), satz);
    EXPECT_EQ(grid->AktuelleZeile(), 1000);
    EXPECT_EQ(name(1000), QStringLiteral("Kunde 99999"));

    // The purge closes the gap before the record: it is still the current one, one number lower.
    ASSERT_TRUE(other->Entfernen());
    QApplication::processEvents();
    EXPECT_EQ(m->rowCount(), 1000);
    EXPECT_EQ(grid->Result(), satz - 1);
    EXPECT_EQ(grid->Record()->Feld(1), QStringLiteral("Kunde 99999"));
    EXPECT_EQ(name(990), QStringLiteral("Kunde 00992"));

    // The current record purged: the row where it stood is current.
    ASSERT_TRUE(grid->Suchen(QStringLiteral("Kunde 00500")));
    const int zeile = grid->AktuelleZeile();
    ASSERT_TRUE(other->Loeschen(grid->Result()));
    ASSERT_TRUE(other->Entfernen());
    QApplication::processEvents();
    EXPECT_EQ(m->rowCount(), 999);
    EXPECT_EQ(grid->AktuelleZeile(), zeile);
    EXPECT_EQ(grid->Record()->Feld(1), QStringLiteral("Kunde 00501"));
}

// A cell being edited keeps its text while a change arrives; the grid reads anew afterwards.
TEST_F(DatenGridTest, AnOpenCellEditorWaitsForItsEnd) {
    grid->SetDatabase(db);
    QTableView* v = grid->View();
    const QModelIndex cell = v->model()->index(0, 1);
    v->setCurrentIndex(cell);
    v->edit(cell);
    auto* editor = v->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("Getippt"));
    clsTLDBPtr other = clsTLDB::Create();
    ASSERT_EQ(other->Oeffnen(db->Pfad()), 0);
    clsTLRecordPtr neu = other->NeuerRecord();
    neu->SetFeld(1, QStringLiteral("Kunde 00000"));
    neu->Speichern();
    QApplication::processEvents();
    EXPECT_EQ(editor->text(), QStringLiteral("Getippt"));
    EXPECT_EQ(grid->Model()->rowCount(), 1000);
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::qWait(250);
    EXPECT_EQ(grid->Model()->rowCount(), 1001);
}

// A record that another process adds shows when the grid's window is activated again (the grid's
// timer asks the same way); without a change the activation reads nothing.
TEST_F(DatenGridTest, AnotherProcessesRecordShowsOnActivation) {
    grid->SetDatabase(db);
    DatenGridModel* m = grid->Model();
    QApplication::processEvents();
    const long read = m->RowsRead();
    grid->RefreshIfChanged();
    EXPECT_EQ(m->RowsRead(), read);
    auto child = DbTest::StartChild(QStringLiteral("static"), db->Pfad(), QStringLiteral("Kunde 00000"));
    ASSERT_TRUE(child->waitForFinished(20000));
    ASSERT_EQ(child->exitCode(), 0);
    EXPECT_EQ(m->rowCount(), 1000);
    grid->RefreshIfChanged();
    EXPECT_EQ(m->rowCount(), 1001);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("Kunde 00000"));
}

// The program comes back to the front while a cell is being edited and another process has added
// a record: the typed text stays in the cell, Enter stores it, and then the grid reads anew.
TEST_F(DatenGridTest, ActivationDuringAnEditKeepsTheTypedText) {
    grid->SetDatabase(db);
    DatenGridModel* m = grid->Model();
    QTableView* v = grid->View();
    const QModelIndex cell = v->model()->index(0, 1);  // "Ort" of "Kunde 00001", record 1000
    v->setCurrentIndex(cell);
    v->edit(cell);
    auto* editor = v->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Getippt"));
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    auto child = DbTest::StartChild(QStringLiteral("static"), db->Pfad(), QStringLiteral("Kunde 00000"));
    ASSERT_TRUE(child->waitForFinished(20000));
    ASSERT_EQ(child->exitCode(), 0);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QTest::qWait(300);
    EXPECT_EQ(editor->text(), QStringLiteral("Getippt"));
    EXPECT_EQ(m->rowCount(), 1000);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(300);
    EXPECT_EQ(m->rowCount(), 1001);
    // Stored, as the engine's own client reads it.
    QString pfad = db->Pfad();
    if (pfad.endsWith(QLatin1String(".DBD"), Qt::CaseInsensitive)) pfad.chop(4);
    const QString ort = ReadBackStorage(pfad, QStringLiteral("SELECT f2 FROM records WHERE nr = 1000"));
    EXPECT_EQ(ort, QStringLiteral("Getippt"));
}

// Far from both ends of a large index the row number is counted from the nearest known row; the
// rows stay in order among themselves, paging reaches every record, and the numbers at the start
// and the end of the index are right.
TEST(DatenGridEstimate, PagingFromAnEstimatedRowReachesEveryRecordUpToTheFirst) {
    Units::SetFactors(15, 15);
    clsTLDBPtr db = Fill(30000);
    db->SetIndex(1);
    QWidget window;
    DatenGrid* grid = new DatenGrid(&window);
    grid->resize(600, 1400);
    window.show();
    grid->SetDatabase(db);
    DatenGridModel* m = grid->Model();
    auto nummer = [&](int r) { return m->data(m->index(r, 0)).toString().mid(6).toInt(); };
    ASSERT_TRUE(grid->GeheZuZeile(15000));
    // Counted along the index from the nearest known row, not estimated.
    EXPECT_TRUE(m->Exact());
    const int mitte = nummer(grid->AktuelleZeile());
    EXPECT_EQ(mitte, 15001);
    for (int r = grid->AktuelleZeile() - 5; r < grid->AktuelleZeile() + 5; ++r) ASSERT_EQ(nummer(r + 1), nummer(r) + 1) << r;

    // A reload keeps the rows on the screen where they are.
    const int top = grid->TopRow(), cur = grid->AktuelleZeile();
    grid->Refresh();
    EXPECT_EQ(grid->TopRow(), top);
    EXPECT_EQ(grid->AktuelleZeile(), cur);
    EXPECT_EQ(nummer(cur), mitte);

    int vorher = grid->Record()->Feld(1).mid(6).toInt();
    int seite = 0, schritte = 0;
    while (grid->AktuelleZeile() > 0 && schritte < 2000) {
        QTest::keyClick(grid->View(), Qt::Key_PageUp);
        QApplication::processEvents();
        const int jetzt = grid->Record()->Feld(1).mid(6).toInt();
        // Every page moves the current record by the same count of records (the last one by
        // what is left): no record is passed over, none shown twice.
        if (seite == 0) seite = vorher - jetzt;
        if (grid->AktuelleZeile() > 0) ASSERT_EQ(vorher - jetzt, seite) << schritte;
        else ASSERT_EQ(jetzt, 1) << schritte;
        ASSERT_GT(seite, 5);
        vorher = jetzt;
        ++schritte;
    }
    EXPECT_EQ(grid->AktuelleZeile(), 0);
    EXPECT_EQ(grid->Record()->Feld(1), QStringLiteral("Kunde 00001"));
    EXPECT_TRUE(m->Exact());
    for (int r = 0; r < 50; ++r) ASSERT_EQ(nummer(r), r + 1) << r;
    // The end of the index is exact too.
    ASSERT_TRUE(grid->GeheZuZeile(29999));
    EXPECT_EQ(grid->Record()->Feld(1), QStringLiteral("Kunde 30000"));
}

}  // namespace

namespace {
// The cell editor follows its field: typed into Name (length 30), no more than 30 characters
// land; in a field with the case rule the letters become capitals where they are typed; a whole
// number typed with a decimal comma stores none; a stored date is shown dd.mm.yyyy, a date
// field's text that is no date as it is stored.
TEST(DatenGridEditor, TypedCellsFollowTheFieldsLengthAndCaseRule) {
    Units::SetFactors(15, 15);
    auto db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(TestDb::WriteDefinition(TestEnv::Folder(QStringLiteral("db")), QStringLiteral("Banken"),
                                         {QStringLiteral("TL1,4"), QStringLiteral("0,1,1,30,1,\"&Name @@7NAME\""),
                                          QStringLiteral("1,2,1,30,1,\"&Bank @@7BANK\""),
                                          QStringLiteral("0,3,1,10,4,\"&Nummer @@7NUMMER\""),
                                          QStringLiteral("0,4,1,8,7,\"&Datum @@7DATUM\""), QStringLiteral("1, 100, 1"),
                                          QStringLiteral("1, 0, 0")})),
              0);
    {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Anna"));
        r->SetFeld(4, QStringLiteral("1945"));
        r->Speichern();
    }
    QWidget window;
    auto* grid = new DatenGrid(&window);
    window.resize(600, 400);
    grid->resize(600, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->SetDatabase(db);
    QTableView* v = grid->View();
    const auto type = [&](int column, const QString& text) {
        const QModelIndex cell = v->model()->index(0, column);
        v->setCurrentIndex(cell);
        v->edit(cell);
        QApplication::processEvents();
        auto* editor = v->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        TestKeys::TypeLetters(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    type(0, QString(44, QLatin1Char('x')));
    EXPECT_EQ(db->Record(1)->Feld(1), QString(30, QLatin1Char('x')));
    type(1, QStringLiteral("Großbank"));
    EXPECT_EQ(db->Record(1)->Feld(2), QStringLiteral("GROßBANK"));
    type(2, QStringLiteral("1.000,00"));
    EXPECT_EQ(db->Record(1)->Feld(3), QStringLiteral("1000"));
    DatenGridModel* m = grid->Model();
    EXPECT_EQ(m->data(m->index(0, 3)).toString(), QStringLiteral("1945"));
    type(3, QStringLiteral("15.3.1945"));
    EXPECT_EQ(db->Record(1)->Feld(4), QStringLiteral("15031945"));
    EXPECT_EQ(m->data(m->index(0, 3)).toString(), QStringLiteral("15.03.1945"));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());

    // A paste longer than the field is neither cut nor stored: Enter says why and the editor
    // keeps the pasted text for the user to shorten.
    const QModelIndex name = v->model()->index(0, 0);
    v->setCurrentIndex(name);
    v->edit(name);
    QApplication::processEvents();
    auto* editor = v->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QApplication::clipboard()->setText(QString(44, QLatin1Char('y')));
    QTest::keySequence(editor, QKeySequence::Paste);
    TestEnv::Dialogs() << 1;
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Der Text ist 44 Zeichen lang; das Feld fasst 30 Zeichen."));
    EXPECT_EQ(db->Record(1)->Feld(1), QString(30, QLatin1Char('x')));
    ASSERT_EQ(v->viewport()->findChild<QLineEdit*>(), editor);
    EXPECT_EQ(editor->text(), QString(44, QLatin1Char('y')));
}

// Kunden with n records whose names "Kunde <k>" (six digits) are shuffled over the record numbers,
// so that no sample taken by record number lies where it would in name order. Row r of the name
// index holds "Kunde <r + 1>".
clsTLDBPtr FillShuffled(long n) {
    const QString path = DbTest::MakeKunden(n + 1000, QStringLiteral("Gemischt"));
    auto db = clsTLDB::Create();
    EXPECT_EQ(db->Oeffnen(path), 0);
    std::vector<long> names(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) names[std::size_t(i)] = i + 1;
    std::mt19937 rng(52);
    std::shuffle(names.begin(), names.end(), rng);
    std::vector<QStringList> saetze;
    for (long i = 0; i < n; ++i)
        saetze.push_back({QStringLiteral("Kunde %1").arg(names[std::size_t(i)], 6, 10, QLatin1Char('0')),
                          QStringLiteral("Ort %1").arg(i % 7), QString(), QString(), QString::number(i + 1)});
    std::size_t angehaengt = 0;
    db->Storage().Beginnen();
    db->Storage().ReiheEinfuegen(saetze, angehaengt);
    db->Storage().Festschreiben();
    EXPECT_EQ(angehaengt, std::size_t(n));
    return db;
}

// The row a record truly has in name order: its name's number less one.
int TrueRow(const QString& name) { return name.mid(6).toInt() - 1; }

// The row number shown for a record may be off by 1 % of its true row at most.
bool Close(int shown, int truth) { return std::abs(shown - truth) <= truth / 100; }

// Far from both ends of a large index whose keys lie in no relation to the record numbers, the
// rows the grid numbers are still the records' true rows: jumps of the scroll bar, a search, and
// a record whose name changed.
TEST(DatenGridEstimate, RowNumbersAreTrueOnShuffledNames) {
    Units::SetFactors(15, 15);
    const long n = 200000;
    clsTLDBPtr db = FillShuffled(n);
    db->SetIndex(1);
    QWidget window;
    DatenGrid* grid = new DatenGrid(&window);
    grid->resize(600, 400);
    window.show();
    grid->SetDatabase(db);
    DatenGridModel* m = grid->Model();
    auto nameAt = [&](int r) { return m->data(m->index(r, 0)).toString(); };

    // Drags of the scroll bar to far places, out of order: each top row is within 1 % of its
    // true row, and in the order of the places the records keep the order of their names.
    std::vector<int> places;
    for (int i = 1; i < 40; ++i) places.push_back(int(long(i) * (n - 1) / 40));
    std::mt19937 rng(7);
    std::shuffle(places.begin(), places.end(), rng);
    std::map<int, int> truth;  // place -> true row of the record shown there
    for (int v : places) {
        grid->VerticalScrollBar()->setValue(v);
        QApplication::processEvents();
        const int top = grid->TopRow();
        const int t = TrueRow(nameAt(top));
        ASSERT_TRUE(Close(top, t)) << "shown " << top << ", true " << t;
        ASSERT_EQ(TrueRow(nameAt(top + 1)), t + 1) << top;
        truth[top] = t;
    }
    int before = -1;
    for (const auto& [top, t] : truth) {
        EXPECT_GT(t, before) << top;
        before = t;
    }

    // A search deep in the index lands on a row within 1 % of the record's true row.
    ASSERT_TRUE(grid->Suchen(QStringLiteral("Kunde 123457")));
    EXPECT_EQ(grid->Record()->Feld(1), QStringLiteral("Kunde 123457"));
    EXPECT_TRUE(Close(grid->AktuelleZeile(), 123456)) << grid->AktuelleZeile();

    // The current record's name changes (by another object of the process): the grid numbers it
    // at its new place.
    ASSERT_TRUE(grid->Suchen(QStringLiteral("Kunde 060001")));
    const long satz = grid->Result();
    {
        clsTLRecordPtr r = db->Record(satz);
        ASSERT_TRUE(r);
        r->SetFeld(1, QStringLiteral("Kunde 150000x"));
        r->Speichern();
    }
    QTest::qWait(50);
    QApplication::processEvents();
    ASSERT_EQ(grid->Result(), satz);
    // Behind "Kunde 150000", the row that "Kunde 060001" has left is one lower now.
    EXPECT_TRUE(Close(grid->AktuelleZeile(), 149999)) << grid->AktuelleZeile();
    EXPECT_EQ(TrueRow(nameAt(grid->AktuelleZeile() - 1)), 149999);
}

// A grid opened on a record far from every known row of an index whose keys lie in no relation
// to the record numbers: the current row holds that very record and its true neighbours at once,
// its row header shows its true number or none while the number is still being counted, and the
// true number follows by itself (counted beside the window from the end of the index nearer the
// record), or at once where it is asked for: by the current row, or by a drag of the scroll bar
// or a jump to a row by its number before the count has come.
TEST(DatenGridEstimate, AFarRecordIsShownAtOnceAndNumberedTrue) {
    Units::SetFactors(15, 15);
    const long n = 6000;
    clsTLDBPtr db = FillShuffled(n);
    if (RunEngine() == Engine::Pg) StatistikAbwarten(db);
    db->SetIndex(1);
    QString pfad = db->Pfad();
    if (pfad.endsWith(QLatin1String(".DBD"), Qt::CaseInsensitive)) pfad.chop(4);
    QWidget window;
    DatenGrid* grid = new DatenGrid(&window);
    grid->resize(600, 400);
    window.show();
    DatenGridModel* m = grid->Model();
    // Beyond 100 rows from every known row the server counts beside the window.
    m->SetCountLimit(100);
    auto name = [](int k) { return QStringLiteral("Kunde %1").arg(k, 6, 10, QLatin1Char('0')); };
    // The current row as the view marks it, its record's name and its row header.
    auto gezeigt = [&] {
        const int w = grid->View()->selectionModel()->currentIndex().row();
        DatenGridWindow* f = grid->WindowModel();
        return std::pair{f->data(f->index(w, 0)).toString(), f->headerData(w, Qt::Vertical).toString()};
    };
    enum Weiter { Warten, Fragen, Rollen, Springen };
    struct Fall {
        int k;  // "Kunde <k>" stands at row k - 1
        bool fern;
        Weiter weiter;
    } const faelle[] = {{60, false, Warten},   {3001, true, Warten},   {4500, true, Fragen}, {2200, true, Rollen},
                        {3700, true, Springen}, {5600, true, Warten},  {5950, false, Warten}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.k);
        const long satz = ReadBackStorage(pfad, QStringLiteral("SELECT nr FROM records WHERE f1 = '%1'").arg(name(f.k))).toLong();
        ASSERT_GT(satz, 0);
        ASSERT_TRUE(db->Suchen(name(f.k)));
        grid->SetDatabase(db);
        // No turn of the event loop yet: the record and its neighbours are the true ones.
        EXPECT_EQ(m->Exact(), !(f.fern && RunEngine() == Engine::Pg));
        auto [text, kopf] = gezeigt();
        EXPECT_EQ(text, name(f.k));
        EXPECT_EQ(grid->Record()->SatzNr(), satz);
        EXPECT_TRUE(kopf.isEmpty() || kopf == QString::number(f.k)) << kopf.toStdString();
        const int w = grid->View()->selectionModel()->currentIndex().row();
        DatenGridWindow* fenster = grid->WindowModel();
        if (w + 1 < fenster->rowCount()) {
            EXPECT_EQ(fenster->data(fenster->index(w + 1, 0)).toString(), name(f.k + 1));
        }
        int zeile = f.k - 1;
        switch (f.weiter) {
        case Warten:
            ASSERT_TRUE(QTest::qWaitFor([&] { return m->Exact(); }, 20000));
            QApplication::processEvents();
            std::tie(text, kopf) = gezeigt();
            EXPECT_EQ(text, name(f.k));
            EXPECT_EQ(kopf, QString::number(f.k));
            break;
        case Fragen: break;
        case Rollen:
            grid->VerticalScrollBar()->setValue(0);
            EXPECT_EQ(grid->TopRow(), 0);
            EXPECT_EQ(m->data(m->index(0, 0)).toString(), name(1));
            break;
        case Springen:
            ASSERT_TRUE(grid->GeheZuZeile(5000));
            zeile = 5000;
            break;
        }
        EXPECT_EQ(grid->AktuelleZeile(), zeile);
        EXPECT_EQ(grid->Record()->Feld(1), name(zeile + 1));
        EXPECT_EQ(m->data(m->index(zeile, 0)).toString(), name(zeile + 1));
        // A count still to come changes nothing once the numbers are known.
        QTest::qWait(300);
        EXPECT_EQ(grid->AktuelleZeile(), zeile);
        EXPECT_EQ(grid->Record()->Feld(1), name(zeile + 1));
    }
    // A count's own connection ends with its answer, and with the grid that asked before it came.
    if (RunEngine() == Engine::Pg) {
        auto sitzungen = [&] {
            return ReadBackStorage(pfad, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                                        "pid <> pg_backend_pid() AND backend_type = 'client backend'"))
                .toInt();
        };
        const int vorher = sitzungen();
        for (bool warten : {true, false}) {
            SCOPED_TRACE(warten);
            ASSERT_TRUE(db->Suchen(name(3300)));
            grid->SetDatabase(db);
            EXPECT_FALSE(m->Exact());
            if (warten) ASSERT_TRUE(QTest::qWaitFor([&] { return m->Exact(); }, 20000));
            else delete grid;
            EXPECT_TRUE(QTest::qWaitFor([&] { return sitzungen() <= vorher; }, 10000)) << sitzungen() << " " << vorher;
        }
    }
}

}  // namespace
