/*
 * Exercises the shell's program items, menus, toolbar, status bar and main-window events through
 * code(), the main-code object supplied by the ShellTest fixture. A program ID links an item to
 * the menu entries, buttons and panels that show it, so the tests change the item and then read
 * the widgets. Flags on the fake application and stored settings are put in place before Init or
 * before a new main window is built, because both are read there. Tests that check real visibility
 * show the window first and let Qt process its events before they look.
 */
#include "ShellFixture.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"

#include <QFile>
#include <QImage>
#include <QLabel>

TEST_F(ShellTest, ProgramItemRegistrationRules) {
    // ID 1 is refused along with zero and negative IDs, so a check for "greater than zero" would
    // not be enough.
    for (long id : {1L, 0L, -5L}) EXPECT_EQ(code().AddProgItem(id, QStringLiteral("x"), QString(), QString(), 0, 0, QString()), nullptr);
    ProgItemPtr a = code().AddProgItem(30010, QStringLiteral("Erst"), QStringLiteral("&Erst"), QStringLiteral("Tipp"), 2, 7, QString());
    ASSERT_TRUE(a);
    // A new item starts with state 3. The states used in these tests fit a sum of bits: 1 for
    // visible, 2 for enabled and 4 for checked, so 3 is visible and enabled but not checked.
    EXPECT_EQ(a->ProgState, 3);
    // Registering a known ID again merges into the existing item. The menu caption is taken over,
    // while the empty tooltip, the -1 for the configuration type and the icon 0 leave the stored
    // "Tipp", 2 and 7 alone. The program caption stays "Erst" although a new one is passed.
    ProgItemPtr b = code().AddProgItem(30010, QStringLiteral("Zweit"), QStringLiteral("&Zweit"), QString(), -1, 0, QString());
    EXPECT_EQ(a, b);  // never replaced by a second object
    EXPECT_EQ(b->ProgCaption, QStringLiteral("Erst"));
    EXPECT_EQ(b->ProgMenuCaption, QStringLiteral("&Zweit"));
    EXPECT_EQ(b->ProgTooltip, QStringLiteral("Tipp"));
    EXPECT_EQ(b->ConfigType, 2);
    EXPECT_EQ(b->ProgIconID, 7);
    EXPECT_EQ(code().Item(30011), nullptr);
}

TEST_F(ShellTest, StateReachesMenusAndToolButtons) {
    code().Init(nullptr);
    // State 0 lacks the visible bit, so the menu entry tied to ID 25 disappears.
    code().SetProgIDState(25, 0);
    EXPECT_FALSE(Entry(QStringLiteral("mnuDateiRest"), 0)->isVisible());

    QAction* toggle = code().AddToolButton(0, 76, 0, QStringLiteral("Werkzeugleiste"), true, true, false);
    // This button carries arguments of its own. The state of ID 30010 must still reach it, so the
    // lookup for state changes may not depend on the arguments being empty.
    QAction* withArgs = code().AddToolButton(0, 30010, 5, QStringLiteral("Brief"), true, true, false, QStringLiteral("/Size:8"));
    std::vector<std::pair<long, long>> events;
    QObject::connect(&code(), &clsMainCode::ProgIDState, [&](long id, long st) { events.emplace_back(id, st); });
    // 5 is 4 + 1: checked and visible, but without the 2 that enables. The menu entry and the
    // toolbar button of ID 76 must both follow from this one call.
    code().SetProgIDState(76, 5);
    QAction* item = Entry(QStringLiteral("mnuFensterStd"), 6);
    EXPECT_TRUE(item->isChecked());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(toggle->isEnabled());
    // State 1 greys the button out but keeps it in the toolbar; only a state without bit 1 hides
    // it.
    code().SetProgIDState(30010, 1);
    EXPECT_FALSE(withArgs->isEnabled());
    EXPECT_TRUE(withArgs->isVisible());
    // One signal per call, in call order. The earlier change of ID 25 is absent because the
    // listener was connected after it.
    EXPECT_EQ(events, (std::vector<std::pair<long, long>>{{76, 5}, {30010, 1}}));
    EXPECT_EQ(code().Item(76)->ProgState, 5);

    // Removing the item takes its toolbar button along, so no button is left that refers to an
    // unknown ID.
    code().RemoveProgItem(30010);
    EXPECT_EQ(code().Item(30010), nullptr);
    EXPECT_EQ(ToolButton(30010), nullptr);
}

