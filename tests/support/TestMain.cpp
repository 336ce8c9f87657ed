/*
 * Entry point of the test binary, with the environment each test runs in. main prepares the screen
 * and runtime folder, then either runs one registered child function and exits, or runs the tests
 * with a listener attached. Before each test the listener makes a new home, points the environment
 * at it, resets process-wide state and installs a new dialog driver. The TestEnv functions read
 * the globals set there, so Home, Folder and Dialogs can be used only once a test has started.
 */
#include "TestEnv.h"
#include "TestStorage.h"

#include "core/Fehlerwacht.h"
#include "core/TLApplication.h"
#include "core/TLStart.h"
#include "platform/base/Cp1252.h"
#include "platform/base/FixedNumberLocale.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {
// Replaced at the next test's start, which deletes the previous folder; until then a finished
// test's files still exist.
std::unique_ptr<QTemporaryDir> g_home;
// Borrowed pointer: the driver is handed over to SetDialogDriver, and this one only gives the
// tests and the final check access to it.
ScriptedDialogDriver* g_driver = nullptr;

// googletest calls OnTestStart before it constructs the fixture, so constructors and SetUp can
// already use the new home and driver.
class PerTestEnvironment : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        g_home = std::make_unique<QTemporaryDir>();
        const QString h = g_home->path();
        // The variables are set before the resets and TestStart below, so that paths looked up
        // from there on lie in the new home.
        qputenv("HOME", QFile::encodeName(h));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(h + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(h + QStringLiteral("/.local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(h + QStringLiteral("/.cache")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(h + QStringLiteral("/etc-xdg")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(h + QStringLiteral("/run")));
        QDir().mkpath(h + QStringLiteral("/run"));
        QFile::setPermissions(h + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(h + QStringLiteral("/Dokumente")));
        Registry::Reset();
        TLStart::ResetForTests();
        Fehlerwacht::Instance().ResetForTests();
        auto driver = std::make_unique<ScriptedDialogDriver>();
        g_driver = driver.get();
        SetDialogDriver(std::move(driver));
        // The engine of the run (the database server for the "@Pg" variants), before the body.
        TestStorageRun::TestStart();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        TestStorageRun::TestEnd();
        // The test still counts as running during OnTestEnd, so a failure added here is charged to
        // it.
        if (g_driver && !g_driver->Unanswered().isEmpty())
            ADD_FAILURE() << "dialogs without a scripted answer: "
                          << g_driver->Unanswered().join(QStringLiteral(", ")).toStdString();
    }
};
}  // namespace

namespace TestEnv {
ScriptedDialogDriver& Dialogs() { return *g_driver; }
QString Home() { return g_home->path(); }
QString Folder(const QString& name) {
    const QString p = g_home->path() + QLatin1Char('/') + name;
    QDir().mkpath(p);
    return p;
}
QString Fixture(const QString& relative) { return QStringLiteral(VELINOR_FIXTURES_DIR "/") + relative; }
QString BinaryPath() { return QStringLiteral(VELINOR_BINARY_PATH); }

QStringList LogEvents() {
    QFile f(TLStart::LogFilePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const QString& l : Cp1252::decode(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << l.section(QStringLiteral(" - 00000000: "), 1);
    return out;
}

namespace {
// A function-local static, because Child objects register from static initialisers of other source
// files, whose order is not defined; a plain global map might not be constructed yet.
std::map<std::string, ChildFunction>& Children() {
    static std::map<std::string, ChildFunction> children;
    return children;
}
QString g_self;
}  // namespace

// Registering a name a second time replaces the earlier function.
Child::Child(const char* name, ChildFunction fn) { Children()[name] = fn; }
QString SelfPath() { return g_self; }
QString OffscreenDesktop(const QString& folder) {
    const QString screen = folder + QStringLiteral("/screen.json");
    QFile f(screen);
    if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("offscreen");
    const QByteArray description = R"({"screens": [{"name": "Bildschirm", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96}]})";
    // The write may only reach the buffer, so the flush is what shows whether the description got
    // to disk.
    if (f.write(description) != description.size() || !f.flush()) return QStringLiteral("offscreen");
    return QStringLiteral("offscreen:configfile=") + screen;
}
// Returns a reference so that a test can assign to it; once set, it holds for the whole process,
// not just that test.
bool& EndWithoutExitHandlers() {
    static bool on = false;
    return on;
}
QStringList ChildArguments(const QString& name, const QStringList& args) {
    // main relies on this layout: the marker is argv[1], the name argv[2], and the child's own
    // arguments start at argv[3].
    return QStringList{QStringLiteral("--velinor-child"), name} + args;
}
}  // namespace TestEnv

int main(int argc, char** argv) {
    // Has to happen before an application object exists, as Qt picks its platform plugin then. Any
    // other preset value, such as xcb, is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        // The offscreen screen of a common desktop (as the tests' X servers and real-program runs
        // have), not the plugin's 800x600: the program fits its windows to the screen they open on.
        static QTemporaryDir screenDir;
        qputenv("QT_QPA_PLATFORM", TestEnv::OffscreenDesktop(screenDir.path()).toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtimeDir;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    }
    // Branches off before googletest and TLApplication are set up: a child has no per-test
    // listener, so Home and Dialogs have nothing behind them there.
    if (argc >= 3 && std::string(argv[1]) == "--velinor-child") {
        // A child process of a test: runs in the environment its parent gave it, with the
        // program's process-wide settings.
        QCoreApplication app(argc, argv);
        FixedNumberLocale::ForTheProcess();
        const auto it = TestEnv::Children().find(argv[2]);
        // An unregistered name shows up in the parent as exit code 99.
        if (it == TestEnv::Children().end()) return 99;
        QStringList args;
        for (int i = 3; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
        return it->second(args);
    }
    testing::InitGoogleTest(&argc, argv);
    TLApplication app(argc, argv);
    // Needs the application object made above; in a child process SelfPath stays empty.
    TestEnv::g_self = QCoreApplication::applicationFilePath();
    // googletest takes ownership of the listener and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new PerTestEnvironment);
    const int rc = RUN_ALL_TESTS();
    if (TestEnv::EndWithoutExitHandlers()) {
        // _Exit skips the exit handlers and with them the flushing of stdio, so buffered test
        // output is written out first.
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}
