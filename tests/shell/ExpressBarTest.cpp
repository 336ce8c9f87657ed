#include "ExpressFixture.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {

class ExpressBarTest : public ShellTest {
protected:
    void SetUp() override {
        Units::SetFactors(15, 15);
        ShellTest::SetUp();
        TLStart::AppActive = true;
        TLStart::BorderWidth = 150;  // as the start-up measures it at 15 twips per pixel
    }
    void TearDown() override {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellTest::TearDown();
    }
    // The shell's start with the bar's stored settings; two program items to configure.
    void Start() {
        code().Init(nullptr);
        code().AddProgItem(500, QStringLiteral("&Brief"), QString(), QStringLiteral("Neuer Brief"), 0, 0, QString());
        code().AddProgItem(501, QStringLiteral("&Liste"), QString(), QString(), 0, 0, QString());
        code().ReloadButtons();
        main->show();
        QApplication::processEvents();
    }
    QPushButton* Button(std::size_t i) const { return i < main->cmdExpress.size() ? main->cmdExpress[i] : nullptr; }
    long Loaded() const { return long(main->cmdExpress.size()) - 1; }
    // The bar's menu (right press on the bar) answered with entry n.
    void BarMenu(int n) {
        TestEnv::Dialogs() << n;
        code().MyExpressBar_MouseDown(2, 0, 50, 50);
    }
    // A button's menu answered with entry n (and a question after it with answer).
    void ButtonMenu(std::size_t i, int n, int answer = 0) {
        TestEnv::Dialogs() << n;
        if (answer) TestEnv::Dialogs() << answer;
        code().ExpressMouseDown(Button(i), 2, 0, 10, 10);
    }
    ConfigDriver Wizard() const {
        return ConfigDriver{code().ExpressConfig() ? code().ExpressConfig()->Assi() : nullptr};
    }
    void Settle() const {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    clsMainCode& code() const { return main->Code(); }

    ButtonSet bar{QStringLiteral("ExpressBar")};
};

TEST_F(ExpressBarTest, ButtonsComeFromTheirStoredDefinitions) {
    // No "Buttons" value: no buttons, and the menu still offers a new one.
    Start();
    EXPECT_EQ(Loaded(), 0);
    BarMenu(0);
    ASSERT_FALSE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().back().text.contains(QStringLiteral("&Neue Funktion")));

    // More than 255: 255 are loaded.
    bar.Put(QStringLiteral("Buttons"), QStringLiteral("300"));
    EXPECT_EQ(code().LoadButtons(main->cmdExpress, QStringLiteral("ExpressBar"), 255), 255);
    EXPECT_EQ(Loaded(), 255);

    code().SetProgIDState(501, 1);  // visible, not enabled
    bar.Fill({QStringLiteral("&Brief@Neuer Brief@500,/Datei:a.txt"), QStringLiteral("Liste@Alle@501"), QString(),
              QStringLiteral("Fremd@Nicht da@4711,/x:1"), QStringLiteral("^2Zwei@Tip@500,")});
    code().ReloadButtons();
    ASSERT_EQ(Loaded(), 5);
    struct Expect {
        QString caption, tooltip;
        long progID;
        QString args;
        bool enabled;
    };
    const Expect expected[] = {
        {QStringLiteral("&Brief"), QStringLiteral("Neuer Brief"), 500, QStringLiteral("/Datei:a.txt"), true},
        {QStringLiteral("Liste"), QStringLiteral("Alle"), 501, QString(), false},  // no comma: the rest is the ID
        {QStringLiteral("(frei)"), QStringLiteral("Dieser Button ist nicht konfiguriert"), 0, QString(), true},
        {QStringLiteral("Fremd"), QStringLiteral("Nicht da"), 4711, QString(), true},  // unregistered: no arguments
        {QStringLiteral("^2Zwei"), QStringLiteral("Tip"), 500, QString(), true},       // the bar reads no height
    };
    for (std::size_t i = 1; i <= 5; ++i) {
        const Expect& e = expected[i - 1];
        QPushButton* b = Button(i);
        EXPECT_EQ(b->text(), e.caption) << i;
        EXPECT_EQ(b->toolTip(), e.tooltip) << i;
        EXPECT_EQ(b->property("HelpContextID").toLongLong(), e.progID) << i;
        EXPECT_EQ(b->property("Tag").toString(), e.args) << i;
        EXPECT_EQ(b->isEnabled(), e.enabled) << i;
        EXPECT_FALSE(b->isHidden()) << i;
    }
}

