// The real start-up with an application object that offers the internet update: the queued
// update check runs through the shell's dispatcher to the program's internet object.
#include "UpdateTestSupport.h"

#include "core/StepRunner.h"
#include "core/SubClass.h"
#include "core/clsStartObjects.h"
#include "core/clsTLInit.h"
#include "internet/InternetWiring.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"
#include "shell/clsMainCode.h"
#include "shell/frmMain.h"
#include "wizard/frmTLAssistent.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

using namespace UpdateTest;

// The main window as the start-up sees it: the calls are passed on to the real form and its code,
// so the shell's own dispatcher runs in this test.
class ShellMain : public IMainWindow {
public:
    frmMain* form = new frmMain;
    ~ShellMain() override {
        // The child windows are deleted first, while the form and its code still exist.
        for (QMdiSubWindow* s : form->MdiArea()->subWindowList()) delete s;
        delete form;
    }
    QWidget* Widget() override { return form; }
    void HideDeveloperMenu() override {}
    bool Init(ISplash* splash) override { return form->Code().Init(splash); }
    clsStartObjects& StartObjects() override { return form->Code().StartObjects(); }
    long StartNext() override { return form->Code().StartNext(); }
};

struct StartingApp : UpdateApp {
    // The answer is given at once, so the start goes on without any set-up by the application.
    std::optional<bool> App_Init(ISplash*&) override { return true; }
};

TEST(StartupUpdate, QueuedCheckRunsThroughTheDispatcher) {
    Units::SetFactors(15, 15);
    SubClass::ResetForTests();
    SubClass::InitTables();
    clsTLInit::ResetEnvironment();
    Env().EnsureRtmDataDir();
    Env().SetProgramKey(QString());
    StartingApp app;
    app.hasUpdate = true;
    std::unique_ptr<ShellMain> main;
    bool ended = false;
    clsTLInit::Services& env = clsTLInit::Environment();
    // The services from here on are replaced so that the start needs no printer, waits for no
    // fading and leaves the working directory alone.
    env.PrinterCount = [] { return 1; };
    env.PrinterWaitMs = 0;
    env.FadeStepMs = 0;
    env.FadeHoldMs = 0;
    env.ChangeToProgramFolder = false;
    env.Components = {{QStringLiteral("libtest.so"), true, [](long&, QString&, bool&) { return true; }}};
    env.InstalledSoftwareFile = TestEnv::Fixture(QStringLiteral("dpkg/status-before"));
    env.InternetConnected = [] { return false; };
    env.CreateApplication = [&]() -> IApplication* { return &app; };
    // The start-up gets a bare pointer; the window belongs to main, which also lets the test look
    // inside it afterwards.
    env.LoadMainWindow = [&]() -> IMainWindow* {
        main = std::make_unique<ShellMain>();
        return main.get();
    };
    SetEndProgramHandler([&] { ended = true; });
    InternetWiring::Register();

    // No update mode chosen yet: the first start's check with the welcome text.
    std::vector<QString> captions;
    // The action notes the title and hides the window, which lets the start continue.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        captions.push_back(w.windowTitle());
        w.hide();
    });
    std::unique_ptr<ISplash> splash;
    clsTLInit().DoInit(splash);
    EXPECT_FALSE(ended);
    ASSERT_TRUE(main);
    EXPECT_EQ(captions, std::vector<QString>{QStringLiteral("Internet-Update")});
    EXPECT_EQ(Common().Settings().UpdateMode(), 1);
    // The wizard opens as a child window of the main form, so it is searched for among the
    // subwindows.
    frmTLAssistent* wizard = nullptr;
    for (QMdiSubWindow* s : main->form->MdiArea()->subWindowList())
        if (auto* w = qobject_cast<frmTLAssistent*>(s->widget())) wizard = w;
    ASSERT_TRUE(wizard);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Programmupdates per Internet"));
    EXPECT_EQ(wizard->PageNr(), 1);
    wizard->MainButton(3)->click();
    // The day of the check is stored once the button is clicked.
    EXPECT_EQ(Common().Settings().LastUpdateCheck(), Env().DateText());

    // From here the order matters. The handler refers to locals of this test and goes first.
    // Deferred deletions are then carried out while the main window still exists, and only after
    // that are the window and the pointer to the application given up.
    SetEndProgramHandler(nullptr);
    TLStart::SetInternetFactory(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.reset();
    TLStart::AppObj = nullptr;
    clsTLInit::ResetEnvironment();
    SubClass::ResetForTests();
}

}  // namespace
