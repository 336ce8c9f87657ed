// The real program's letter window on the screens an office has: on a 1366×768 laptop at 150 %
// (scaled, or by the font's DPI) both its pages show every control, the button column included,
// inside its frame without scrolling, and the frame inside the main window's area; on a
// 1280×1024 desktop at 100 % it keeps its least inner size of 700×500 pixels. With the program's
// larger font on the laptop the address page is higher than the area: it scrolls down, never
// across, so the button column still shows whole (the text page keeps its whole tool bar and
// scrolls across where the area is narrower than the bar).
#include "TestEnv.h"
#include "support/AdressenMitSaetzen.h"
#include "support/RealProgram.h"
#include "support/TestFiles.h"
#include "support/XServer.h"

#include <QFile>
#include <QRect>

#include <gtest/gtest.h>

namespace {

QStringList Lines(const QString& path) {
    return QString::fromUtf8(TestFiles::ReadBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QRect RectOf(const QStringList& p, int from) {
    return QRect(p.value(from).toInt(), p.value(from + 1).toInt(), p.value(from + 2).toInt(), p.value(from + 3).toInt());
}

// One page as test mode's "frames:" and "controls:" report it.
struct Page {
    QRect area, frame, screen, main;
    QSize view, content;
    QList<std::pair<QString, QRect>> controls;
};

Page ReadPage(const QString& stem) {
    Page p;
    for (const QString& line : Lines(stem + QStringLiteral(".frames"))) {
        const QStringList f = line.split(QLatin1Char('|'));
        if (f[0] == QLatin1String("area")) p.area = RectOf(f, 1);
        else if (f[0] == QLatin1String("screen")) p.screen = RectOf(f, 1);
        else if (f[0] == QLatin1String("frmBrief")) p.frame = RectOf(f, 1);
        else if (f[0] == QLatin1String("window:frmMain")) p.main = RectOf(f, 1);
    }
    for (const QString& line : Lines(stem + QStringLiteral(".controls"))) {
        const QStringList f = line.split(QLatin1Char('|'));
        if (f[0] == QLatin1String("view")) p.view = QSize(f.value(1).toInt(), f.value(2).toInt());
        else if (f[0] == QLatin1String("content")) p.content = QSize(f.value(1).toInt(), f.value(2).toInt());
        else p.controls << std::pair{f[0], RectOf(f, 1)};
    }
    return p;
}

}  // namespace

TEST(BriefBildschirmBinary, BothPagesShowEveryButtonWithoutScrollingOnTheScreensOfAnOffice) {
    struct Screen {
        const char* name;
        const char* size;
        const char* variable;  // how the screen is scaled: none, or the variable and its value
        const char* value;
        QSize least;           // the window's least inner size where the screen has room for it
        const char* font;      // the program's font size chosen first, or none
    };
    const Screen screens[] = {
        {"skaliert", "1366x768x24", "QT_SCALE_FACTOR", "1.5", QSize(), nullptr},
        {"dpi", "1366x768x24", "QT_FONT_DPI", "144", QSize(), nullptr},
        {"buero", "1280x1024x24", nullptr, nullptr, QSize(700, 500), nullptr},
        // The larger font: the address page is higher than the area and scrolls down only.
        {"gross-skaliert", "1366x768x24", "QT_SCALE_FACTOR", "1.5", QSize(), "12 Punkt"},
        {"gross-dpi", "1366x768x24", "QT_FONT_DPI", "144", QSize(), "12 Punkt"},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        XServer x(QString::fromLatin1(s.size));
        if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
        const QString f = TestEnv::Home() + QStringLiteral("/brief-") + QString::fromLatin1(s.name);
        const auto measure = [&](const char* page) {
            const QByteArray stem = (f + QLatin1Char('-') + QString::fromLatin1(page)).toUtf8();
            return "frames:" + stem + ".frames\ncontrols:" + stem + ".controls\nshot:" + stem + ".png\n";
        };
        const QByteArray font = s.font ? QByteArray("menu:") + s.font + "\n" : QByteArray();
        const QByteArray actions = font + "menu:Brief erstellen\nwait:tlDatum\n" + measure("adresse") + "tab:Strip=Text\nwait:tlRTF\n" + measure("text");
        RealProgram program(TestEnv::Folder(QString::fromLatin1(s.name)), "", actions);
        // A workstation of its own: no window place stored on another screen comes back.
        const QString home = TestEnv::Folder(QString::fromLatin1(s.name) + QStringLiteral("-heim"));
        program.UseHome(home);
        TestDaten::AdressenMitSaetzen(home + QStringLiteral("/Dokumente/Talvenor Velinor"), 5);
        program.SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.SetEnv(QStringLiteral("DISPLAY"), x.Display());
        if (s.variable) program.SetEnv(QString::fromLatin1(s.variable), QString::fromLatin1(s.value));
        ASSERT_TRUE(program.Start());
        const bool all = program.WaitDone(int(actions.count('\n')), 90000);
        program.End();
        ASSERT_TRUE(all) << program.Record();

        for (const char* name : {"adresse", "text"}) {
            SCOPED_TRACE(name);
            const QString stem = f + QLatin1Char('-') + QString::fromLatin1(name);
            if (const QString keep = qEnvironmentVariable("VELINOR_SHOT_DIR"); !keep.isEmpty())
                for (const char* ext : {".png", ".frames", ".controls"})
                    QFile::copy(stem + QLatin1String(ext), keep + stem.mid(stem.lastIndexOf(QLatin1Char('/'))) + QLatin1String(ext));
            const Page p = ReadPage(stem);
            ASSERT_TRUE(p.screen.isValid() && p.area.isValid() && p.frame.isValid());
            EXPECT_TRUE(p.screen.contains(p.main));
            EXPECT_TRUE(p.area.contains(p.frame)) << p.frame.width() << "x" << p.frame.height() << " in " << p.area.width() << "x" << p.area.height();
            // Nothing to scroll across: the frame shows the whole window's width, so the button
            // column shows whole; down only with the larger font, where the area is too low. The
            // text page at the larger font is as wide as its whole tool bar, wider than the area.
            const bool text = QLatin1String(name) == QLatin1String("text");
            if (!s.font || !text) {
                EXPECT_GE(p.view.width(), p.content.width()) << p.view.width() << " < " << p.content.width();
            }
            if (!s.font) {
                EXPECT_GE(p.view.height(), p.content.height());
            }
            if (s.least.isValid()) {
                EXPECT_GE(p.content.width(), s.least.width());
                EXPECT_GE(p.content.height(), s.least.height());
            }
            const QRect content(QPoint(0, 0), p.content);
            int buttons = 0;
            for (const auto& [control, r] : p.controls) {
                EXPECT_TRUE(content.contains(r)) << control.toStdString();
                if (control.startsWith(QLatin1String("cmdButtons"))) ++buttons;
            }
            EXPECT_EQ(buttons, 5);
        }
    }
}

// "Fenster > Überlappend" on the laptop at 150 %: the letter window keeps the width its content
// needs where the area has room for it, so nothing scrolls across.
TEST(BriefBildschirmBinary, CascadingKeepsTheLetterWindowAsWideAsItsContent) {
    XServer x(QStringLiteral("1366x768x24"));
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    const QByteArray stem = (TestEnv::Home() + QStringLiteral("/ueberlappend")).toUtf8();
    const QByteArray actions = "menu:Brief erstellen\nwait:tlDatum\nmenu:Überlappend\nframes:" + stem + ".frames\ncontrols:" + stem +
                               ".controls\nshot:" + stem + ".png\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("ueberlappend")), "", actions);
    const QString home = TestEnv::Folder(QStringLiteral("ueberlappend-heim"));
    program.UseHome(home);
    program.SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.SetEnv(QStringLiteral("DISPLAY"), x.Display());
    program.SetEnv(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    ASSERT_TRUE(program.Start());
    const bool all = program.WaitDone(int(actions.count('\n')), 90000);
    program.End();
    ASSERT_TRUE(all) << program.Record();
    const Page p = ReadPage(QString::fromUtf8(stem));
    ASSERT_TRUE(p.area.isValid() && p.frame.isValid());
    ASSERT_LT(p.content.width(), p.area.width());
    EXPECT_TRUE(p.area.contains(p.frame));
    EXPECT_GE(p.view.width(), p.content.width()) << p.frame.width() << " wide in " << p.area.width();
}
