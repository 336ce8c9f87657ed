// Start-up to the main window shown (without the printer wait and the fade), against the anchor
// of showing a bare splash and main window. Runs in a temporary home with dialogs answered by
// script.
#include "core/TLStart.h"
#include "core/clsStartObjects.h"
#include "core/clsTLInit.h"
#include "platform/ScriptedDialogDriver.h"
#include "platform/tlrtm.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
    return 0;
}