TEST_F(ExpressBarTest, DeleteAndMoveRewriteTheStoredSet) {
    bar.Fill({QStringLiteral("A@a@500,"), QStringLiteral("&B@b@500,"), QStringLiteral("C@c@500,"), QStringLiteral("D@d@500,")});
    Start();
    // A closed bar's buttons have no menu.
    code().ExpressMouseDown(Button(2), 2, 0, 10, 10);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    code().MyExpressBar_Click();
    ASSERT_TRUE(code().ExpressIsOpen());

    ButtonMenu(2, 4, MB::IdYes);
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.back().kind, QStringLiteral("MsgBox"));
    EXPECT_EQ(shown.back().text, QStringLiteral("Express-Funktion \"B\" jetzt löschen?"));
    EXPECT_EQ(shown.back().title, Common().StripAccel(Common().RtmText(108)));
    EXPECT_EQ(bar.Definitions(4), (QStringList{"A@a@500,", "C@c@500,", "D@d@500,", ""}));
    EXPECT_EQ(bar.Get(QStringLiteral("Buttons")), QStringLiteral("3"));
    EXPECT_EQ(Loaded(), 3);
    EXPECT_EQ(Button(2)->text(), QStringLiteral("C"));

    ButtonMenu(1, 5);  // up on the first
    ButtonMenu(3, 6);  // down on the last
    EXPECT_EQ(bar.Definitions(3), (QStringList{"A@a@500,", "C@c@500,", "D@d@500,"}));
    ButtonMenu(1, 6);
    EXPECT_EQ(bar.Definitions(3), (QStringList{"C@c@500,", "A@a@500,", "D@d@500,"}));
    ButtonMenu(3, 5);
    EXPECT_EQ(bar.Definitions(3), (QStringList{"C@c@500,", "D@d@500,", "A@a@500,"}));
    EXPECT_EQ(Button(3)->text(), QStringLiteral("A"));

    // Deleting the last shifts nothing; a No keeps it.
    ButtonMenu(3, 4, MB::IdNo);
    EXPECT_EQ(bar.Get(QStringLiteral("Buttons")), QStringLiteral("3"));
    ButtonMenu(3, 4, MB::IdYes);
    EXPECT_EQ(bar.Definitions(3), (QStringList{"C@c@500,", "D@d@500,", ""}));
    EXPECT_EQ(bar.Get(QStringLiteral("Buttons")), QStringLiteral("2"));
}

TEST_F(ExpressBarTest, ConfiguringKeepsTheArgumentsOfTheSameFunctionOnly) {
    bar.Fill({QStringLiteral("Alt@Alter Hinweis@500,/Datei:x.txt")});
    Start();
    code().MyExpressBar_Click();
    code().ConfigButton(Button(1));
    ConfigDriver w = Wizard();
    ASSERT_TRUE(w.w);
    EXPECT_EQ(w.w->windowTitle(), QStringLiteral("Express-Button 1"));
    EXPECT_EQ(w.Selected(), QStringLiteral("Brief (Neuer Brief)"));
    w.Next();
    EXPECT_EQ(w.w->Text(1), QStringLiteral("Alt"));
    EXPECT_EQ(w.w->Text(2), QStringLiteral("Alter Hinweis"));
    w.w->SetText(1, QStringLiteral("Neu"));
    w.Next();
    Settle();
    EXPECT_EQ(code().ExpressConfig(), nullptr);
    EXPECT_EQ(bar.Get(QStringLiteral("B1")), QStringLiteral("Neu@Alter Hinweis@500,/Datei:x.txt"));
    EXPECT_EQ(Button(1)->text(), QStringLiteral("Neu"));
    EXPECT_EQ(Button(1)->property("Tag").toString(), QStringLiteral("/Datei:x.txt"));

    // Another function starts without arguments; "Buttons" stays.
    code().ConfigButton(Button(1));
    w = Wizard();
    ASSERT_TRUE(w.Choose(QStringLiteral("Liste")));
    w.Next();
    w.Next();
    Settle();
    EXPECT_EQ(bar.Get(QStringLiteral("B1")), QStringLiteral("Neu@Alter Hinweis@501,"));
    EXPECT_EQ(Button(1)->property("Tag").toString(), QString());
    EXPECT_EQ(bar.Get(QStringLiteral("Buttons")), QStringLiteral("1"));
}

