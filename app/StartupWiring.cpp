#include "app/StartupWiring.h"

#include "app/TestMode.h"
#include "core/DataFromDB.h"
#include "core/StepRunner.h"
#include "core/SubClass.h"
#include "core/TLStart.h"
#include "core/clsStartObjects.h"
#include "core/clsTLInit.h"
#include "databases/TLDatenbanken.h"
#include "documents/clsShowdoku.h"
#include "internet/InternetWiring.h"
#include "letter/ClassFactoryBrief.h"
#include "letter/TexteTextBlockStore.h"
#include "letter/clsMain.h"
#include "letter/modMain.h"
#include "masks/clsTest.h"
#include "platform/base/ArgDict.h"
#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbWarten.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "shell/clsMainCode.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/frmWartehinweis.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The main window and its controller as the start-up sees them. The controller runs the program
// end (DoExit) when the main window unloads.
class MainWindowAdapter : public QObject, public IMainWindow {
public:
    explicit MainWindowAdapter(frmMain* form) : QObject(form), m_form(form) {}
    QWidget* Widget() override { return m_form; }
    void HideDeveloperMenu() override { m_form->mnuTalvenor->menuAction()->setVisible(false); }
    bool Init(ISplash* splash) override { return m_form->Code().Init(splash); }
    clsStartObjects& StartObjects() override { return m_form->Code().StartObjects(); }
    long StartNext() override { return m_form->Code().StartNext(); }
    // A forced end (the desktop session ends): no questions, no fade.
    void ForceEnd() {
        m_form->Code().ForceExit = true;
        m_form->close();
    }

private:
    frmMain* m_form;
};

MainWindowAdapter* g_main = nullptr;
// The notice shown while a write waits for another program: from the start-up to the end.
std::unique_ptr<frmWartehinweis> g_wartehinweis;
// The application object: from the start-up to the program end.
std::unique_ptr<clsMain> g_app;
int g_termPipe[2] = {-1, -1};

void EndSession() {
    if (g_main)
        g_main->ForceEnd();
    else
        // No main window (yet or any more): the event loop ends, and the end releases the rest.
        QCoreApplication::exit(0);
}

void OnTerm(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_termPipe[1], &c, 1);
}

// The end of the desktop session (SIGTERM, SIGHUP) or an interrupt (SIGINT) closes the main window
// without asking; all three come through the same pipe and end the program once.
void InstallSessionEnd() {
    // Not inherited by the programs this one starts; never blocking the handler, however many
    // signals come before the loop reads them.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_termPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, QtEdge::Slot("StartupWiring", "activated", [] {
        char c[16];
        while (::read(g_termPipe[0], c, sizeof c) > 0) {
        }
        // One end, however many signals come (the session sends SIGTERM, then SIGHUP). Taken at
        // the top level: the start-up and any handler under way return first, their dialogs,
        // runs and Qt's own loops are ended meanwhile.
        static bool asked = false;
        if (asked) return;
        asked = true;
        WorkGuard::Request(nullptr, [] { EndSession(); });
    }));
    struct sigaction sa {};
    sa.sa_handler = OnTerm;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    // A hangup or interrupt ignored when the program was started (nohup, a background start)
    // stays ignored: whoever started it asked it to outlive its terminal.
    for (const int sig : {SIGHUP, SIGINT}) {
        struct sigaction before {};
        if (::sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &sa, nullptr);
    }
}

}  // namespace

StartupHooks StartupWiring() {
    const bool testDialogs = TestMode::InstallDialogs();
    StartupHooks h;
    h.InitSubclassTables = [] { SubClass::InitTables(); };
    h.ShowAbout = [](bool calledForInfo) {
        frmAbout::CalledForInfo = calledForInfo;
        auto* about = new frmAbout();
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->show();
        frmAbout::CalledForInfo = false;
    };
    h.CreateSplash = []() -> std::unique_ptr<ISplash> { return std::make_unique<frmSplash>(); };
    h.DoInit = [testDialogs](std::unique_ptr<ISplash>& splash) {
        clsTLInit::Services& env = clsTLInit::Environment();
        InternetWiring::Register();
        if (testDialogs) env.PrinterWaitMs = 0;
        env.DetachAll = [] { SubClass::DetachAll(); };
        // The letter program's own databases answer the connect-string look-up.
        DataFromDB::SetDatabaseResolver(&modMain::Resolver());
        // The runtime's text blocks come from the letter program's text-module database.
        Common().SetTextBlockStore(std::make_shared<TexteTextBlockStore>());
        // The font size the user chose, before the first window is built.
        Common().Settings().ApplyFontSize();
        // The database menu opens the database window controller.
        clsMain::Windows().Datenbanken = [](long progID, ArgDictPtr& args) { return TLDatenbanken::Open(progID, args); };
        // The database windows show a record's documents through the document window.
        clsShowdoku::Register();
        clsMainCode::ProgramEnd = [](bool forceExit) { clsTLInit().DoExit(forceExit); };
        // The developer check: the letter program lies below the mask engine that builds it.
        clsMain::Windows().Test = &clsTest::Open;
        env.CreateApplication = []() -> IApplication* {
            if (IApplication* test = TestMode::RecordingApplication()) return test;
            if (!g_app) g_app = std::make_unique<clsMain>();
            return g_app.get();
        };
        env.LoadMainWindow = []() -> IMainWindow* {
            auto* form = new frmMain();
            form->setAttribute(Qt::WA_DeleteOnClose);
            Common().RestoreFormPlace(form, QStringLiteral("DEDovuz"));
            g_main = new MainWindowAdapter(form);
            QObject::connect(form, &QObject::destroyed, QtEdge::Slot("StartupWiring", "destroyed", [] { g_main = nullptr; }));
            return g_main;
        };
        InstallSessionEnd();
        // A write that waits for another program's write shows a notice the user can cancel.
        g_wartehinweis = std::make_unique<frmWartehinweis>();
        DbWarten::Setzen(g_wartehinweis.get());
        // "Programm beenden" (the error reporter, a failed check) ends the program as the
        // session's end does: at the top level, the windows unloaded and the databases closed.
        SetEndProgramHandler([] { WorkGuard::Request(nullptr, [] { EndSession(); }); });
        clsTLInit().DoInit(splash);
        TestMode::StartActions();
    };
    return h;
}

void ReleaseAtEnd() {
    // A window closed in the last events is deleted only by the event loop, which has ended; what
    // was still to be shown at the top level is not shown any more.
    const WorkGuard::Ending ending;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TLStart::AppObj = nullptr;
    g_app.reset();
    ClassFactoryBrief::Release();
    Common().SetTextBlockStore(nullptr);
    DbStorage::AlleSchliessen();
    DbWarten::Setzen(nullptr);
    g_wartehinweis.reset();
}
