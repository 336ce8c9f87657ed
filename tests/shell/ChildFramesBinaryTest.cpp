// The real program at its first-run size: the windows a new user opens first stand with their
// whole frame, and every button, inside the main window's area, also after the main window shrank;
// the letter window at a large font lays its controls out without covering one with another, and
// scrolls to each of them where the main window is too small to show it whole.
#include "TestEnv.h"
#include "TestFiles.h"
#include "support/RealProgram.h"

#include <QFile>
#include <QRect>

#include <gtest/gtest.h>

namespace {
struct Frame {
    QString name;
    QRect rect;
    int buttonsOutside = 0;
};

// The area and the child windows of one "frames" action.
struct Frames {
    QRect area;
    QList<Frame> windows;
    int Count(const QString& name) const {
        int n = 0;
        for (const Frame& f : windows) n += f.name == name ? 1 : 0;
        return n;
    }
};

// Runs the real program through the actions (the dialogs answered from answers) until all are
// done or one failed; env: variables for the program. The actions done, as recorded.
QString RunProgram(const QStringList& steps, const QByteArray& answers, const QList<std::pair<QString, QString>>& env = {}) {
    static int run = 0;
    RealProgram program(TestEnv::Folder(QStringLiteral("lauf%1").arg(++run)), answers, steps.join(QLatin1Char('\n')).toUtf8() + "\n");
    for (const auto& [name, value] : env) program.SetEnv(name, value);
    if (!program.Start()) return QStringLiteral("failed: not started");
    const bool all = program.WaitDone(int(steps.size()), 60000);
    program.End();
    return all ? program.Done() : program.Done() + QStringLiteral("failed: not all done");
}

Frames ReadFrames(const QString& path) {
    Frames out;
    for (const QString& line : TestFiles::ReadText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList p = line.split(QLatin1Char('|'));
        if (p.size() < 5) continue;
        const QRect r(p[1].toInt(), p[2].toInt(), p[3].toInt(), p[4].toInt());
        if (p[0] == QLatin1String("area")) out.area = r;
        else if (p[0] != QLatin1String("screen") && !p[0].startsWith(QLatin1String("window:"))) out.windows << Frame{p[0], r, p.value(5).toInt()};
    }
    return out;
}
}  // namespace

TEST(ChildFramesBinary, WindowsOpenInsideTheMainWindowsArea) {
    const QString home = TestEnv::Home();
    const QString csv = QStringLiteral(VELINOR_FIXTURES_DIR "/csv/Adressen.csv");
    const QString f = home + QStringLiteral("/frames-");
    // Each window's frame is taken once that window shows: the record mask lets events through
    // while it is filled, before it shows.
    const QStringList steps{QStringLiteral("menu:Adressen"),        QStringLiteral("wait:frmDatengridMDI"),
                            QStringLiteral("frames:") + f + QStringLiteral("grid"), QStringLiteral("click:Neu"),
                            QStringLiteral("wait:frmIOM"),          QStringLiteral("frames:") + f + QStringLiteral("neu"),
                            QStringLiteral("click:Import..."),      QStringLiteral("click:Datei wählen..."),
                            QStringLiteral("frames:") + f + QStringLiteral("import"), QStringLiteral("click:Weiter >"),
                            QStringLiteral("click:Fertigstellen"),  QStringLiteral("click:Selektieren"),
                            QStringLiteral("wait:Start"),           QStringLiteral("frames:") + f + QStringLiteral("kriterien"),
                            QStringLiteral("menu:Brief erstellen"), QStringLiteral("wait:frmBrief"),
                            QStringLiteral("frames:") + f + QStringLiteral("brief"), QStringLiteral("resize:760x520"),
                            QStringLiteral("frames:") + f + QStringLiteral("klein")};
    // The import asks for its source (1: a CSV file) and the file.
    const QString done = RunProgram(steps, QByteArray("1\ntext:") + csv.toUtf8() + "\n");
    ASSERT_FALSE(done.contains(QLatin1String("failed:"))) << done.toStdString();

    struct Stage {
        const char* file;
        const char* window;  // the window this step opened
        int count;           // how many of that kind stand in the area now
    };
    const Stage stages[] = {{"grid", "frmDatengridMDI", 1}, {"neu", "frmIOM", 1},    {"import", "frmTLAssistent", 1},
                            {"kriterien", "frmIOM", 2},      {"brief", "frmBrief", 1}, {"klein", "frmBrief", 1}};
    for (const Stage& s : stages) {
        const Frames fr = ReadFrames(f + QString::fromLatin1(s.file));
        ASSERT_TRUE(fr.area.isValid()) << s.file;
        EXPECT_EQ(fr.Count(QString::fromLatin1(s.window)), s.count) << s.file;
        for (const Frame& w : fr.windows) {
            EXPECT_TRUE(fr.area.contains(w.rect)) << s.file << ": " << w.name.toStdString() << " at " << w.rect.x() << ","
                                                  << w.rect.y() << " " << w.rect.width() << "x" << w.rect.height() << " in "
                                                  << fr.area.width() << "x" << fr.area.height();
            EXPECT_EQ(w.buttonsOutside, 0) << s.file << ": " << w.name.toStdString();
        }
    }
    // The shrunk main window's area is smaller than the first one, and all windows came along.
    const Frames first = ReadFrames(f + QStringLiteral("brief")), small = ReadFrames(f + QStringLiteral("klein"));
    EXPECT_LT(small.area.width(), first.area.width());
    EXPECT_EQ(small.windows.size(), first.windows.size());
}

