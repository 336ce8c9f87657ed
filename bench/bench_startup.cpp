// Start-up to the main window shown (without the printer wait and the fade), against the anchor
// of showing a bare splash and main window. Runs in a temporary home with dialogs answered by
// script.
// The whole process as the user meets it: the real program started, its main window up, "Beenden"
// chosen and the question answered "Ja", until the process has ended (wall time, median of
// several starts in one home after a first start), against the anchor of a process of this
// benchmark (the same libraries) that shows a bare main window and ends.
#include "bench/BenchProgramm.h"
#include "core/TLStart.h"
#include "core/clsStartObjects.h"
#include "core/clsTLInit.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

class BenchMain : public QMainWindow, public IMainWindow {
public:
    BenchMain() { setObjectName(QStringLiteral("frmMain")); }
    QWidget* Widget() override { return this; }
    bool Init(ISplash*) override { return false; }
    clsStartObjects& StartObjects() override { return queue; }
    long StartNext() override { return 0; }
    clsStartObjects queue;
};

class BenchApp : public IApplication {
public:
    std::optional<bool> App_Init(ISplash*&) override { return true; }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The anchor's child: a bare main window with a menu, shown, and the process ended from the loop.
int BareWindowProcess(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("&Datei"))->addAction(QStringLiteral("&Beenden"));
    w.resize(1024, 720);
    w.show();
    QTimer::singleShot(0, &app, [] { QCoreApplication::quit(); });
    return app.exec();
}

// Runs program with args in home (offscreen, dialogs and actions from the files there) and answers
// the wall milliseconds until it ended with status 0; negative when it did not.
double WholeProcess(const QString& program, const QStringList& args, const QString& home) {
    const QProcessEnvironment env = BenchProgramm::Umgebung(home);
    // Each start answers the quit question afresh.
    QFile::remove(home + QStringLiteral("/answers.shown"));
    QFile::remove(home + QStringLiteral("/actions.done"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted(60000) || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(60000);
        return -1;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? ms : -1;
}

bool WriteFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], "--bare-window") == 0) return BareWindowProcess(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.path() + QStringLiteral("/etc-xdg")));
    QApplication app(argc, argv);
    SetDialogDriver(std::make_unique<ScriptedDialogDriver>());
    Env().EnsureRtmDataDir();
    Units::RefreshFromScreen();

    BenchApp application;
    clsTLInit::Services& env = clsTLInit::Environment();
    env.PrinterWaitMs = 0;
    env.FadeStepMs = 0;
    env.FadeHoldMs = 0;
    env.CreateApplication = [&]() -> IApplication* { return &application; };
    std::unique_ptr<BenchMain> main;
    env.LoadMainWindow = [&]() -> IMainWindow* {
        main = std::make_unique<BenchMain>();
        return main.get();
    };

    const int runs = 9;
    std::vector<double> startup, anchor;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<ISplash> splash = std::make_unique<frmSplash>();
        splash->SetTitle(QStringLiteral("Talvenor Velinor"));
        splash->Show();
        clsTLInit().DoInit(splash);
        QApplication::processEvents();
        const double ms = t.nsecsElapsed() / 1e6;
        clsTLInit().DoExit(true);
        main.reset();
        if (i > 0) startup.push_back(ms);  // the first run records the software list

        t.restart();
        {
            frmSplash s;
            s.SetTitle(QStringLiteral("Talvenor Velinor"));
            s.Show();
            BenchMain m;
            m.show();
            s.Unload();
            QApplication::processEvents();
        }
        if (i > 0) anchor.push_back(t.nsecsElapsed() / 1e6);
    }
    const double s = Median(startup), a = Median(anchor);
    std::printf("startup to main window: %.2f ms\n", s);
    std::printf("startup anchor (splash and bare main window): %.2f ms\n", a);
    std::printf("startup ratio: %.2f\n", a > 0 ? s / a : 0.0);

    // The whole process, in a home of its own; the first start records the software list and
    // is not counted, as a user's first start is once.
    QTemporaryDir whole;
    const QString w = whole.path();
    if (!WriteFile(w + QStringLiteral("/answers"), "6\n") || !WriteFile(w + QStringLiteral("/actions"), "menu:Beenden\n")) {
        std::fprintf(stderr, "whole process: cannot write the test files\n");
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> prozess, bare;
    for (int i = 0; i < runs + 1; ++i) {
        const double p = WholeProcess(QStringLiteral(VELINOR_BINARY_PATH), {}, w);
        const double b = WholeProcess(self, {QStringLiteral("--bare-window")}, w);
        if (p < 0 || b < 0) {
            std::fprintf(stderr, "whole process: the program did not end with status 0\n");
            return 1;
        }
        if (i == 0) continue;
        prozess.push_back(p);
        bare.push_back(b);
    }
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const double p = Median(prozess), b = Median(bare);
    std::printf("whole process start to \"Beenden\" to exit: %.2f ms (peak %.1f MiB)\n", p, children.ru_maxrss / 1024.0);
    std::printf("whole process anchor (a bare main window's process): %.2f ms\n", b);
    std::printf("whole process ratio: %.2f\n", b > 0 ? p / b : 0.0);
    return 0;
}
