#include "ShellFixture.h"

#include "core/clsTLInit.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/UrlOpener.h"
#include "wizard/IAssistentOwner.h"
#include "wizard/frmTLAssistent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

namespace {

struct CommandOwner : IAssistentOwner {
    std::vector<long> commands;
    bool MenuVerteiler(long& progID, ArgDictPtr&) override {
        commands.push_back(progID);
        return true;
    }
    std::optional<QString> Version() override { return QStringLiteral("2.0|01.01.2026|Test"); }
};

TEST_F(ShellTest, WizardWindowIsAChildOfTheShell) {
    CommandOwner owner;
    auto* wizard = new frmTLAssistent;
    wizard->SetOwner(&owner);
    QMdiSubWindow* sub = main->MdiArea()->addSubWindow(wizard);
    sub->show();
    main->MdiArea()->setActiveSubWindow(sub);
    QApplication::processEvents();

    IShellChild* child = ShellChildOf(sub);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child, ShellChildOf(sub));  // one adapter per window
    EXPECT_EQ(child->Version().value_or(QString()), QStringLiteral("2.0|01.01.2026|Test"));

    // Window commands go to the wizard's owner and not on to the application.
    code().HauptVerteiler(150);
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0], 150);
    EXPECT_TRUE(app.calls.empty());
    wizard->SetOwner(nullptr);
}

// The main window's close ends an open wizard first: its owner hears Abbruch and AssTerminate
// while the hooks are still there and before the program end writes its log-book line; the
// owner keeps the wizard object and releases it afterwards.
TEST_F(ShellTest, MainWindowCloseEndsTheWizardBeforeTheProgramEnd) {
    clsTLInit::Environment().DetachAll = [] { SubClass::DetachAll(); };
    clsMainCode::ProgramEnd = [](bool force) { clsTLInit().DoExit(force); };
    Env().EnsureRtmDataDir();  // the log book's folder, made by the start-up
    main->show();
    ASSERT_TRUE(SubClass::HooksInstalled());
    CommandOwner owner;
    auto held = std::make_unique<frmTLAssistent>();
    const QPointer<frmTLAssistent> alive(held.get());
    QStringList heard;
    const auto note = [&](const QString& event) {
        const bool ended = !TestEnv::LogEvents().filter(QStringLiteral("Programmende")).isEmpty();
        heard << event + (ended ? QStringLiteral(" after the end") : QString()) +
                     (SubClass::HooksInstalled() ? QString() : QStringLiteral(" without hooks"));
    };
    QObject::connect(held.get(), &frmTLAssistent::AssInitialize, [&] { held->SetOwner(&owner); });
    QObject::connect(held.get(), &frmTLAssistent::Abbruch, [&](long, bool& cancel) {
        note(QStringLiteral("Abbruch"));
        cancel = true;  // not taken when the main window closes
    });
    QObject::connect(held.get(), &frmTLAssistent::AssTerminate, [&] { note(QStringLiteral("AssTerminate")); });
    held->Show();
    ASSERT_TRUE(held->isVisible());

    TestEnv::Dialogs() << MB::IdYes;
    EXPECT_TRUE(main->close());
    EXPECT_EQ(heard, (QStringList{"Abbruch", "AssTerminate"}));
    EXPECT_FALSE(TestEnv::LogEvents().filter(QStringLiteral("Programmende")).isEmpty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main = std::make_unique<frmMain>();  // the closed one goes
    if (!alive) (void)held.release();    // taken with the window: not deleted twice here
    ASSERT_TRUE(alive) << "the main window took the wizard with it";
    EXPECT_FALSE(held->IsLoaded());
    held.reset();
    clsTLInit::ResetEnvironment();
}

// Help asked in a wizard names it with its RegistryName (%5) and takes the context of its
// focused control (%4).
TEST_F(ShellTest, HelpNamesTheWizardByItsRegistryName) {
    QDir().mkpath(QFileInfo(TLStart::SettingsFilePath()).path());
    QFile ini(TLStart::SettingsFilePath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[URL]\r\nHELPURL=https://hilfe.example/?t=%4&w=%5\r\n");
    ini.close();
    QStringList opened;
    const UrlOpener::OpenHook previous = UrlOpener::SetOpenHook([&](const QUrl& url) {
        opened << url.toString(QUrl::FullyEncoded);
        return true;
    });
    main->show();
    CommandOwner owner;
    auto* wizard = new frmTLAssistent;
    QObject::connect(wizard, &frmTLAssistent::AssInitialize, [&] {
        wizard->SetOwner(&owner);
        wizard->SetRegistryName(QStringLiteral("assInternetUpdate"));
    });
    QObject::connect(wizard, &frmTLAssistent::LoadPage, [&](long, QString&, QString&) {
        wizard->SetElemente(1);
        wizard->Data(1)->Typ = atEdit;
        wizard->Data(1)->Caption = QStringLiteral("Adresse");
    });
    wizard->Show();
    QApplication::setActiveWindow(main.get());
    auto* field = wizard->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    field->setFocus();
    field->setProperty("HelpContextID", 120);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);

    TLStart::ShowHelp(0, QString());
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://hilfe.example/?t=120&w=frmTLAssistent(assInternetUpdate)")});
    UrlOpener::SetOpenHook(previous);
    wizard->SetOwner(nullptr);
}

}  // namespace