TEST_F(ExpressBarTest, TheSeparatorCannotBeStored) {
    bar.Fill({QStringLiteral("Alt@Hinweis@500,")});
    Start();
    code().MyExpressBar_Click();
    code().ConfigButton(Button(1));
    ConfigDriver w = Wizard();
    w.Next();
    const QString refused = QStringLiteral("Das Zeichen \"@\" ist in Beschriftung und Hinweistext nicht erlaubt.");
    w.w->SetText(1, QStringLiteral("a@b"));
    w.Next();
    EXPECT_EQ(w.Message(), refused);
    EXPECT_EQ(w.w->PageNr(), 2);
    w.w->SetText(1, QStringLiteral("ab"));
    w.w->SetText(2, QStringLiteral("x@y"));
    w.Next();
    EXPECT_EQ(w.Message(), refused);
    EXPECT_EQ(bar.Get(QStringLiteral("B1")), QStringLiteral("Alt@Hinweis@500,"));
    w.w->SetText(2, QStringLiteral("xy"));
    w.Next();
    Settle();
    EXPECT_EQ(bar.Get(QStringLiteral("B1")), QStringLiteral("ab@xy@500,"));
}

TEST_F(ExpressBarTest, NewFunctionCancelledLeavesAFreeSlot) {
    bar.Fill({QStringLiteral("A@a@500,")});
    Start();
    code().MyExpressBar_Click();
    BarMenu(7);
    ConfigDriver w = Wizard();
    ASSERT_TRUE(w.w);
    EXPECT_EQ(bar.Get(QStringLiteral("Buttons")), QStringLiteral("2"));
    EXPECT_EQ(Button(2)->text(), QStringLiteral("X"));
    EXPECT_EQ(w.Selected(), QString());  // a free button preselects nothing
    w.Next();
    EXPECT_EQ(w.Message(), QStringLiteral("Sie müssen eine Programmfunktion auswählen."));

    // While the wizard is open, a second one and a new button are refused, and the buttons
    // keep their places.
    code().ConfigButton(Button(1));
    EXPECT_EQ(Wizard().w, w.w);
    BarMenu(7);
    EXPECT_EQ(bar.Get(QStringLiteral("Buttons")), QStringLiteral("2"));
    ButtonMenu(1, 6);
    EXPECT_EQ(bar.Get(QStringLiteral("B1")), QStringLiteral("A@a@500,"));

    w.Cancel();
    Settle();
    EXPECT_EQ(code().ExpressConfig(), nullptr);
    EXPECT_EQ(bar.Get(QStringLiteral("B2")), QString());
    code().ReloadButtons();
    EXPECT_EQ(Button(2)->text(), QStringLiteral("(frei)"));

    // Hiding the bar closes an open wizard.
    code().ConfigButton(Button(2));
    ASSERT_TRUE(Wizard().w);
    code().HauptVerteiler(78);
    Settle();
    EXPECT_EQ(code().ExpressConfig(), nullptr);
    EXPECT_EQ(Loaded(), 0);
}