TEST_F(ShellTest, InitShowsTheApplicationsMenusButtonsAndDatePanel) {
    app.helpVideos = true;
    // The hook adds the application's own menus and buttons while Init runs, so it has to be
    // assigned before Init is called.
    app.guiInit = [](clsMainCode& m) {
        m.SetMenuItem(1000, 0, 1, QStringLiteral("&Brief"), QStringLiteral("Briefe schreiben"));
        m.AddMenuEntry(1, 94032, QStringLiteral("&Neuer Brief"), QStringLiteral("Einen Brief schreiben"));
        m.AddMenuEntry(2, 30050, QStringLiteral("&Karte"), QString(), QStringLiteral("/Object:Adresse /Function:Map"));
        m.AddToolButton(0, 29, 1, QStringLiteral("Programmende"), true, true, false);
        m.AddToolButton(0, 94032, 5, QStringLiteral("Brief erstellen"), true, true, false);
        m.DefaultFileCaps = 1;
        return false;
    };
    // The stored values decide which bars Init shows, hence they are written first.
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("ShowToolbar"), true));
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("ShowStatusBar"), true));
    EXPECT_FALSE(code().Init(nullptr));
    main->show();
    // Showing and laying out take effect through events; the visibility checks below rely on these
    // having been handled.
    QApplication::processEvents();

    QAction* brief = Entry(QStringLiteral("mnuMain"), 0);
    EXPECT_EQ(brief->text(), QStringLiteral("&Brief"));
    EXPECT_TRUE(brief->isVisible());
    QAction* neu = Entry(QStringLiteral("mnuSub1"), 3);  // menu 1 has three design elements
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->text(), QStringLiteral("&Neuer Brief"));
    // The design elements keep their places in the array even when hidden, which is why the added
    // entry has index 3 and not 0.
    EXPECT_FALSE(Entry(QStringLiteral("mnuSub1"), 0)->isVisible());
    EXPECT_EQ(MenuArray::Caption(Entry(QStringLiteral("mnuSub2"), 3)), QStringLiteral("&Karte"));
    ASSERT_TRUE(ToolButton(29));
    // The third argument of AddToolButton picks the picture: 1 gives "A1" here, and 5 gives "A5"
    // for the other button.
    EXPECT_EQ(ToolButton(29)->property("velinorImage").toString(), QStringLiteral("A1"));
    EXPECT_FALSE(ToolButton(29)->icon().isNull());
    EXPECT_EQ(ToolButton(94032)->property("velinorImage").toString(), QStringLiteral("A5"));
    EXPECT_TRUE(main->tlbQuick->isVisible());
    EXPECT_TRUE(main->sbStd->isVisible());
    // Status panels are found by object name, "K" followed by the program ID, so the date panel
    // with ID 51 is "K51".
    auto* date = main->sbStd->findChild<QLabel*>(QStringLiteral("K51"));
    ASSERT_TRUE(date);
    EXPECT_TRUE(date->isVisible());
    EXPECT_EQ(date->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(date->property("velinorTag").toString(), QStringLiteral("51:"));
    EXPECT_EQ(code().StatusPanelText(51), date->text());
    // An ID without a panel yields an empty text rather than an error.
    EXPECT_EQ(code().StatusPanelText(99), QString());
    // Help videos: the separator and the item show; bars ticked as stored.
    EXPECT_TRUE(Entry(QStringLiteral("mnuHelpHilfe"), 3)->isVisible());
    EXPECT_TRUE(Entry(QStringLiteral("mnuFensterStd"), 7)->isChecked());
    EXPECT_EQ(code().Item(83)->ProgMenuCaption, QStringLiteral("Lern&videos"));
    EXPECT_EQ(code().Item(23)->ProgCaption, QStringLiteral("Drucken..."));
    EXPECT_EQ(code().Item(12)->ProgMenuCaption, QStringLiteral("Ö&ffnen"));
    // The value was set inside the hook, so Init must not reset it afterwards.
    EXPECT_EQ(code().DefaultFileCaps, 1);
    EXPECT_EQ(Entry(QStringLiteral("mnuDateiRest"), 4)->text(), QStringLiteral("&Beenden"));
}

