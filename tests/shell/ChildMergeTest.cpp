/*
 * Drives the shell with fake child windows and checks what it takes over from the active one: menu
 * entries, tool buttons, status panels, file capabilities and shortcuts, and that these go when
 * the child does. Further tests cover the window state a new child inherits, the window list and
 * the tool bar's sizes. Activating or deleting a child takes effect only through the event loop,
 * so those steps are followed by processEvents; ChildReset and ChildDeactivate are called directly
 * where a test needs the effect at once.
 */
#include "ShellFixture.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"

#include <QLabel>

namespace {
// A missing entry counts as disabled, so expecting false here also holds for an entry that does
// not exist.
bool Enabled(QAction* a) { return a && a->isEnabled(); }
}  // namespace

TEST_F(ShellTest, SwitchingChildrenMergesAndRemovesTheirExtras) {
    code().Init(nullptr);
    QStringList seenByB;
    FakeChild* a = AddChild(QStringLiteral("A"), [](FakeChild* c) {
        c->extras = [](clsMainCode& m) {
            // The numbers choose the target: 1000 is the main menu, where entry 5 becomes visible,
            // 6 is mnuSub6, and 1001 is the file menu, where the added entry lands at index 8.
            m.SetMenuItem(1000, 5, 1, QStringLiteral("&Liste"), QString());
            m.AddMenuEntry(6, 30500, QStringLiteral("&Sortieren"), QString());
            m.AddMenuEntry(1001, 30501, QStringLiteral("&Exportieren"), QString());
            m.AddToolButton(0, 30502, 0, QStringLiteral("Sortieren"), true, true, false);
            m.AddStatusPanel(0, 30503, 0, 0, QStringLiteral("A-Panel"), QString());
        };
    });
    // B stays out of the MDI area until A's merged extras have been checked; its lambda runs only
    // once B is activated further down.
    FakeChild* b = new FakeChild;
    b->extras = [&](clsMainCode& m) {
        // A's extras are gone before B adds its own.
        seenByB << (Entry(QStringLiteral("mnuMain"), 5)->isVisible() ? QStringLiteral("menu") : QString())
                << MenuArray::Caption(Entry(QStringLiteral("mnuSub6"), 0))
                << (ToolButton(30502) ? QStringLiteral("button") : QString())
                << (Entry(QStringLiteral("mnuDateiStd"), 8) ? QStringLiteral("file") : QString());
        m.AddMenuEntry(6, 30600, QStringLiteral("&Drucken B"), QString());
    };

    // The merge runs after the activation change, from the event loop.
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_TRUE(code().HasExtras());
    EXPECT_TRUE(Entry(QStringLiteral("mnuMain"), 5)->isVisible());
    EXPECT_EQ(MenuArray::Caption(Entry(QStringLiteral("mnuSub6"), 0)), QStringLiteral("&Sortieren"));
    EXPECT_EQ(MenuArray::Caption(Entry(QStringLiteral("mnuDateiStd"), 8)), QStringLiteral("&Exportieren"));
    EXPECT_TRUE(ToolButton(30502));
    EXPECT_TRUE(main->sbStd->findChild<QLabel*>(QStringLiteral("K30503")));

    QMdiSubWindow* subB = main->MdiArea()->addSubWindow(b);
    SubClass::AttachForm(b);
    subB->show();
    main->MdiArea()->setActiveSubWindow(subB);
    QApplication::processEvents();
    QApplication::processEvents();
    // Each empty string stands for an extra of A that has gone, and "x" is the caption mnuSub6 has
    // while it holds no entry. The exact list also proves that B's extras ran once: a second run
    // would append four more strings.
    EXPECT_EQ(seenByB, (QStringList{QString(), QStringLiteral("x"), QString(), QString()}));
    EXPECT_EQ(MenuArray::Caption(Entry(QStringLiteral("mnuSub6"), 0)), QStringLiteral("&Drucken B"));
    EXPECT_EQ(MenuArray::HelpContextID(Entry(QStringLiteral("mnuSub6"), 0)), 30600);
    // The panel may still exist as a hidden label; only a visible one fails.
    EXPECT_FALSE(main->sbStd->findChild<QLabel*>(QStringLiteral("K30503")) &&
                 main->sbStd->findChild<QLabel*>(QStringLiteral("K30503"))->isVisible());
    // Program items of a child stay registered.
    EXPECT_TRUE(code().Item(30500));

    // Closing the last child removes everything.
    delete subB;
    QApplication::processEvents();
    // The parent is the MDI subwindow, and deleting it takes the fake child with it. The events in
    // between let the shell deal with B's end while A is still there.
    delete a->parentWidget();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(code().HasExtras());
    EXPECT_EQ(MenuArray::Caption(Entry(QStringLiteral("mnuSub6"), 0)), QStringLiteral("x"));
}

