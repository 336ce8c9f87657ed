// The grid window in the real main window: its record commands stand in the menu "&Datei" while
// it is the active child and go when another child is activated; the dispatcher hands 101 to it.
#include "GridTestSupport.h"
#include "lists/frmDatengridMDI.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "shell/ShellFixture.h"
#include "support/AdressenMitSaetzen.h"
#include "support/TaktProbe.h"
#include "support/TestStorage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTimer>
#include <QTableView>

namespace {

class GridMenuTest : public ShellTest {
protected:
    std::vector<long> FileMenuIDs() {
        std::vector<long> ids;
        for (int i = 0; i < 40; ++i)
            if (QAction* a = Entry(QStringLiteral("mnuDateiStd"), i); a && a->isVisible() && MenuArray::HelpContextID(a) >= 100)
                ids.push_back(MenuArray::HelpContextID(a));
        return ids;
    }
};

TEST_F(GridMenuTest, RecordCommandsWhileActive) {
    code().Init(nullptr);
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg")});
    auto* grid = new frmDatengridMDI();
    grid->Load();
    ASSERT_EQ(grid->OeffneGrid(path), 0);
    std::vector<int> keys;
    QObject::connect(grid, &frmDatengridMDI::Tastendruck, [&](int k, int) { keys.push_back(k); });
    grid->Show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(FileMenuIDs(), (std::vector<long>{101, 102, 103, 105}));
    // The dispatcher sends 101 to the active window: Delete reaches the owner.
    code().HauptVerteiler(101);
    EXPECT_EQ(keys, std::vector<int>{46});
    // Another child takes over: the entries go.
    AddChild(QStringLiteral("Anderes"));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(FileMenuIDs().empty());
    grid->MainUnload();
    delete grid;
}

TEST_F(GridMenuTest, ReadOnlyRecordSetAddsNothing) {
    code().Init(nullptr);
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler")});
    auto* grid = new frmDatengridMDI();
    grid->Load();
    grid->SetReadOnly(true);
    ASSERT_EQ(grid->OeffneGrid(path), 0);
    int extras = 0;
    QObject::connect(grid, &frmDatengridMDI::GUIExtras, [&](clsMainCode&) { ++extras; });
    grid->Show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(FileMenuIDs().empty());
    EXPECT_EQ(extras, 0);
    grid->MainUnload();
    delete grid;
}

// Marking all records deleted keeps the window alive: a timer of the program keeps firing while
// the run works, and every record ends up marked; the session's end stops the run (the
// test SessionEndSitesBinary).
TEST_F(GridMenuTest, DeleteAllLetsTheEventsThrough) {
    code().Init(nullptr);
    const QString folder = TestEnv::Folder(QStringLiteral("viele"));
    TestDaten::AdressenMitSaetzen(folder, 120000);
    auto* grid = new frmDatengridMDI();
    grid->Load();
    ASSERT_EQ(grid->OeffneGrid(folder + QStringLiteral("/Adressen")), 0);
    grid->Show();
    QApplication::processEvents();
    std::vector<qint64> ticks;
    QElapsedTimer clock;
    QTimer probe;
    probe.setInterval(100);
    QObject::connect(&probe, &QTimer::timeout, [&] { ticks.push_back(clock.elapsed()); });
    TestEnv::Dialogs() << MB::IdYes;
    clock.start();
    probe.start();
    code().HauptVerteiler(102);
    const qint64 took = clock.elapsed();
    probe.stop();
    // The timer fired throughout the run, not only once it was over (a gap of three intervals
    // allowed for a loaded machine).
    ASSERT_GT(took, 1000) << "too short a run to tell";
    EXPECT_GE(qint64(ticks.size()), took / 300 - 1) << took << " ms";
    grid->MainUnload();
    delete grid;
    EXPECT_EQ(ReadBackStorage(folder + QStringLiteral("/Adressen"), QStringLiteral("SELECT count(*) FROM records WHERE geloescht = 1")),
              QStringLiteral("120000"));
}

// Marking 80,000 records deleted: a timer of the program fires every 100 ms throughout, with no
// gap longer than 0.2 s, and every record ends up marked (the database shell counts
// them).
TEST_F(GridMenuTest, DeleteAllOnManyRecordsLeavesNoGap) {
    code().Init(nullptr);
    const QString folder = TestEnv::Folder(QStringLiteral("sehrviele"));
    constexpr int kSaetze = 80000;
    TestDaten::AdressenMitSaetzen(folder, kSaetze);
    auto* grid = new frmDatengridMDI();
    grid->Load();
    ASSERT_EQ(grid->OeffneGrid(folder + QStringLiteral("/Adressen")), 0);
    grid->Show();
    QApplication::processEvents();
    const TaktProbe::Messung m = TaktProbe::Messen([&] {
        TestEnv::Dialogs() << MB::IdYes;
        code().HauptVerteiler(102);
    });
    // The probe leaves out the time the GUI thread waited for a processor, so a loaded machine
    // does not stretch the gaps: the window answers within 0.2 s throughout.
    EXPECT_LE(m.luecke, 200) << m.luecke << " ms of " << m.dauer << " ms";
    grid->MainUnload();
    delete grid;
    EXPECT_EQ(ReadBackStorage(folder + QStringLiteral("/Adressen"), QStringLiteral("SELECT count(*) FROM records WHERE geloescht = 1")),
              QString::number(kSaetze));
}

// The rows of a chain carry no deletion mark and are no database of their own: a chain's grid
// offers none of the record commands, while its owner still adds its own entries.
TEST_F(GridMenuTest, ChainGridOffersNoRecordCommands) {
    code().Init(nullptr);
    const QString base = TestEnv::Folder(QStringLiteral("kette"));
    QDir().mkpath(base + QStringLiteral("/Kunden.DBD"));
    TestFiles::WriteBytes(base + QStringLiteral("/Kunden.DBD/Control.tld"),
                    TestDb::Lines({QStringLiteral("TL1,2"), QStringLiteral("0,1,2,20,1,\"&Name\""), QStringLiteral("0,2,2,40,38,\"&Besuche\""),
                     QStringLiteral("1, 2147483647, 1"), QStringLiteral("1, 0, 0")}));
    clsTLDBPtr db = Common().OpenDatabase(base + QStringLiteral("/Kunden"));
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Muster"));
    r->Speichern();
    r->Kette(2)->Schreiben({{QStringLiteral("01.02.2026")}, {QStringLiteral("Beratung")}});
    auto* grid = new frmDatengridMDI();
    grid->Load();
    grid->SetRecordSet(db->Record(r->SatzNr())->Kette(2));
    QObject::connect(grid, &frmDatengridMDI::GUIExtras,
                     [](clsMainCode& m) { m.AddMenuEntry(1001, 30501, QStringLiteral("&Eigenes"), QString()); });
    grid->Show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(FileMenuIDs(), std::vector<long>{30501});
    grid->MainUnload();
    delete grid;
}

// Without a stored place a new grid window opens wide enough for its columns (at most as wide as
// the MDI area), not at its minimum size; a stored place wins.
TEST_F(GridMenuTest, OpensShowingItsColumnsOrAtItsStoredPlace) {
    code().Init(nullptr);
    main->resize(1300, 900);
    main->show();
    QApplication::processEvents();
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler")});
    QMdiArea* area = main->MdiArea();
    auto open = [&] {
        auto* grid = new frmDatengridMDI();
        grid->Load();
        EXPECT_EQ(grid->OeffneGrid(path), 0);
        grid->Show();
        QApplication::processEvents();
        QApplication::processEvents();
        return grid;
    };
    frmDatengridMDI* grid = open();
    QWidget* outer = grid->OuterWindow();
    ASSERT_NE(outer, grid);
    EXPECT_GT(outer->width(), Units::TwipsToPixelsX(grid->MinWidth()));
    EXPECT_LE(outer->width(), area->viewport()->width());
    EXPECT_LE(outer->height(), area->viewport()->height());
    EXPECT_TRUE(area->viewport()->rect().contains(outer->geometry()));
    QHeaderView* h = grid->Grid()->View()->horizontalHeader();
    const int cols = grid->Grid()->Cols();
    ASSERT_GT(cols, 3);
    // Each caption shows whole, or the window fills the MDI area's width.
    const bool allShown = h->sectionViewportPosition(cols - 1) + h->sectionSize(cols - 1) <= h->viewport()->width();
    EXPECT_TRUE(allShown || outer->width() == area->viewport()->width());
    EXPECT_LE(h->sectionViewportPosition(0) + h->sectionSize(0), h->viewport()->width());
    EXPECT_LE(h->sectionViewportPosition(1) + h->sectionSize(1), h->viewport()->width());
    grid->MainUnload();
    delete grid;

    const QString key = QStringLiteral("DEDovuz\\Forms\\frmDatengridMDI");
    for (const auto& [name, value] : {std::pair{"Links", "300"}, std::pair{"Oben", "450"}, std::pair{"Breite", "7500"},
                                      std::pair{"Hoehe", "4500"}, std::pair{"Status", "0"}})
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, key, QString::fromLatin1(name), QString::fromLatin1(value)));
    grid = open();
    outer = grid->OuterWindow();
    EXPECT_EQ(outer->width(), Units::TwipsToPixelsX(7500));
    EXPECT_EQ(outer->height(), Units::TwipsToPixelsY(4500));
    EXPECT_EQ(outer->x(), Units::TwipsToPixelsX(300));
    grid->MainUnload();
    delete grid;
}