TEST_F(ExpressBarTest, HoverOpensOnlyWithinItsWindow) {
    TestClock clock;
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("ExpressAnimate"), false));
    Start();
    ASSERT_EQ(code().ExpressBarWidth(), 300);
    struct MoveCase {
        double at;
        bool open;
    };
    // 0.05 s after the first move: not yet; 0.2 s: opens.
    for (const MoveCase& c : {MoveCase{100.0, false}, MoveCase{100.05, false}, MoveCase{100.2, true}}) {
        clock.now = c.at;
        code().MyExpressBar_MouseMove(0, 0, 200, 500);
        EXPECT_EQ(code().ExpressIsOpen(), c.open) << c.at;
    }
    EXPECT_EQ(code().ExpressBarWidth(), 1980);
    EXPECT_TRUE(code().ExpressTimerRunning());

    // Closed again: after a pause of 2 s or more a move only registers a new moment.
    code().MyTimer_Timer();
    ASSERT_EQ(code().ExpressBarWidth(), 300);
    clock.now = 103.0;
    code().MyExpressBar_MouseMove(0, 0, 200, 500);
    EXPECT_FALSE(code().ExpressIsOpen());
    clock.now = 103.5;
    TLStart::AppActive = false;  // another program is active
    code().MyExpressBar_MouseMove(0, 0, 200, 510);
    EXPECT_FALSE(code().ExpressIsOpen());
    TLStart::AppActive = true;
    code().MyExpressBar_MouseMove(0, 0, 200, 520);
    EXPECT_TRUE(code().ExpressIsOpen());
}

// The bar opened by the pointer closes by itself 3 s after the pointer's last move, through the
// window's own timer in the running event loop; the pointer coming back before starts the 3 s
// again. The close never comes early.
TEST_F(ExpressBarTest, OpenBarClosesThreeSecondsAfterThePointerLeft) {
    TestClock clock;
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("ExpressAnimate"), false));
    Start();
    code().MyExpressBar_MouseMove(0, 0, 200, 500);
    clock.now = 100.2;
    code().MyExpressBar_MouseMove(0, 0, 200, 520);
    ASSERT_TRUE(code().ExpressIsOpen());
    QTest::qWait(1000);
    ASSERT_TRUE(code().ExpressIsOpen());
    QElapsedTimer left;
    code().MyExpressBar_MouseMove(0, 0, 200, 540);
    left.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return code().ExpressBarWidth() == 300; }, 5000));
    EXPECT_GE(left.elapsed(), 2995);
    EXPECT_FALSE(code().ExpressIsOpen());
    EXPECT_EQ(main->picExpress->width(), 20);
}

// A command's state reaches the express buttons that carry its program ID.
TEST_F(ExpressBarTest, ButtonsFollowTheirCommandsState) {
    bar.Fill({QStringLiteral("&Brief@Neuer Brief@500,"), QStringLiteral("Liste@Alle@501,"), QStringLiteral("Zwei@Brief@500,")});
    Start();
    struct Case {
        long state;
        bool enabled, visible;
    };
    for (const Case& c : {Case{1, false, true}, Case{0, false, false}, Case{3, true, true}}) {
        code().SetProgIDState(500, c.state);
        for (std::size_t i : {std::size_t(1), std::size_t(3)}) {
            EXPECT_EQ(Button(i)->isEnabled(), c.enabled) << c.state;
            EXPECT_EQ(Button(i)->isVisible(), c.visible) << c.state;
        }
        EXPECT_TRUE(Button(2)->isEnabled());
        EXPECT_TRUE(Button(2)->isVisible());
    }
    EXPECT_FALSE(Button(0)->isVisible());  // the template stays hidden
    // A button loaded while the command is disabled starts disabled.
    code().SetProgIDState(501, 1);
    code().ReloadButtons();
    EXPECT_FALSE(Button(2)->isEnabled());
}

