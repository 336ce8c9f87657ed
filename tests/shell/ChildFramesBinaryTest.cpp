// The real program at its first-run size: the windows a new user opens first stand with their
// whole frame, and every button, inside the main window's area, also after the main window shrank.
#include "TestEnv.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QProcess>
#include <QRect>

#include <gtest/gtest.h>

namespace {
QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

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

Frames ReadFrames(const QString& path) {
    Frames out;
    for (const QString& line : ReadText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList p = line.split(QLatin1Char('|'));
        if (p.size() < 5) continue;
        const QRect r(p[1].toInt(), p[2].toInt(), p[3].toInt(), p[4].toInt());
        if (p[0] == QLatin1String("area")) out.area = r;
        else out.windows << Frame{p[0], r, p.value(5).toInt()};
    }
    return out;
}
}  // namespace

TEST(ChildFramesBinary, WindowsOpenInsideTheMainWindowsArea) {
    const QString home = TestEnv::Home();
    const QString answers = home + QStringLiteral("/answers");
    const QString actions = home + QStringLiteral("/actions");
    const QString csv = QStringLiteral(VELINOR_FIXTURES_DIR "/csv/Adressen.csv");
    // The import asks for its source (1: a CSV file) and the file.
    WriteText(answers, QByteArray("1\ntext:") + csv.toUtf8() + "\n");
    const QString f = home + QStringLiteral("/frames-");
    const QStringList steps{QStringLiteral("menu:Adressen"),       QStringLiteral("frames:") + f + QStringLiteral("grid"),
                            QStringLiteral("click:Neu"),           QStringLiteral("frames:") + f + QStringLiteral("neu"),
                            QStringLiteral("click:Import..."),     QStringLiteral("click:Datei wählen..."),
                            QStringLiteral("frames:") + f + QStringLiteral("import"), QStringLiteral("click:Weiter >"),
                            QStringLiteral("click:Fertigstellen"), QStringLiteral("click:Selektieren"),
                            QStringLiteral("wait:Start"),          QStringLiteral("frames:") + f + QStringLiteral("kriterien"),
                            QStringLiteral("menu:Brief erstellen"), QStringLiteral("frames:") + f + QStringLiteral("brief"),
                            QStringLiteral("resize:760x520"),      QStringLiteral("frames:") + f + QStringLiteral("klein")};
    WriteText(actions, steps.join(QLatin1Char('\n')).toUtf8() + "\n");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELINOR_TEST_DIALOGS"), answers);
    env.insert(QStringLiteral("VELINOR_TEST_ACTIONS"), actions);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TestEnv::BinaryPath(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto done = [&] { return ReadText(actions + QStringLiteral(".done")); };
    const bool allDone = TestWait::WaitFor([&] {
        const QString d = done();
        return d.count(QLatin1Char('\n')) >= steps.size() || d.contains(QLatin1String("failed:"));
    });
    program.terminate();
    program.waitForFinished(15000);
    if (program.state() != QProcess::NotRunning) program.kill();
    ASSERT_TRUE(allDone) << done().toStdString();
    ASSERT_FALSE(done().contains(QLatin1String("failed:"))) << done().toStdString();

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