// Each database's grid keeps its own place: moved apart and closed, the two reopen where each
// was, not where the last one closed.
TEST_F(GridMenuTest, EachDatabasesGridKeepsItsOwnPlace) {
    code().Init(nullptr);
    main->resize(1300, 900);
    main->show();
    QApplication::processEvents();
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler")});
    auto open = [&](const QString& name) {
        auto* grid = new frmDatengridMDI();
        grid->SetRegistryName(QStringLiteral("TlDatenbanken") + name);
        grid->Load();
        EXPECT_EQ(grid->OeffneGrid(path), 0);
        grid->Show();
        QApplication::processEvents();
        QApplication::processEvents();
        return grid;
    };
    const std::pair<const char*, QRect> orte[] = {{"Adressen", QRect(10, 20, 500, 300)}, {"Texte", QRect(300, 240, 560, 330)}};
    for (const auto& [name, ort] : orte) {
        frmDatengridMDI* grid = open(QString::fromLatin1(name));
        grid->OuterWindow()->setGeometry(ort);
        QApplication::processEvents();
        grid->MainUnload();
        delete grid;
    }
    for (const auto& [name, ort] : orte) {
        frmDatengridMDI* grid = open(QString::fromLatin1(name));
        EXPECT_EQ(grid->OuterWindow()->geometry(), ort) << name;
        grid->MainUnload();
        delete grid;
    }
    EXPECT_EQ(Registry::User().Read(QStringLiteral("DEDovuz\\Forms\\TlDatenbankenTexte"), QStringLiteral("Breite")),
              QString::number(Units::PixelsToTwipsX(560)));
}

}  // namespace