TEST_F(ExpressBarTest, AnimatedCloseStepsDownAndAMoveStopsIt) {
    std::vector<long> expected;
    for (long w = 1900; w >= 300; w -= 106) expected.push_back(w);
    EXPECT_EQ(clsMainCode::ExpressCloseWidths(1980), expected);
    EXPECT_EQ(expected.back(), 310);
    EXPECT_EQ(clsMainCode::ExpressCloseWidths(250).size(), 17u);
    EXPECT_EQ(clsMainCode::ExpressCloseWidths(460).size(), 17u);
    EXPECT_TRUE(clsMainCode::ExpressCloseWidths(300).empty());

    TestClock clock;
    bar.Fill({QStringLiteral("A@a@500,")});
    Start();
    code().MyExpressBar_Click();
    ASSERT_TRUE(code().ExpressIsOpen());
    code().MyTimer_Timer();
    std::vector<long> seen{code().ExpressBarWidth()};
    // A click on a button while the bar closes is ignored.
    code().ExpressClick(500, QString());
    EXPECT_TRUE(app.calls.empty());
    while (code().ExpressIsClosing()) {
        code().ExpressCloseStep();
        seen.push_back(code().ExpressBarWidth());
    }
    seen.pop_back();
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(code().ExpressBarWidth(), 300);

    // A move during the close stops it; the move handled again reopens the bar when the hover
    // rule holds.
    clock.now = 200.0;
    code().MyExpressBar_MouseMove(0, 0, 200, 50);  // the hover moment
    code().MyExpressBar_Click();
    code().MyTimer_Timer();
    code().ExpressCloseStep();
    clock.now = 200.5;
    code().MyExpressBar_MouseMove(0, 0, 400, 100);  // only noted while closing
    code().MyExpressBar_MouseMove(0, 0, 400, 300);
    EXPECT_TRUE(code().ExpressIsClosing());
    code().ExpressCloseStep();
    EXPECT_FALSE(code().ExpressIsClosing());
    EXPECT_TRUE(code().ExpressIsOpen());
    EXPECT_EQ(code().ExpressBarWidth(), 1980);

    // Left to its own timer the close ends at the closed strip.
    code().MyTimer_Timer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !code().ExpressIsClosing(); }, 3000));
    EXPECT_EQ(code().ExpressBarWidth(), 300);
    EXPECT_EQ(main->picExpress->width(), 20);
}

TEST_F(ExpressBarTest, WidthDragStopsAtItsMinimumAndIsStored) {
    bar.Fill({QStringLiteral("A@a@500,")});
    Start();
    code().MyExpressBar_Click();
    code().MyExpressBar_MouseDown(1, 0, 100, 50);
    EXPECT_FALSE(code().ExpressTimerRunning());
    code().MyExpressBar_MouseMove(1, 0, 1600, 50);
    EXPECT_EQ(code().ExpressBarWidth(), 1000);
    code().MyExpressBar_MouseMove(1, 0, -500, 50);  // 100 + 1000 + 500
    EXPECT_EQ(code().ExpressBarWidth(), 1600);
    EXPECT_EQ(Button(1)->width(), Units::TwipsToPixelsX(1600 - 300));
    code().MyExpressBar_MouseUp(1, 0, -500, 50);
    EXPECT_EQ(code().ExpandedWidth(), 1600);
    EXPECT_EQ(Common().Settings().Get(QStringLiteral("ExpressWidth")), QStringLiteral("1600"));
    EXPECT_TRUE(code().ExpressTimerRunning());
}

