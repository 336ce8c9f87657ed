// The real program on a small screen at 150 % (144 DPI): the main window and the windows one opens
// from it stand on the screen with every button; a place stored on a large monitor comes back
// on a smaller one inside the screen.
#include "TestEnv.h"
#include "platform/base/XdgPaths.h"
#include "support/AdressenMitSaetzen.h"
#include "support/RealProgram.h"
#include "support/TestFiles.h"
#include "support/XServer.h"

#include <QRect>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// One "frames" record measured against the screen: the screen's available area, the top-level
// windows and the child windows, each with the number of its buttons off the screen.
struct OnScreen {
    QRect screen;
    struct Window {
        QString name;
        QRect frame;
        int offScreen = 0;
    };
    QList<Window> windows;
};

OnScreen ReadOnScreen(const QString& path) {
    OnScreen out;
    for (const QString& line : QString::fromUtf8(TestFiles::ReadBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList p = line.split(QLatin1Char('|'));
        if (p.size() < 5 || p[0] == QLatin1String("area")) continue;
        const QRect r(p[1].toInt(), p[2].toInt(), p[3].toInt(), p[4].toInt());
        if (p[0] == QLatin1String("screen")) out.screen = r;
        else if (p[0].startsWith(QLatin1String("window:"))) out.windows << OnScreen::Window{p[0].mid(7), r, p.value(5).toInt()};
        else out.windows << OnScreen::Window{p[0], QRect(), p.value(6).toInt()};  // a child: its buttons only
    }
    return out;
}

void ExpectOnScreen(const QString& path, const char* stage, const char* mustShow) {
    const OnScreen s = ReadOnScreen(path);
    ASSERT_TRUE(s.screen.isValid()) << stage;
    bool seen = false;
    for (const OnScreen::Window& w : s.windows) {
        seen = seen || w.name == QLatin1String(mustShow);
        if (w.frame.isValid()) {
            EXPECT_TRUE(s.screen.contains(w.frame)) << stage << ": " << w.name.toStdString() << " at " << w.frame.x() << ","
                                                    << w.frame.y() << " " << w.frame.width() << "x" << w.frame.height()
                                                    << " on " << s.screen.width() << "x" << s.screen.height();
        }
        EXPECT_EQ(w.offScreen, 0) << stage << ": buttons of " << w.name.toStdString() << " off the screen";
    }
    EXPECT_TRUE(seen) << stage << ": " << mustShow << " not shown";
}

void OnDisplay(RealProgram& program, const XServer& x) {
    program.SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.SetEnv(QStringLiteral("DISPLAY"), x.Display());
    program.SetEnv(QStringLiteral("QT_FONT_DPI"), QStringLiteral("144"));
}

}  // namespace

