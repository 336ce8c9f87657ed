// The grid window in the real main window: its record commands stand in the menu "&Datei" while
// it is the active child and go when another child is activated; the dispatcher hands 101 to it.
#include "GridTestSupport.h"
#include "lists/frmDatengridMDI.h"
#include "shell/ShellFixture.h"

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

}  // namespace