namespace {
struct Control {
    QString name;
    QRect rect;  // in the window's content
    bool reached = false;
};

// A "controls" action's record: what the frame shows, the window's content and its controls.
struct Controls {
    QSize view, content;
    QList<Control> controls;
    bool Has(const QString& caption) const {
        for (const Control& c : controls)
            if (c.name.endsWith(QLatin1Char('(') + caption + QLatin1Char(')'))) return true;
        return false;
    }
};

Controls ReadControls(const QString& path) {
    Controls out;
    for (const QString& line : TestFiles::ReadText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList p = line.split(QLatin1Char('|'));
        if (p.size() == 3 && p[0] == QLatin1String("view")) out.view = QSize(p[1].toInt(), p[2].toInt());
        else if (p.size() == 3 && p[0] == QLatin1String("content")) out.content = QSize(p[1].toInt(), p[2].toInt());
        else if (p.size() == 6) out.controls << Control{p[0], QRect(p[1].toInt(), p[2].toInt(), p[3].toInt(), p[4].toInt()), p[5] == QLatin1String("1")};
    }
    return out;
}

// Every control shows whole once scrolled to, and no two cover each other (a pixel or two of
// rounding where they meet aside).
void ExpectLaidOut(const Controls& c, const char* stage) {
    ASSERT_FALSE(c.controls.isEmpty()) << stage;
    for (qsizetype i = 0; i < c.controls.size(); ++i) {
        const Control& a = c.controls[i];
        EXPECT_TRUE(a.reached) << stage << ": " << a.name.toStdString() << " cannot be scrolled to";
        for (qsizetype j = i + 1; j < c.controls.size(); ++j) {
            const Control& b = c.controls[j];
            const QRect both = a.rect & b.rect;
            EXPECT_FALSE(both.width() > 2 && both.height() > 2)
                << stage << ": " << a.name.toStdString() << " and " << b.name.toStdString() << " overlap";
        }
    }
}
}  // namespace

TEST(ChildFramesBinary, LetterWindowAtALargeFontScrollsInsteadOfCoveringControls) {
    const QString home = TestEnv::Home();
    const QString c = home + QStringLiteral("/controls-");
    // A settings folder of its own: the font chosen here stays with this run.
    const QString own = TestEnv::Folder(QStringLiteral("schrift12"));
    const QList<std::pair<QString, QString>> env{{QStringLiteral("XDG_CONFIG_HOME"), own + QStringLiteral("/config")},
                                                 {QStringLiteral("XDG_DATA_HOME"), own + QStringLiteral("/data")}};
    const QStringList steps{QStringLiteral("menu:12 Punkt"),  QStringLiteral("menu:Brief erstellen"),
                            QStringLiteral("wait:tlDatum"),   QStringLiteral("frames:") + c + QStringLiteral("frames"),
                            QStringLiteral("controls:") + c + QStringLiteral("erst"), QStringLiteral("resize:760x520"),
                            QStringLiteral("wait:tlDatum"),   QStringLiteral("controls:") + c + QStringLiteral("klein")};
    const QString done = RunProgram(steps, QByteArray(), env);
    ASSERT_FALSE(done.contains(QLatin1String("failed:"))) << done.toStdString();

    // At the first-run size the window stands inside the area with its buttons in sight.
    const Frames fr = ReadFrames(c + QStringLiteral("frames"));
    ASSERT_EQ(fr.Count(QStringLiteral("frmBrief")), 1);
    for (const Frame& w : fr.windows) {
        EXPECT_TRUE(fr.area.contains(w.rect)) << w.name.toStdString();
        EXPECT_EQ(w.buttonsOutside, 0) << w.name.toStdString();
    }
    const Controls first = ReadControls(c + QStringLiteral("erst"));
    for (const char* caption : {"Datum", "Schacht:", "Anzahl:", "Drucker:", "Sendungsart", "Seitenansicht", "Schließen"})
        EXPECT_TRUE(first.Has(QString::fromUtf8(caption))) << caption;
    ExpectLaidOut(first, "1024x720");
    // The shrunk main window shows less than the window's content, which scrolls.
    const Controls small = ReadControls(c + QStringLiteral("klein"));
    EXPECT_TRUE(small.view.width() < small.content.width() || small.view.height() < small.content.height())
        << small.view.width() << "x" << small.view.height() << " of " << small.content.width() << "x" << small.content.height();
    ExpectLaidOut(small, "760x520");
}
