// The list window over its own row model: columns from the format string, rows, search, sorting,
// the button protocol, the button row's width and the column widths in the registry file.
#include "ListsTestSupport.h"
#include "core/Fehlerwacht.h"
#include "core/SubClass.h"
#include "lists/ListModel.h"
#include "lists/frmList.h"
#include "platform/base/Registry.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/Units.h"
#include "wizard/TwipGeometry.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QHash>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace {

struct Loaded {
    std::unique_ptr<frmList> w = std::make_unique<frmList>();
    explicit Loaded(const QString& format = QStringLiteral("A|B|C|D|E"), const QString& regName = QString()) {
        w->SetRegistryName(regName);
        w->SetFORMATSTRING(format);
        w->Load();
        w->show();
    }
    void Rows(const QStringList& firstCells) {
        for (const QString& t : firstCells) w->EintragHinzufuegen({t});
    }
};

TEST(frmList, FormatStringGivesAlignmentAndCaptionWidths) {
    Loaded l(QStringLiteral("Name|>Betrag|^Datum|<Ort"));
    ASSERT_EQ(l.w->GridCols(), 4);
    EXPECT_EQ(l.w->FORMATSTRING(), QStringLiteral("Name|>Betrag|^Datum|Ort"));
    const Qt::Alignment expect[4] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft};
    const int twips[4] = {400, 600, 500, 300};
    const char* captions[4] = {"Name", "Betrag", "Datum", "Ort"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(l.w->ColumnHeader(c + 1), QString::fromLatin1(captions[c]));
        EXPECT_EQ(l.w->Model()->Columns().at(c).align, expect[c]) << c;
        EXPECT_EQ(l.w->lstView()->columnWidth(c), Units::TwipsToPixelsX(twips[c])) << c;
    }
    // An empty argument with the stored format keeps the columns.
    l.w->CreateColumnHeaders();
    EXPECT_EQ(l.w->GridCols(), 4);
}