TEST_F(ExpressBarTest, TwoLinesSwitchBackAndForth) {
    bar.Fill({QStringLiteral("Erster Knopf mit langem Text@a@500,"), QStringLiteral("B@b@500,")});
    Start();
    const long row = Common().TextHeight(QStringLiteral("Abbrechen Abf"), Button(0)->font());
    const auto height = [&](long lines) { return Units::TwipsToPixelsY(int(lines * row + TLStart::BorderWidth)); };
    EXPECT_EQ(Button(1)->height(), height(1));
    BarMenu(5);
    EXPECT_EQ(code().ButtonLines(), 2);
    EXPECT_EQ(Button(1)->height(), height(2));
    EXPECT_EQ(Button(2)->y(), Button(1)->y() + Button(1)->height());
    EXPECT_EQ(Common().Settings().Get(QStringLiteral("ExpressLines")), QStringLiteral("2"));
    BarMenu(5);
    EXPECT_EQ(code().ButtonLines(), 1);
    EXPECT_EQ(Button(1)->height(), height(1));
}

TEST_F(ExpressBarTest, ClickRunsTheButtonAndABackgroundPressClosesTheBar) {
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("ExpressAnimate"), false));
    bar.Fill({QStringLiteral("&Brief@Neuer Brief@500,/Datei:a.txt")});
    Start();
    code().MyExpressBar_Click();
    QTest::mouseClick(Button(1), Qt::LeftButton);
    ASSERT_EQ(app.calls.size(), 1u);
    EXPECT_EQ(app.calls[0].progID, 500);
    ASSERT_TRUE(app.calls[0].args);
    EXPECT_EQ(app.calls[0].args->Text(QStringLiteral("Datei")), QStringLiteral("a.txt"));
    EXPECT_EQ(code().ExpressBarWidth(), 300);

    // A press on the main window's background closes an open bar ...
    code().MyExpressBar_Click();
    ASSERT_EQ(code().ExpressBarWidth(), 1980);
    QTest::mouseClick(main->MdiArea()->viewport(), Qt::LeftButton);
    EXPECT_EQ(code().ExpressBarWidth(), 300);
    EXPECT_FALSE(code().ExpressIsOpen());

    // ... but not one that stays open.
    BarMenu(3);
    EXPECT_TRUE(code().ExpressAlwaysVisible());
    EXPECT_EQ(code().ExpressBarWidth(), 1980);
    QTest::mouseClick(main->MdiArea()->viewport(), Qt::LeftButton);
    EXPECT_EQ(code().ExpressBarWidth(), 1980);
    EXPECT_EQ(Common().Settings().Get(QStringLiteral("ExpressAlwaysVisible")), QStringLiteral("-1"));
}

TEST_F(ExpressBarTest, HiddenBarIsOnePixelWithoutButtons) {
    bar.Fill({QStringLiteral("A@a@500,")});
    Start();
    EXPECT_EQ(Loaded(), 1);
    EXPECT_EQ(code().Item(78)->ProgState, 7);
    BarMenu(1);
    EXPECT_EQ(main->picExpress->width(), 1);
    EXPECT_EQ(Loaded(), 0);
    EXPECT_EQ(code().Item(78)->ProgState, 3);
    EXPECT_FALSE(code().ExpressIsOpen());
    // A hidden bar neither opens nor adds a button over a stored definition.
    code().MyExpressBar_Click();
    EXPECT_FALSE(code().ExpressIsOpen());
    BarMenu(7);
    EXPECT_EQ(bar.Get(QStringLiteral("Buttons")), QStringLiteral("1"));
    EXPECT_EQ(code().ExpressConfig(), nullptr);
    code().HauptVerteiler(78);
    EXPECT_EQ(code().ExpressBarWidth(), 300);
    EXPECT_EQ(Loaded(), 1);
}