TEST_F(ShellTest, StoredBarSettingsAndNoDatePanel) {
    // Suppresses the date panel; the status bar itself still follows its stored setting.
    app.statusOhneDatum = true;
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("ShowToolbar"), false));
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("ShowStatusBar"), true));
    code().Init(nullptr);
    main->show();
    EXPECT_FALSE(main->tlbQuick->isVisible());
    EXPECT_TRUE(main->sbStd->isVisible());
    EXPECT_EQ(main->sbStd->findChild<QLabel*>(QStringLiteral("K51")), nullptr);
    // The ticks in the window menu mirror the stored settings: entry 6 stands for the toolbar,
    // entry 7 for the status bar.
    EXPECT_FALSE(Entry(QStringLiteral("mnuFensterStd"), 6)->isChecked());
    EXPECT_TRUE(Entry(QStringLiteral("mnuFensterStd"), 7)->isChecked());
    EXPECT_FALSE(Entry(QStringLiteral("mnuHelpHilfe"), 3)->isVisible());
    // Without help videos the item is not even registered, so looking it up gives null instead of
    // a hidden item.
    EXPECT_EQ(code().Item(83), nullptr);
    // A double click on a panel runs its program ID.
    QLabel* p = code().AddStatusPanel(0, 30070, 0, 1, QStringLiteral("Info"), QString(), QStringLiteral("/X:1"));
    code().MyStatusBar_PanelDblClick(p);
    ASSERT_EQ(app.calls.size(), 1u);
    EXPECT_EQ(app.calls[0].progID, 30070);
    // ID 1 is no valid item ID, yet a panel is still created and returned; it merely gets no
    // object name.
    EXPECT_EQ(code().AddStatusPanel(0, 1, 0, 0, QString(), QString())->objectName(), QString());
}

namespace {
// Where a status panel's rendering holds ink: coloured pixels (a picture) and dark grey ones
// (text), as the columns they span; -1 when there are none.
struct Ink {
    // -1 cannot be a column, so a negative start tells "nothing found" apart from ink in column 0.
    int colouredFrom = -1, colouredTo = -1, darkFrom = -1, darkTo = -1;
};
// Draws the widget into an image and sorts its pixels by saturation and brightness. Only columns
// are kept, since the tests ask what stands left or right of what.
Ink InkOf(QWidget* w) {
    const QImage img = w->grab().toImage();
    Ink ink;
    // The first hit has to replace the -1, which would otherwise stay the minimum for good. Hits
    // at 10, 4 and 12 give a span from 4 to 12.
    const auto widen = [](int& from, int& to, int x) {
        if (from < 0 || x < from) from = x;
        to = qMax(to, x);
    };
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // The two ranges leave a gap between them, so half-tinted edge pixels count as neither
            // picture nor text. A white background has no saturation but a value of 255 and is
            // skipped too.
            if (c.hsvSaturation() > 100 && c.value() > 60) widen(ink.colouredFrom, ink.colouredTo, x);
            else if (c.hsvSaturation() < 40 && c.value() < 100) widen(ink.darkFrom, ink.darkTo, x);
        }
    return ink;
}
}  // namespace

TEST_F(ShellTest, StatusPanelShowsItsTextAndItsPictureTogether) {
    code().Init(nullptr);
    main->resize(900, 600);
    main->show();
    QLabel* p = code().AddStatusPanel(0, 30070, 0, 1, QStringLiteral("Bereit"), QString(), QString());
    ASSERT_TRUE(p);
    QApplication::processEvents();
    Ink ink = InkOf(p);
    EXPECT_LT(ink.colouredFrom, 0);
    EXPECT_GE(ink.darkFrom, 0);

    // Text and the runtime's information picture: the picture in front, the text behind it.
    code().SetStatusPanelText(30070, 16020, QStringLiteral("Drei Briefe gedruckt"));
    QApplication::processEvents();
    EXPECT_EQ(code().StatusPanelText(30070), QStringLiteral("Drei Briefe gedruckt"));
    EXPECT_EQ(p->text(), QStringLiteral("Drei Briefe gedruckt"));
    ink = InkOf(p);
    // These two must stop the test, because the comparisons below would be meaningless with a -1
    // in them.
    ASSERT_GE(ink.colouredFrom, 0) << "no picture drawn";
    ASSERT_GE(ink.darkFrom, 0) << "no text drawn";
    // The right ends are compared, not the left ones, as a picture may contain dark pixels of its
    // own.
    EXPECT_GT(ink.darkTo, ink.colouredTo);
    EXPECT_LE(ink.colouredTo - ink.colouredFrom, p->height());  // no taller than the panel
    // The text is whole: the panel is wide enough for picture and text.
    EXPECT_GE(p->width(), p->fontMetrics().horizontalAdvance(p->text()) + (ink.colouredTo - ink.colouredFrom));

    // IconID 0: the text changes and the picture goes.
    code().SetStatusPanelText(30070, 0, QStringLiteral("Bereit"));
    QApplication::processEvents();
    ink = InkOf(p);
    EXPECT_LT(ink.colouredFrom, 0);
    EXPECT_GE(ink.darkFrom, 0);
    EXPECT_EQ(code().StatusPanelText(30070), QStringLiteral("Bereit"));
}

