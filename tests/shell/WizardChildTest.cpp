#include "ShellFixture.h"

#include "wizard/IAssistentOwner.h"
#include "wizard/frmTLAssistent.h"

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

}  // namespace