TEST(frmList, RowsFillAsManyColumnsAsThereAre) {
    Loaded l;
    l.w->EintragHinzufuegen({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    l.w->EintragHinzufuegen({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                             QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")});
    EXPECT_EQ(l.w->Row(), 1);  // the first row added is selected
    EXPECT_EQ(l.w->CellText(1, 3), QStringLiteral("3"));
    EXPECT_EQ(l.w->CellText(1, 4), QString());
    EXPECT_EQ(l.w->CellText(2, 5), QStringLiteral("e"));
    QStringList feld;
    l.w->GibDatensatz(2, feld);
    EXPECT_EQ(feld, (QStringList{"a", "b", "c", "d", "e"}));
}

TEST(frmList, DuplicateKeyShowsThreeLinesAndAddsNothing) {
    Loaded l;
    l.w->SetFRMCAPTION(QStringLiteral("Selektierte"));
    l.w->EintragHinzufuegen({QStringLiteral("Meyer")}, QStringLiteral("R7"));
    TestEnv::Dialogs() << MB::IdOK;
    l.w->EintragHinzufuegen({QStringLiteral("Müller")}, QStringLiteral("R7"));
    EXPECT_EQ(l.w->GridRows(), 1);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    const auto& shown = TestEnv::Dialogs().ShownDialogs().back();
    const QStringList lines = shown.text.split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Der Eintrag \"Müller\" konnte nicht zur Liste hinzugefügt werden."));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Fehler 35602: ")));
    EXPECT_EQ(lines[2], QStringLiteral("Eventuell sollen hier zu viele Datensätze angezeigt werden. Falls möglich, löschen "
                                       "Sie überflüssige Daten."));
    EXPECT_EQ(shown.flags & MB::IconMask, MB::Critical);
    EXPECT_EQ(shown.title, QStringLiteral("Selektierte"));
    EXPECT_EQ(l.w->RowKey(1), QStringLiteral("R7"));
}

TEST(frmList, RemoveItemSelectsTheFollowingOrLastRow) {
    Loaded l;
    l.Rows({"1", "2", "3", "4", "5"});
    l.w->RemoveItem(2);
    EXPECT_EQ(l.w->GridRows(), 4);
    EXPECT_EQ(l.w->CellText(l.w->Row(), 1), QStringLiteral("3"));
    l.w->RemoveItem(4);
    EXPECT_EQ(l.w->CellText(l.w->Row(), 1), QStringLiteral("4"));
    l.w->RemoveItem(0, true);
    EXPECT_EQ(l.w->GridRows(), 0);
    EXPECT_EQ(l.w->lblAnzahl()->text(), QStringLiteral("0/0"));
}

TEST(frmList, ClampingOfCellTextAndGibDatensatz) {
    Loaded l;
    QStringList feld{QStringLiteral("alt")};
    l.w->GibDatensatz(1, feld);
    EXPECT_TRUE(feld.isEmpty());  // empty list: erased
    l.w->GibDatensatz(1, feld, true);
    EXPECT_EQ(feld, QStringList(5, QString()));
    EXPECT_EQ(l.w->CellText(1, 1), QString());
    l.Rows({"x", "y", "z"});
    struct Case { long row, col; const char* text; } cases[] = {{0, 0, "x"}, {9, 1, "z"}, {2, -4, "y"}};
    for (const Case& c : cases) EXPECT_EQ(l.w->CellText(c.row, c.col), QString::fromLatin1(c.text)) << c.row;
    l.w->GibDatensatz(99, feld);
    EXPECT_EQ(feld.first(), QStringLiteral("z"));
    l.w->GibDatensatz(-3, feld);
    EXPECT_EQ(feld.first(), QStringLiteral("x"));
    l.w->UpdateCell(1, 2, QStringLiteral("neu"));
    EXPECT_EQ(l.w->CellText(1, 2), QStringLiteral("neu"));
    TestEnv::Dialogs() << MB::IdOK << MB::IdOK;
    l.w->SetCellText(1, 6, QStringLiteral("nein"));
    l.w->SetCellText(4, 1, QStringLiteral("nein"));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Ungültige Spalte 6"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[1].text, QStringLiteral("Ungültige Zeile 4"));
    EXPECT_TRUE(l.w->Checked(1));  // no check boxes: every row reads checked
    EXPECT_THROW(l.w->Checked(4), TLError);
    EXPECT_THROW(l.w->HideColumn(6), TLError);
}

// Five rows, the term in some of them; the search starts after the current row.
TEST(frmList, SearchFromTheRowAfterTheCurrentOne) {
    Loaded l;
    l.Rows({"eins", "Zwei Treffer", "drei", "vier", "fünf"});
    std::vector<long> items;
    QObject::connect(l.w.get(), &frmList::ItemClick, [&](long r) { items.push_back(r); });
    l.w->SetCursorToRow(4);
    l.w->Suchen(false, QStringLiteral("treffer"));
    EXPECT_EQ(l.w->Row(), 2);
    EXPECT_EQ(items, std::vector<long>{2});
    // The term only in the current row: nothing found, nothing said.
    l.w->SetCursorToRow(4);
    l.w->Suchen(false, QStringLiteral("VIER"));
    EXPECT_EQ(l.w->Row(), 4);
    EXPECT_EQ(items.size(), 1u);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    // Across the border of two cells.
    l.w->UpdateCell(5, 2, QStringLiteral("zehn"));
    l.w->Suchen(false, QStringLiteral("fzeh"));
    EXPECT_EQ(l.w->Row(), 5);
}

TEST(frmList, SearchKeys) {
    Loaded l;
    l.Rows({"Anna", "Bernd", "Clara", "Bernhard"});
    l.w->SetCursorToRow(1);
    // F3 without a term asks; then F3 and Ctrl+F go on without asking; Ctrl+F3 always asks.
    TestEnv::Dialogs() << QStringLiteral("bern");
    QTest::keyClick(l.w->lstView(), Qt::Key_F3);
    EXPECT_EQ(l.w->Row(), 2);
    QTest::keyClick(l.w->lstView(), Qt::Key_F3);
    EXPECT_EQ(l.w->Row(), 4);
    QTest::keyClick(l.w->lstView(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(l.w->Row(), 2);
    TestEnv::Dialogs() << QStringLiteral("clara");
    QTest::keyClick(l.w->lstView(), Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(l.w->Row(), 3);
    // Space asks without check boxes.
    TestEnv::Dialogs() << QStringLiteral("anna");
    QTest::keyClick(l.w->lstView(), Qt::Key_Space);
    EXPECT_EQ(l.w->Row(), 1);
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, QStringLiteral("InputBox"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Wonach soll gesucht werden?"));
    EXPECT_EQ(shown[0].title, QStringLiteral("Suchen"));
    // Other keys reach the owner.
    std::vector<int> keys;
    QObject::connect(l.w.get(), &frmList::KeyDown, [&](int& k, int& s) { keys.push_back(k * 10 + s); });
    QTest::keyClick(l.w->lstView(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(keys, std::vector<int>{461});
}

TEST(frmList, SpaceTogglesTheCheckBoxWhileShown) {
    std::unique_ptr<frmList> w = std::make_unique<frmList>();
    w->SetCheckBoxes(true);
    w->SetFORMATSTRING(QStringLiteral("A"));
    w->Load();
    w->EintragHinzufuegen({QStringLiteral("x")});
    EXPECT_FALSE(w->Checked(1));
    QTest::keyClick(w->lstView(), Qt::Key_Space);
    EXPECT_TRUE(w->Checked(1));
    EXPECT_EQ(w->CheckedCount(), 1);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST(frmList, SearchOnAnEmptyListAsksNothing) {
    Loaded l;
    l.w->Suchen(true);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST(frmList, HeaderClicksSortGermanAndReverse) {
    std::unique_ptr<frmList> w = std::make_unique<frmList>();
    w->SetSorted(true);
    w->SetFORMATSTRING(QStringLiteral("Name|Ort"));
    w->Load();
    for (const char* n : {"Zander", "äpfel", "Ober", "Adler", "ober"}) w->EintragHinzufuegen({QString::fromUtf8(n)});
    auto column = [&] {
        QStringList c;
        for (long r = 1; r <= w->GridRows(); ++r) c << w->CellText(r, 1);
        return c;
    };
    EXPECT_EQ(column(), (QStringList{"Adler", QString::fromUtf8("äpfel"), "Ober", "ober", "Zander"}));
    // Column 1 counts as clicked after the load: the first click reverses.
    w->lstView()->header()->sectionClicked(0);
    EXPECT_EQ(column(), (QStringList{"Zander", "Ober", "ober", QString::fromUtf8("äpfel"), "Adler"}));
    EXPECT_EQ(w->SortOrder(), 1);
    w->lstView()->header()->sectionClicked(0);
    EXPECT_EQ(w->SortOrder(), 0);
}

TEST(frmList, ExternalSortAsksTheOwner) {
    std::unique_ptr<frmList> w = std::make_unique<frmList>();
    w->SetSorted(true);
    w->SetSortedExtern(true);
    EXPECT_FALSE(w->Sorted());
    w->SetFORMATSTRING(QStringLiteral("A|B"));
    w->Load();
    for (const char* n : {"b", "a"}) w->EintragHinzufuegen({QString::fromUtf8(n)});
    std::vector<long> cols;
    QObject::connect(w.get(), &frmList::SortExtern, [&](long c) { cols.push_back(c); });
    w->lstView()->header()->sectionClicked(1);
    EXPECT_EQ(cols, std::vector<long>{2});
    EXPECT_EQ(w->CellText(1, 1), QStringLiteral("b"));
    EXPECT_EQ(w->SortOrder(), 0);
}

TEST(frmList, ClickDuringAClickIsDroppedAndStatesReturn) {
    Loaded l;
    l.Rows({"x"});
    const long b3 = l.w->AddButton(QStringLiteral("Drei"), QString(), 33);
    l.w->DisableButton(33);
    std::vector<std::pair<long, long>> clicks;
    bool enabledDuring = true;
    auto c = QObject::connect(l.w.get(), &frmList::ButtonClick, [&](long id, long row) {
        clicks.emplace_back(id, row);
        enabledDuring = l.w->cmdButtons(1)->isEnabled();
        l.w->cmdButtons(1)->click();  // dropped
        l.w->EnableButton(33);        // undone afterwards
    });
    l.w->cmdButtons(1)->click();
    EXPECT_EQ(clicks, (std::vector<std::pair<long, long>>{{1, 1}}));
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(l.w->cmdButtons(1)->isEnabled());
    EXPECT_FALSE(l.w->cmdButtons(b3)->isEnabled());
    QObject::disconnect(c);
    QObject::connect(l.w.get(), &frmList::ButtonClick, [&](long id, long row) { clicks.emplace_back(id, row); });
    clicks.clear();
    l.w->Schliessen();
    l.w->Drucken(false);
    l.w->EnableButton(33);
    l.w->DoCommand(33);
    EXPECT_EQ(clicks, (std::vector<std::pair<long, long>>{{0, -1}, {2, -1}, {33, 1}}));
}

TEST(frmList, EighthButtonWidensTheWindow) {
    Loaded l;
    l.w->SetPrintButtons(true);
    for (int i = 3; i < 8; ++i) l.w->AddButton(QStringLiteral("B%1").arg(i), QString(), 0);
    ASSERT_EQ(l.w->ButtonCount(), 8);
    // Eight buttons of the shared width (the design width 1215 at least) with their gaps.
    const long breite = Tw::Width(l.w->cmdButtons(0));
    EXPECT_GE(breite, 1215);
    EXPECT_EQ(l.w->SetMinWidthValue(), 8 * (breite + 60) + 120);
    EXPECT_GE(Tw::Width(l.w.get()), 8 * (breite + 60) + 120 - Units::TPPX());
    // Every button inside the window, none over another.
    for (long i = 0; i < l.w->ButtonCount(); ++i) {
        const QRect r = l.w->cmdButtons(i)->geometry();
        EXPECT_TRUE(l.w->rect().contains(r)) << i;
        for (long j = 0; j < i; ++j) EXPECT_FALSE(r.intersects(l.w->cmdButtons(j)->geometry())) << i << " " << j;
    }
}

TEST(frmList, WidthsPerTabInTheRegistryFile) {
    const QString key = QStringLiteral("DEDovuz\\Forms\\Selekt");
    ASSERT_TRUE(ListsTest::RegFileWrite(key + QStringLiteral("\\Tab1"), QStringLiteral("Spaltenbreite"), QStringLiteral("9")));
    ASSERT_TRUE(ListsTest::RegFileWrite(key + QStringLiteral("\\Tab2"), QStringLiteral("pxSpaltenbreite"), QStringLiteral("33||0")));
    Registry::Reset();
    auto w = std::make_unique<frmList>();
    w->SetRegistryName(QStringLiteral("Selekt"));
    w->InitTabStrip(QStringLiteral("Eins@erster|Zwei"));
    w->SetFORMATSTRING(QStringLiteral("Name|Vorname|Ort"));
    w->Load();
    EXPECT_EQ(w->TabStrip()->count(), 2);
    EXPECT_EQ(w->TabStrip()->tabToolTip(0), QStringLiteral("erster"));
    // Nothing stored for tab 1: the old value went, the caption widths stand.
    EXPECT_FALSE(ListsTest::RegFile(key + QStringLiteral("\\Tab1"), QStringLiteral("Spaltenbreite")).has_value());
    EXPECT_EQ(w->lstView()->columnWidth(0), Units::TwipsToPixelsX(400));
    w->lstView()->setColumnWidth(0, 77);
    std::vector<long> tabs;
    QObject::connect(w.get(), &frmList::TabstripClick, w.get(), [&](long t) {
        tabs.push_back(t);
        w->CreateColumnHeaders();  // the owner builds the columns of the new tab
    });
    w->TabStrip()->setCurrentIndex(1);
    EXPECT_EQ(tabs, std::vector<long>{2});
    EXPECT_EQ(w->LastTabStripIndex(), 2);
    EXPECT_EQ(ListsTest::RegFile(key + QStringLiteral("\\Tab1"), QStringLiteral("pxSpaltenbreite")).value_or(QString()).section('|', 0, 0),
              QStringLiteral("77"));
    EXPECT_EQ(w->lstView()->columnWidth(0), 33);
    EXPECT_EQ(w->lstView()->columnWidth(1), Units::TwipsToPixelsX(700));
    EXPECT_TRUE(w->lstView()->isColumnHidden(2));
    w->lstView()->setColumnWidth(1, 55);
    w->Unload();
    EXPECT_EQ(ListsTest::RegFile(key + QStringLiteral("\\Tab2"), QStringLiteral("pxSpaltenbreite")), QStringLiteral("33|55|0"));
    EXPECT_TRUE(ListsTest::RegFile(key + QStringLiteral("\\Tab1"), QStringLiteral("pxSpaltenbreite")).has_value());
}

// A width kept from an earlier list (the user's file) never cuts what the list shows now: each
// column takes its header and its entries up to the characters its values show at most.
TEST(frmList, StoredNarrowWidthsWidenToTheShownValues) {
    const QString key = QStringLiteral("DEDovuz\\Forms\\SelektBreit");
    ASSERT_TRUE(ListsTest::RegFileWrite(key, QStringLiteral("pxSpaltenbreite"), QStringLiteral("20|20|20")));
    Registry::Reset();
    auto w = std::make_unique<frmList>();
    w->SetRegistryName(QStringLiteral("SelektBreit"));
    w->SetFORMATSTRING(QStringLiteral("Vorname|Bemerkung|Satznummer"));
    w->SetShownChars({10, 5, 0});
    w->Load();
    w->EintragHinzufuegen({QStringLiteral("Ännchen"), QStringLiteral("ein sehr langer Text, der abgeschnitten wird"), QStringLiteral("17")});
    w->Show();
    QTreeView* v = w->lstView();
    const QFontMetrics fm = v->fontMetrics();
    EXPECT_GE(v->columnWidth(0), fm.horizontalAdvance(QStringLiteral("Ännchen")));
    EXPECT_GE(v->columnWidth(2), fm.horizontalAdvance(QStringLiteral("Satznummer")));
    // The long remark is bound by its five characters, not by its text.
    EXPECT_LT(v->columnWidth(1), fm.horizontalAdvance(QStringLiteral("ein sehr langer Text")));
    EXPECT_GE(v->columnWidth(1), v->header()->fontMetrics().horizontalAdvance(QStringLiteral("Bemerkung")));
    w->Unload();
}

TEST(frmList, CloseBoxAsksTheOwner) {
    Loaded l;
    int asked = 0;
    QObject::connect(l.w.get(), &frmList::FormQueryUnload, [&](int& cancel, int&) {
        ++asked;
        cancel = 1;
    });
    l.w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(l.w->Loaded());
}

// The close box clicked while a handler of the list lets events through (a run over its rows)
// reaches the owner only once that handler has returned: the owner unloads no list under it.
TEST(frmList, ACloseInsideAHandlerOfTheListWaitsForTheTopLevel) {
    Loaded l;
    l.Rows({"x"});
    int asked = 0, askedInside = -1;
    bool loadedInside = false;
    QObject::connect(l.w.get(), &frmList::FormQueryUnload, [&](int&, int&) { ++asked; });
    QObject::connect(l.w.get(), &frmList::ButtonClick, [&](long, long) {
        QTimer::singleShot(0, l.w.get(), [&] { l.w->close(); });
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        askedInside = asked;
        loadedInside = l.w->Loaded();
    });
    QTest::mouseClick(l.w->cmdButtons(1), Qt::LeftButton);
    EXPECT_EQ(askedInside, 0);
    EXPECT_TRUE(loadedInside);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !l.w->Loaded(); }, 5000));
    EXPECT_EQ(asked, 1);
}

}  // namespace

namespace {

// What the owner hears of drags over and drops on the list, and what it answers.
struct DragOwner {
    long answer = 0;
    QStringList heard;
    explicit DragOwner(frmList* w) {
        QObject::connect(w, &frmList::OLEDragOver, w,
                         [this](const QMimeData* d, long& effect, int& button, int& shift, float& x, float& y, int& state) {
                             heard << QStringLiteral("over %1 %2 %3 %4 %5,%6 %7")
                                          .arg(state).arg(effect).arg(button).arg(shift).arg(x).arg(y)
                                          .arg(d ? d->text() : QStringLiteral("-"));
                             effect = answer;
                         });
        QObject::connect(w, &frmList::OLEDragDrop, w,
                         [this](const QMimeData* d, long& effect, int& button, int& shift, float& x, float& y) {
                             heard << QStringLiteral("drop %1 %2 %3 %4,%5 %6").arg(effect).arg(button).arg(shift).arg(x).arg(y).arg(d->text());
                             effect = answer;
                         });
    }
};

}  // namespace

TEST(frmList, DragsOverTheListAskTheOwnerWhoDecides) {
    Loaded l;
    l.Rows({QStringLiteral("Anna")});
    QWidget* vp = l.w->lstView()->viewport();
    DragOwner owner(l.w.get());
    QMimeData data;
    data.setText(QStringLiteral("Brief"));
    const QPointF at(Units::TwipsToPixelsX(300), Units::TwipsToPixelsY(150));
    const QString where = QStringLiteral("%1,%2").arg(Units::PixelsToTwipsX(int(at.x()))).arg(Units::PixelsToTwipsY(int(at.y())));

    // No answer: the effect stays 0, nothing may be dropped, and the owner is asked again on the
    // next move.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(vp, &enter);
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
    // The owner accepts copying.
    owner.answer = 1;
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    owner.answer = 2;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(vp, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::MoveAction);

    EXPECT_EQ(owner.heard, (QStringList{QStringLiteral("over 0 0 1 1 ") + where + QStringLiteral(" Brief"),
                                        QStringLiteral("over 2 0 1 0 ") + where + QStringLiteral(" Brief"),
                                        QStringLiteral("drop 0 1 2 ") + where + QStringLiteral(" Brief")}))
        << owner.heard.join(QLatin1Char(';')).toStdString() << " at " << where.toStdString();
    EXPECT_EQ(l.w->GridRows(), 1) << "a drop adds no row by itself";
}

TEST(frmList, ADragStartsFromTheCurrentRowOnly) {
    Loaded l;
    QWidget* vp = l.w->lstView()->viewport();
    QStringList started;
    QObject::connect(l.w.get(), &frmList::OLEStartDrag, l.w.get(), [&](long item, QMimeData* data, long& allowed) {
        started << QStringLiteral("%1 %2").arg(item).arg(allowed);
        data->setText(l.w->CellText(item, 1));
        allowed = 0;  // the owner refuses, so no drag runs in the test
    });
    const QPoint from(5, 5);
    const QPoint to(5 + 3 * QApplication::startDragDistance(), 5);
    auto drag = [&] {
        QMouseEvent press(QEvent::MouseButtonPress, from, vp->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &press);
        QMouseEvent moved(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &moved);
        QMouseEvent release(QEvent::MouseButtonRelease, to, vp->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &release);
    };
    drag();  // an empty list: nothing to drag
    EXPECT_TRUE(started.isEmpty());
    l.Rows({QStringLiteral("Anna"), QStringLiteral("Bert")});
    drag();
    EXPECT_EQ(started, QStringList{QStringLiteral("1 1")});
}

namespace {
// A main window with an MDI area of a given size.
class AreaMain : public QWidget, public IMdiMainForm {
public:
    explicit AreaMain(const QSize& size) : area(new QMdiArea(this)) {
        area->setFrameShape(QFrame::NoFrame);
        area->resize(size);
        resize(size);
    }
    QMdiArea* MdiArea() override { return area; }
    void ChildActivate(QWidget*) override {}
    bool ChildDeactivate(QWidget*) override { return true; }
    QMdiArea* area;
};
}  // namespace

// A list of selected records opens showing its entries whole where the main window has room, and
// inside the main window's area where it has not.
TEST(frmList, OpensAsWideAsItsEntriesInsideTheArea) {
    const QStringList rows[] = {{QStringLiteral("Müller-Lüdenscheidt Hausverwaltung"), QStringLiteral("Amselweg 127"), QStringLiteral("1")},
                                {QStringLiteral("Amsel"), QStringLiteral("Hauptstraße 3, Hinterhaus links"), QStringLiteral("2")}};
    // With a registry name and no widths stored yet, as the selected-records list opens the
    // first time, the columns fit their entries too.
    struct Fall { QSize area; const char* registryName; };
    for (const Fall fall : {Fall{QSize(1300, 700), ""}, Fall{QSize(500, 400), ""}, Fall{QSize(1300, 700), "frmSelektierteTest"}}) {
        const QSize areaSize = fall.area;
        SCOPED_TRACE(fall.registryName);
        SubClass::ResetForTests();
        SubClass::InitTables();
        EXPECT_TRUE(Registry::User().DeleteKey(QStringLiteral("DEDovuz\\Forms\\frmList")));  // no stored place
        AreaMain main(areaSize);
        SubClass::AttachForm(&main);
        main.show();
        frmList l;
        l.SetBUTTONSRIGHT(true);
        l.SetMinWidthTwips(10000);
        l.SetRegistryName(QString::fromLatin1(fall.registryName));
        l.Load();
        l.CreateColumnHeaders(QStringLiteral("<Name 1") + Env().ListSep() + QStringLiteral("<Straße") + Env().ListSep() +
                              QStringLiteral("Satznummer"));
        for (const QStringList& r : rows) l.EintragHinzufuegen(r, QStringLiteral("R") + r[2]);
        l.Show();
        QApplication::processEvents();
        auto* sub = qobject_cast<QMdiSubWindow*>(l.parentWidget());
        ASSERT_TRUE(sub);
        EXPECT_TRUE(main.area->viewport()->rect().contains(sub->geometry())) << areaSize.width();
        if (areaSize.width() < 1000) continue;
        // Each column holds its longest entry; the list shows every column.
        const QFontMetrics fm(l.lstView()->font());
        int columns = 0;
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(l.lstView()->columnWidth(c), fm.horizontalAdvance(c == 0 ? rows[0][0] : c == 1 ? rows[1][1] : rows[0][2])) << c;
            columns += l.lstView()->columnWidth(c);
        }
        EXPECT_GE(l.lstView()->viewport()->width(), columns);
    }
    SubClass::ResetForTests();
}

// A sorted list filled as a selection fills it: every row at its place in German order
// whatever order the rows arrive in, the keys with their rows, the first row selected.
TEST(frmList, SortedFillPlacesEveryRowWhateverTheArrivalOrder) {
    std::vector<int> nummern(300);
    std::iota(nummern.begin(), nummern.end(), 1);
    struct Fall {
        const char* name;
        std::vector<int> folge;
    };
    std::vector<int> umgekehrt(nummern.rbegin(), nummern.rend());
    std::vector<int> zufall = nummern;
    std::shuffle(zufall.begin(), zufall.end(), std::mt19937(5));
    const Fall faelle[] = {{"in order", nummern}, {"reversed", umgekehrt}, {"random", zufall}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto w = std::make_unique<frmList>();
        w->SetSorted(true);
        w->SetFORMATSTRING(QStringLiteral("Name|Satznummer"));
        w->Load();
        w->show();
        w->setUpdatesEnabled(false);
        for (int n : f.folge) {
            // "Äpfel" sorts as "Apfel": among the "A"s; the number keeps names unique.
            const QString name = (n % 2 ? QStringLiteral("Äpfel %1") : QStringLiteral("Birne %1")).arg(n, 3, 10, QLatin1Char('0'));
            w->EintragHinzufuegen({name, QString::number(n)}, QStringLiteral("R%1").arg(n));
        }
        w->setUpdatesEnabled(true);
        ASSERT_EQ(w->GridRows(), 300);
        for (long r = 1; r <= 300; ++r) {
            const int n = r <= 150 ? int(2 * r - 1) : int(2 * (r - 150));
            ASSERT_EQ(w->CellText(r, 2), QString::number(n)) << r;
            ASSERT_EQ(w->RowKey(r), QStringLiteral("R%1").arg(n)) << r;
        }
        // The first row added was selected; it stays selected wherever it went.
        EXPECT_EQ(w->CellText(w->Row(), 2), QString::number(f.folge.front()));
        // The view shows no row but the listed ones (no empty row above them).
        QApplication::processEvents();
        EXPECT_EQ(w->lstView()->model()->rowCount(), 300);
        EXPECT_EQ(w->lstView()->model()->index(0, 0).data().toString(), QStringLiteral("Äpfel 001"));
    }
}

// The rows handed to a print or a run are in the order the list shows, also when rows were
// just appended out of order and the event loop has not merged them yet.
TEST(frmList, RowsHandedOnAreInTheListedOrderRightAfterAppending) {
    auto w = std::make_unique<frmList>();
    w->SetSorted(true);
    w->SetFORMATSTRING(QStringLiteral("Name|Ort"));
    w->Load();
    w->show();
    for (const char* name : {"Dorn", "Berg", "Adler", "Cramer"})
        w->EintragHinzufuegen({QString::fromUtf8(name), QString()}, QStringLiteral("R") + QString::fromUtf8(name));
    // No turn of the event loop in between: taken at once, as a click's handler takes them.
    QStringList schluessel;
    for (const ListModel::Row& row : w->Model()->Rows()) schluessel << row.key;
    EXPECT_EQ(schluessel, (QStringList{"RAdler", "RBerg", "RCramer", "RDorn"}));
}

// Any mix of appends, header sorts, removes and rows moving after a change of their sorted text:
// each key is found at the row that holds it.
TEST(frmList, RowOfKeyStaysRightThroughAnyMixOfChanges) {
    auto w = std::make_unique<frmList>();
    w->SetSorted(true);
    w->SetFORMATSTRING(QStringLiteral("Name|Ort"));
    w->Load();
    w->show();
    std::mt19937 zufall(17);
    const auto zahl = [&](int n) { return int(zufall() % unsigned(n)); };
    int naechster = 1;
    for (int schritt = 0; schritt < 600; ++schritt) {
        const int was = zahl(10);
        if (was < 4 || w->GridRows() < 3) {
            const int n = naechster++;
            w->EintragHinzufuegen({QStringLiteral("N%1").arg(zahl(50)), QStringLiteral("O%1").arg(zahl(50))},
                                  n % 7 ? QStringLiteral("R%1").arg(n) : QString());
        } else if (was < 7) {
            const long r = 1 + zahl(int(w->GridRows()));
            QStringList daten;
            w->GibDatensatz(r, daten);
            daten[zahl(2)] = QStringLiteral("X%1").arg(zahl(50));
            w->UpdateRow(r, daten);
        } else if (was < 9) {
            w->RemoveItem(1 + zahl(int(w->GridRows())));
        } else {
            w->lstView()->header()->sectionClicked(zahl(2));
        }
        // Checked against the rows themselves, every few steps and after the last.
        if (schritt % 5 != 0 && schritt != 599) continue;
        for (long r = 1; r <= w->GridRows(); ++r) {
            const QString key = w->RowKey(r);
            if (key.isEmpty()) continue;
            ASSERT_EQ(w->RowOfKey(key), r) << schritt << " " << key.toStdString();
        }
    }
}

// A row is found by its key wherever appending, sorting or removing put it.
TEST(frmList, RowOfKeyFollowsTheRowsWhereverTheyMove) {
    auto w = std::make_unique<frmList>();
    w->SetSorted(true);
    w->SetFORMATSTRING(QStringLiteral("Name|Ort"));
    w->Load();
    w->show();
    const char* const rows[][3] = {{"Dorn", "Berlin", "R4"}, {"Berg", "Aachen", "R2"}, {"Adler", "Zell", "R1"}, {"Cramer", "Mainz", "R3"}};
    for (const auto& r : rows) w->EintragHinzufuegen({QString::fromUtf8(r[0]), QString::fromUtf8(r[1])}, QString::fromUtf8(r[2]));
    const auto zeilen = [&] {
        QList<long> out;
        for (const char* k : {"R1", "R2", "R3", "R4", "R9", ""}) out << w->RowOfKey(QString::fromUtf8(k));
        return out;
    };
    // By name, the rows appended out of order not yet merged: Adler, Berg, Cramer, Dorn.
    EXPECT_EQ(zeilen(), (QList<long>{1, 2, 3, 4, 0, 0}));
    w->lstView()->header()->sectionClicked(1);  // by place: Aachen, Berlin, Mainz, Zell
    EXPECT_EQ(zeilen(), (QList<long>{4, 1, 3, 2, 0, 0}));
    w->RemoveItem(1);  // Berg
    EXPECT_EQ(zeilen(), (QList<long>{3, 0, 2, 1, 0, 0}));
    w->EintragHinzufuegen({QStringLiteral("Eck"), QStringLiteral("Bonn")}, QStringLiteral("R9"));
    EXPECT_EQ(zeilen(), (QList<long>{4, 0, 3, 1, 2, 0}));
    for (long r = 1; r <= w->GridRows(); ++r) EXPECT_EQ(w->RowOfKey(w->RowKey(r)), r);
    // Rows whose sorted text changes move to their new places, each found where it went before
    // the next change (by place: Berlin R4, Bonn R9, Mainz R3, Zell R1).
    const struct {
        const char* key;
        const char* ort;
        QList<long> danach;  // R1, R2, R3, R4, R9, ""
    } umzuege[] = {
        {"R1", "Aalen", {1, 0, 4, 2, 3, 0}},   // to the front
        {"R1", "Zwiesel", {4, 0, 3, 1, 2, 0}}, // back to the end
        {"R3", "Bamberg", {4, 0, 1, 2, 3, 0}}, // Bamberg Berlin Bonn Zwiesel
        {"R9", "Bonn", {4, 0, 1, 2, 3, 0}},    // stays
    };
    for (const auto& u : umzuege) {
        const long zeile = w->RowOfKey(QString::fromUtf8(u.key));
        QStringList daten;
        w->GibDatensatz(zeile, daten);
        daten[1] = QString::fromUtf8(u.ort);
        w->UpdateRow(zeile, daten);
        EXPECT_EQ(zeilen(), u.danach) << u.ort;
    }
    for (long r = 1; r <= w->GridRows(); ++r) EXPECT_EQ(w->RowOfKey(w->RowKey(r)), r);
    w->RemoveItem(0, true);
    EXPECT_EQ(zeilen(), (QList<long>{0, 0, 0, 0, 0, 0}));
}

// A header click sorts; the selected record stays selected and the counter follows it.
TEST(frmList, HeaderClickKeepsTheSelectedRecord) {
    auto w = std::make_unique<frmList>();
    w->SetSorted(true);
    w->SetFORMATSTRING(QStringLiteral("Name|Ort"));
    w->Load();
    w->show();
    const char* const rows[][2] = {{"Adler", "Zell"}, {"Berg", "Aachen"}, {"Cramer", "Mainz"}, {"Dorn", "Berlin"}};
    for (const auto& r : rows) w->EintragHinzufuegen({QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    w->SetCursorToRow(3);
    ASSERT_EQ(w->CellText(w->Row(), 1), QStringLiteral("Cramer"));
    w->lstView()->header()->sectionClicked(1);  // by place: Aachen, Berlin, Mainz, Zell
    EXPECT_EQ(w->CellText(1, 2), QStringLiteral("Aachen"));
    EXPECT_EQ(w->Row(), 3);
    EXPECT_EQ(w->CellText(w->Row(), 1), QStringLiteral("Cramer"));
    w->SetCursorToRow(1);  // Berg
    w->lstView()->header()->sectionClicked(1);  // reversed: Zell, Mainz, Berlin, Aachen
    EXPECT_EQ(w->Row(), 4);
    EXPECT_EQ(w->CellText(w->Row(), 1), QStringLiteral("Berg"));
    EXPECT_TRUE(w->IsSelected(4));
    EXPECT_FALSE(w->IsSelected(1));
}

// A stored width that is no number: going on hides that column only, and the unload stores what
// the window shows; leaving applies no stored width and keeps the stored text as it was.
TEST(frmList, AStoredWidthThatIsNoNumberHidesOnlyItsColumn) {
    const QString key = QStringLiteral("DEDovuz\\Forms\\Breiten");
    struct Fall {
        const char* name;
        int knopf;  // the reporter's continuation button: 1 next, 2 leave
        QString danach;
    };
    const Fall faelle[] = {{"next", 1, QStringLiteral("40|0|60|70")}, {"leave", 2, QStringLiteral("40|x|60|70")}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(ListsTest::RegFileWrite(key, QStringLiteral("pxSpaltenbreite"), QStringLiteral("40|x|60|70")));
        Registry::Reset();
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) { Fehlerwacht::Instance().cmdContinue_Click(f.knopf); });
        auto w = std::make_unique<frmList>();
        w->SetRegistryName(QStringLiteral("Breiten"));
        w->SetFORMATSTRING(QStringLiteral("Name|Vorname|Ort|Land"));
        w->Load();
        EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
        QTreeView* v = w->lstView();
        if (f.knopf == 1) {
            EXPECT_EQ(v->columnWidth(0), 40);
            EXPECT_TRUE(v->isColumnHidden(1));
            EXPECT_FALSE(v->isColumnHidden(2));
            EXPECT_EQ(v->columnWidth(2), 60);
            EXPECT_EQ(v->columnWidth(3), 70);
        } else {
            for (int c = 0; c < 4; ++c) EXPECT_FALSE(v->isColumnHidden(c)) << c;
            EXPECT_EQ(v->columnWidth(1), Units::TwipsToPixelsX(700));
            EXPECT_EQ(v->columnWidth(3), Units::TwipsToPixelsX(400));
        }
        w->Unload();
        EXPECT_EQ(ListsTest::RegFile(key, QStringLiteral("pxSpaltenbreite")), f.danach);
        TestEnv::Dialogs().Clear();
    }
}


// With grid lines on, the selected row is painted as selected: highlighted, its text readable
// (the item style sheet for the lines must not leave white text on a white row).
TEST(frmList, SelectedRowWithGridLinesShowsItsText) {
    Loaded l(QStringLiteral("Name|Ort"));
    l.w->SetGridLines(true);
    l.w->SetFullRowSelect(true);
    l.w->EintragHinzufuegen({QStringLiteral("Adler"), QStringLiteral("Kiel")});
    l.w->EintragHinzufuegen({QStringLiteral("Meier"), QStringLiteral("Kiel")});
    ASSERT_EQ(l.w->Row(), 1);
    QTreeView* v = l.w->lstView();
    v->setColumnWidth(0, 150);
    v->setFocus();
    QApplication::processEvents();
    const QImage bild = v->viewport()->grab().toImage();
    // Text pixels of a row: those clearly lighter or darker than the row's own background.
    const auto lesbar = [&](int r) {
        const QRect zeile = v->visualRect(l.w->Model()->index(r, 0)).adjusted(2, 2, -2, -2);
        QHash<QRgb, int> haeufig;
        for (int y = zeile.top(); y <= zeile.bottom(); ++y)
            for (int x = zeile.left(); x <= zeile.right(); ++x) ++haeufig[bild.pixel(x, y)];
        QRgb grund = 0;
        int meist = 0;
        for (auto it = haeufig.cbegin(); it != haeufig.cend(); ++it)
            if (it.value() > meist) meist = it.value(), grund = it.key();
        int punkte = 0;
        for (auto it = haeufig.cbegin(); it != haeufig.cend(); ++it)
            if (std::abs(qGray(it.key()) - qGray(grund)) > 80) punkte += it.value();
        return punkte;
    };
    EXPECT_GT(lesbar(0), 10) << "the selected row's text cannot be read";
    EXPECT_GT(lesbar(1), 10) << "the other row's text cannot be read";
}