TEST_F(ShellTest, DisableAppHidesApplicationMenusAndToolbar) {
    code().Init(nullptr);
    code().SetMenuItem(1000, 0, 1, QStringLiteral("&Brief"), QString());
    code().DisableApp();
    EXPECT_FALSE(Entry(QStringLiteral("mnuMain"), 0)->isVisible());
    // isHidden asks about the toolbar itself. isVisible would also be false merely because the
    // window around it has not been shown, as in this test.
    EXPECT_TRUE(main->tlbQuick->isHidden());
    EXPECT_FALSE(Entry(QStringLiteral("mnuFensterStd"), 6)->isVisible());
    EXPECT_EQ(Common().Settings().Get(QStringLiteral("ShowToolbar")), QStringLiteral("0"));
    // The file menu belongs to the shell and not to the application, so it has to survive.
    EXPECT_TRUE(main->mnuDatei->menuAction()->isVisible());
}

TEST_F(ShellTest, ServiceMenuFollowsInstalledHelpers) {
    MenuArray* service = code().MenuEntry(1004);
    // These checks need no Init: the service menu already has its state once the main window
    // exists.
    EXPECT_FALSE(service->Element(0)->isVisible());
    EXPECT_FALSE(service->Element(1)->isVisible());
    EXPECT_FALSE(service->Element(2)->isVisible());
    EXPECT_FALSE(service->Element(8)->isVisible());
    EXPECT_TRUE(service->Element(3)->isVisible());

    // A remote-support program and a roll-back set in the suite's folder, and an application with
    // updates: remote support and roll-back cannot run here and stay hidden; updates show.
    const QString suite = TestEnv::Folder(QStringLiteral(".local/share/Talvenor"));
    for (const QString& name : {QStringLiteral("EPGCL_TL.EXE"), QStringLiteral("RollBack.exe")}) {
        QFile f(suite + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The old window goes first, then the shared tables are reset and rebuilt, and only then is a
    // new window created that sees the flag and the files.
    app.internetUpdate = true;
    main.reset();
    SubClass::ResetForTests();
    SubClass::InitTables();
    main = std::make_unique<frmMain>();
    // Fetched again because the first pointer dates from before the reset.
    service = code().MenuEntry(1004);
    EXPECT_FALSE(service->Element(0)->isVisible());
    EXPECT_TRUE(service->Element(1)->isVisible());
    EXPECT_TRUE(service->Element(2)->isVisible());
    EXPECT_FALSE(service->Element(8)->isVisible());
}

TEST_F(ShellTest, BackgroundEvents) {
    // A double click on the background quits only in development mode.
    code().MyMDIForm_DblClick();
    EXPECT_FALSE(clsMainCode::ExitConfirmed);
    // The /IDE switch on the command line turns development mode on.
    TLStart::SetCommandLine(QStringLiteral("/IDE"));
    code().MyMDIForm_DblClick();
    EXPECT_TRUE(clsMainCode::ExitConfirmed);
    EXPECT_TRUE(main->IsUnloaded());
}

TEST_F(ShellTest, MinimizedIsRaisedOnEachChange) {
    QList<bool> events;
    QObject::connect(&code(), &clsMainCode::Minimized, [&](bool m) { events << m; });
    main->show();
    main->showMaximized();
    QApplication::processEvents();
    // Maximizing changes the window state without crossing the minimized border, so no signal is
    // raised; the state is only remembered as 2.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(TLStart::LastMainState, 2);
    main->showMinimized();
    // Events are processed between the two changes so that each is delivered by itself and they
    // cannot merge into one.
    QApplication::processEvents();
    main->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(events, (QList<bool>{true, false}));
}