// At the main window's minimum size the open bar and its two-line buttons stand whole inside.
TEST_F(ExpressBarTest, OpenBarFitsTheSmallestMainWindow) {
    EXPECT_TRUE(Common().Settings().SetLong(QStringLiteral("ExpressLines"), 2));
    bar.Fill({QStringLiteral("Neuer &Brief schreiben@a@500,"), QStringLiteral("Adressen der Kunden verwalten@b@501,"), QString(),
              QStringLiteral("Fenster anordnen@c@72,")});
    Start();
    main->resize(Units::TwipsToPixelsX(int(main->MinWidth())), Units::TwipsToPixelsY(int(main->MinHeight())));
    code().MyExpressBar_Click();
    QApplication::processEvents();
    if (const QString dir = qEnvironmentVariable("VELINOR_SCREENSHOT_DIR"); !dir.isEmpty())
        main->grab().save(dir + QStringLiteral("/ExpressBar.png"));
    const QRect bar = QRect(main->picExpress->mapTo(main.get(), QPoint(0, 0)), main->picExpress->size());
    EXPECT_TRUE(main->rect().contains(bar));
    EXPECT_EQ(bar.right(), main->width() - 1);  // at the right edge
    EXPECT_EQ(main->picExpress->width(), Units::TwipsToPixelsX(1980));
    for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_TRUE(main->picExpress->rect().contains(Button(i)->geometry())) << i;
        EXPECT_TRUE(Button(i)->isVisible()) << i;
    }
    EXPECT_EQ(Button(3)->text(), QStringLiteral("(frei)"));
}

// A click on the open bar's blank area closes it; the second click of a double click then lands
// on whatever the closed bar uncovered and must not press it. A click after the double-click
// time is the user's next one.
TEST_F(ExpressBarTest, TheClickThatClosesTheBarPressesNothingItUncovers) {
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("ExpressAnimate"), false));
    Start();
    code().MyExpressBar_Click();
    QApplication::processEvents();
    ASSERT_EQ(code().ExpressBarWidth(), 1980);
    // A blank point of the open bar, where the area beside the closed bar lies afterwards.
    const QPoint at = main->picExpress->mapTo(main.get(), QPoint(main->picExpress->width() / 2, main->picExpress->height() - 20));
    auto* under = new QPushButton(QStringLiteral("Aufkleber drucken"), main->MdiArea()->viewport());
    under->setGeometry(QRect(main->MdiArea()->viewport()->mapFrom(main.get(), at) - QPoint(200, 10), QSize(400, 20)));
    under->show();
    int pressed = 0;
    QObject::connect(under, &QPushButton::clicked, [&] { ++pressed; });
    QWindow* window = main->windowHandle();
    ASSERT_TRUE(window);

    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(code().ExpressBarWidth(), 300);
    ASSERT_TRUE(under->geometry().contains(main->MdiArea()->viewport()->mapFrom(main.get(), at)));
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(code().ExpressBarWidth(), 300);

    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(pressed, 1);
}

// The bar closes by itself three seconds after the pointer rests; a click at that moment meant
// the bar and does not press the button it uncovered.
TEST_F(ExpressBarTest, TheBarClosingByItselfPassesNoClickOn) {
    EXPECT_TRUE(Common().Settings().SetBool(QStringLiteral("ExpressAnimate"), false));
    Start();
    code().MyExpressBar_Click();
    QApplication::processEvents();
    ASSERT_TRUE(code().ExpressIsOpen());
    const QPoint at = main->picExpress->mapTo(main.get(), QPoint(main->picExpress->width() / 2, main->picExpress->height() - 20));
    auto* under = new QPushButton(QStringLiteral("Aufkleber drucken"), main->MdiArea()->viewport());
    under->setGeometry(QRect(main->MdiArea()->viewport()->mapFrom(main.get(), at) - QPoint(200, 10), QSize(400, 20)));
    under->show();
    int pressed = 0;
    QObject::connect(under, &QPushButton::clicked, [&] { ++pressed; });
    QWindow* window = main->windowHandle();
    ASSERT_TRUE(window);
    // The close comes from the bar's own timer.
    QObject::connect(main->timExpress, &QTimer::timeout, under, [&] { QTest::mouseClick(window, Qt::LeftButton, {}, at); },
                     Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return code().ExpressBarWidth() == 300; }, 10000));
    QApplication::processEvents();
    ASSERT_TRUE(under->geometry().contains(main->MdiArea()->viewport()->mapFrom(main.get(), at)));
    EXPECT_EQ(pressed, 0);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(pressed, 1);
}

}  // namespace