TEST(BildschirmBinary, OnALaptopAt150PercentEveryWindowAndButtonLiesOnTheScreen) {
    XServer x(QStringLiteral("1366x768x24"));
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    TestDaten::AdressenMitSaetzen(XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor"), 30);
    const QString f = TestEnv::Home() + QStringLiteral("/schirm-");
    struct Stage {
        const char* file;
        const char* actions;  // up to the window measured
        const char* window;   // the window that must show
    };
    const Stage stages[] = {
        {"haupt", "", "frmMain"},
        {"grid", "menu:Adressen\nwait:frmDatengridMDI\n", "frmDatengridMDI"},
        {"liste", "click:Selektieren\ntype:frmIOM=#\nclick:Start\nwait:Inhalt ändern\n", "frmList"},
        {"feld", "click:Inhalt ändern\nwait:Weiter >\n", "frmTLAssistent"},
        {"druck", "click:Abbrechen\nclick:Drucken\nwait:OK\n", "frmTLAssistent"},
        {"brief", "click:Abbrechen\nmenu:Brief erstellen\nwait:tlDatum\n", "frmBrief"},
    };
    QByteArray actions;
    for (const Stage& s : stages)
        actions += QByteArray(s.actions) + "frames:" + (f + QString::fromLatin1(s.file)).toUtf8() + "\nshot:" +
                   (f + QString::fromLatin1(s.file)).toUtf8() + ".png\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("laptop")), "", actions);
    OnDisplay(program, x);
    ASSERT_TRUE(program.Start());
    const bool all = program.WaitDone(int(actions.count('\n')), 120000);
    program.End();
    ASSERT_TRUE(all) << program.Record();
    for (const Stage& s : stages) ExpectOnScreen(f + QString::fromLatin1(s.file), s.file, s.window);
}

TEST(BildschirmBinary, APlaceStoredOnALargeMonitorComesBackInsideASmallerScreen) {
    const QString f = TestEnv::Home() + QStringLiteral("/gross-");
    {
        XServer gross(QStringLiteral("2560x1600x24"));
        if (gross.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
        // Made large on the large monitor, then ended from the menu ("Ja"): the place is stored.
        const QByteArray actions = "resize:2400x1500\nframes:" + (f + QStringLiteral("vorher")).toUtf8() + "\nmenu:Beenden\n";
        RealProgram program(TestEnv::Folder(QStringLiteral("gross")), "6\n", actions);
        OnDisplay(program, gross);
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.WaitDone(3, 60000)) << program.Record();
        ASSERT_TRUE(program.WaitEnded(30000)) << program.Record();
        const OnScreen vorher = ReadOnScreen(f + QStringLiteral("vorher"));
        ASSERT_FALSE(vorher.windows.isEmpty());
        ASSERT_GE(vorher.windows.first().frame.width(), 2400);
    }
    XServer klein(QStringLiteral("1920x1080x24"));
    const QByteArray actions = "frames:" + (f + QStringLiteral("nachher")).toUtf8() + "\nshot:" + (f + QStringLiteral("nachher.png")).toUtf8() + "\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("klein")), "", actions);
    OnDisplay(program, klein);
    ASSERT_TRUE(program.Start());
    const bool all = program.WaitDone(2, 60000);
    program.End();
    ASSERT_TRUE(all) << program.Record();
    ExpectOnScreen(f + QStringLiteral("nachher"), "1920x1080", "frmMain");
}

// Under "Schrift > 12 Punkt" on the laptop the letter's text tool bar shows all its buttons: the
// window is as wide as the bar needs (its frame scrolls where the screen is narrower), so that
// none goes behind the bar's extension.
TEST(BildschirmBinary, TheLettersTextToolBarShowsEveryButtonAtALargeFont) {
    XServer x(QStringLiteral("1366x768x24"));
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    const QString c = TestEnv::Home() + QStringLiteral("/text-");
    const QByteArray actions = "menu:12 Punkt\nmenu:Brief erstellen\nwait:tlDatum\ntab:Strip=Text\nwait:tlRTF\ncontrols:" +
                               (c + QStringLiteral("controls")).toUtf8() + "\nshot:" + (c + QStringLiteral("shot.png")).toUtf8() + "\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("text")), "", actions);
    OnDisplay(program, x);
    ASSERT_TRUE(program.Start());
    const bool all = program.WaitDone(int(actions.count('\n')), 60000);
    program.End();
    ASSERT_TRUE(all) << program.Record();
    const QStringList controls = QString::fromUtf8(TestFiles::ReadBytes(c + QStringLiteral("controls"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(controls.isEmpty());
    for (const QString& line : controls) EXPECT_FALSE(line.startsWith(QLatin1String("qt_toolbar_ext_button"))) << line.toStdString();
    for (const char* caption : {"Editor", "F", "K", "U", "Links", "Mitte", "Rechts", "«", "»"}) {
        const QString tail = QLatin1Char('(') + QString::fromUtf8(caption) + QLatin1Char(')');
        EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [&](const QString& l) { return l.section(QLatin1Char('|'), 0, 0).endsWith(tail); }))
            << caption << " not shown";
    }
}