TEST_F(ShellTest, FileCapabilitiesDriveTheFileMenu) {
    code().Init(nullptr);
    MenuArray* file = code().MenuEntry(1001);
    // At start only preview and print show.
    for (int i = 0; i <= 5; ++i) EXPECT_FALSE(file->Element(i)->isVisible()) << i;
    EXPECT_TRUE(file->Element(6)->isVisible());

    FakeChild* c = AddChild();
    c->caps = 0x1013;
    // The capabilities are a plain field of the fake child, so the shell must be told to read them
    // again. The program items change with this call already; the menu entries are checked after
    // mnuDatei_Click, as when the user opens the menu.
    code().ChildReset(c->parentWidget());
    EXPECT_EQ(code().Item(21)->ProgState, 1);
    EXPECT_EQ(code().Item(23)->ProgState, 3);
    code().mnuDatei_Click();
    for (int i : {0, 1, 3, 5, 7}) EXPECT_TRUE(Enabled(file->Element(i))) << i;
    // 0x1013 has bit 12 but not bit 13, 0x3000 below has both. Entry 7 is enabled in both cases
    // and entry 6 only in the second, so bit 13 goes with entry 6.
    for (int i : {2, 4, 6}) EXPECT_FALSE(Enabled(file->Element(i))) << i;
    EXPECT_TRUE(Enabled(Entry(QStringLiteral("mnuDateiRest"), 2)));

    // Print and preview only: the separator stays disabled.
    c->caps = 0x3000;
    code().ChildReset(c->parentWidget());
    code().mnuDatei_Click();
    EXPECT_TRUE(Enabled(file->Element(6)));
    EXPECT_TRUE(Enabled(file->Element(7)));
    EXPECT_FALSE(Enabled(file->Element(5)));

    // No statement: print and preview are enabled on opening.
    c->caps = -1;
    code().ChildReset(c->parentWidget());
    code().mnuDatei_Click();
    EXPECT_TRUE(Enabled(file->Element(6)));
    // -1 has bit 0 set as well, yet entry 0 stays disabled: the value is taken as a mark of its
    // own and not as a set of bits.
    EXPECT_FALSE(Enabled(file->Element(0)));

    // The last child closes with DefaultFileCaps 1: the file items show, only "new" enabled.
    code().DefaultFileCaps = 1;
    // DefaultFileCaps has to be set before this, because the shell applies it when the last child
    // goes.
    delete c->parentWidget();
    QApplication::processEvents();
    QApplication::processEvents();
    for (int i = 0; i <= 5; ++i) EXPECT_TRUE(file->Element(i)->isVisible()) << i;
    code().mnuDatei_Click();
    EXPECT_TRUE(Enabled(file->Element(0)));
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(Enabled(file->Element(i))) << i;
    EXPECT_FALSE(Enabled(Entry(QStringLiteral("mnuDateiRest"), 2)));
    EXPECT_EQ(code().Item(21)->ProgState, 3);
    code().mnuFenster_Click();
    EXPECT_FALSE(Enabled(Entry(QStringLiteral("mnuFensterStd"), 0)));
}

TEST_F(ShellTest, ChildShortcutIsReleasedWithTheChild) {
    code().Init(nullptr);
    code().AddMenuEntry(3, 30010, QStringLiteral("&Global"), QString(), QString(), QString(), 114, 2);
    FakeChild* c = AddChild();
    // The child claims the same key and shift as the global entry. While it is merged its program
    // 30700 runs; after ChildDeactivate the key reaches 30010 again.
    c->extras = [](clsMainCode& m) { m.AddMenuEntry(6, 30700, QStringLiteral("&Kind"), QString(), QString(), QString(), 114, 2); };
    code().ChildReset(c->parentWidget());
    int key = 114, shift = 2;
    EXPECT_TRUE(code().TranslateAccelerator(key, shift));
    EXPECT_EQ(app.calls.back().progID, 30700);
    code().ChildDeactivate(nullptr);
    // Set afresh so that the second call starts from 114 whatever the first one left in the
    // variable.
    key = 114;
    EXPECT_TRUE(code().TranslateAccelerator(key, shift));
    EXPECT_EQ(app.calls.back().progID, 30010);
    // The freed slot is taken again.
    for (int i = 0; i < 253; ++i) code().AddMenuEntry(7, 31000 + i, QStringLiteral("E"), QString(), QString(), QString(), 65, 4);
    // The global entry, the 253 fillers and this one make 255 shortcuts from this test still in
    // use. The caption's "Alt+B" shows that the last one was accepted.
    QAction* e = code().AddMenuEntry(7, 32000, QStringLiteral("Noch"), QString(), QString(), QString(), 66, 4);
    EXPECT_EQ(MenuArray::Caption(e), QStringLiteral("Noch\tAlt+B"));
}

TEST_F(ShellTest, NewChildTakesTheStateOfTheLastOneClosed) {
    main->show();
    FakeChild* a = AddChild();
    a->parentWidget()->showMaximized();
    QApplication::processEvents();
    delete a->parentWidget();
    EXPECT_EQ(SubClass::DefaultChildState(), SubClass::StateMaximized);
    FakeChild* b = AddChild();
    EXPECT_TRUE(b->parentWidget()->isMaximized());
    b->parentWidget()->showNormal();
    QApplication::processEvents();
    b->parentWidget()->close();
    // A deletion that close puts off arrives as a DeferredDelete event, which processEvents does
    // not deliver outside a running event loop, so it is sent by hand before the stored state is
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SubClass::DefaultChildState(), SubClass::StateNormal);
    FakeChild* c = AddChild();
    EXPECT_FALSE(c->parentWidget()->isMaximized());
}

TEST_F(ShellTest, WindowMenuListsTheChildren) {
    AddChild(QStringLiteral("Adressen"));
    AddChild(QStringLiteral("Brief"));
    code().mnuFenster_Click();
    code().mnuFenster_Click();  // rebuilt, not doubled
    QStringList listed;
    // The property marks the entries made for child windows, which keeps the menu's fixed entries
    // out of the comparison. The star stands for the tick on the active child, here the one added
    // last.
    for (QAction* a : main->mnuFenster->actions())
        if (a->property("velinorWindowList").toBool() && !a->isSeparator()) listed << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("&1 Adressen"), QStringLiteral("&2 Brief*")}));
    EXPECT_TRUE(Entry(QStringLiteral("mnuFensterStd"), 0)->isEnabled());
}

TEST_F(ShellTest, ToolbarSizesAndItsMenu) {
    code().Init(nullptr);
    QAction* b = code().AddToolButton(0, 29, 1, QStringLiteral("Programmende"), true, true, false);
    EXPECT_EQ(code().AddToolButton(0, 30001, QStringLiteral("R7"), QString(), true, true, false)->property("velinorImage").toString(),
              QStringLiteral("R7"));
    // Image number 0 ends up as "R1", while number 1 above gives "A1"; the other overload takes
    // the image name as it is.
    EXPECT_EQ(code().AddToolButton(0, 30002, 0, QString(), true, true, false)->property("velinorImage").toString(), QStringLiteral("R1"));
    EXPECT_EQ(main->imgQuick.PixelSize(), 16);
    // Each double click moves one size on, from 16 over 24, 32 and 48 back to 16, and stores it in
    // the settings. The button keeps its image name throughout.
    for (int expected : {24, 32, 48, 16}) {
        code().MyToolBar_DblClick();
        EXPECT_EQ(main->imgQuick.PixelSize(), expected);
        EXPECT_EQ(Common().Settings().GetLong(QStringLiteral("ToolbarPixelSize"), 0), expected);
        EXPECT_EQ(b->property("velinorImage").toString(), QStringLiteral("A1"));
    }
    // The right mouse button: the size entries with the current one ticked; the menu is the shell's own.
    TestEnv::Dialogs() << 4;
    // The answer is queued first because this call opens the menu and uses it up. Answers count
    // from 1: 4 picks "Große Symbole", which gives 32 pixels, and 1 hides the tool bar.
    code().MyToolBar_MouseDown(2, 0, 0, 0);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text,
              QStringLiteral("&Ausblenden|&Kleine Symbole|&Mittlere Symbole|&Große Symbole|E&xtragroße Symbole"));
    EXPECT_EQ(main->imgQuick.PixelSize(), 32);
    EXPECT_FALSE(code().MainPop);
    TestEnv::Dialogs() << 1;
    code().MyToolBar_MouseDown(2, 0, 0, 0);
    EXPECT_TRUE(main->tlbQuick->isHidden());
    // A click runs the button's program ID.
    code().MyToolBar_ButtonClick(code().AddToolButton(0, 30005, 5, QString(), true, true, false, QStringLiteral("/A:b")));
    // Exactly one call also shows that the double clicks and the size menu before it ran no
    // program.
    ASSERT_EQ(app.calls.size(), 1u);
    EXPECT_EQ(app.calls[0].args->Text(QStringLiteral("A")), QStringLiteral("b"));
}
