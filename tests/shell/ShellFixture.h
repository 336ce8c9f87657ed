/*
 * Runs a real frmMain against fakes that note the calls of interest and answer from fields the
 * test sets. SetUp points TLStart::AppObj at the fixture's FakeApp before the window is built, so
 * frmMain's constructor can already reach it. AddChild puts FakeChild windows into the MDI area
 * and makes them active. A test then acts through code(), Entry or ToolButton and reads the
 * recorded vectors. An empty optional in the fakes means no answer was given, which differs from
 * false or 0.
 */
#pragma once
// Shared pieces of the shell tests: a fake application object, a fake child window and a
// fixture that builds the main window.
#include "core/SubClass.h"
#include "core/TLStart.h"
#include "platform/base/ArgDict.h"
#include "platform/base/Registry.h"
#include "platform/base/TLError.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/print/Druck.h"
#include "shell/IShellChild.h"
#include "shell/MenuArray.h"
#include "shell/clsMainCode.h"
#include "shell/frmMain.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct FakeApp : IApplication {
    struct Call {
        long progID;
        ArgDictPtr args;
    };
    std::vector<Call> calls;
    // False makes MenuVerteiler return nullopt and leave calls untouched; true with no onMenu
    // records the call and answers 0.
    bool hasMenuVerteiler = true;
    std::function<long(long, ArgDictPtr&)> onMenu;
    std::optional<bool> exitOK = true;
    int exitCalls = 0;
    std::optional<bool> statusOhneDatum, helpVideos, internetUpdate;
    std::function<bool(clsMainCode&)> guiInit;

    std::optional<long> MenuVerteiler(long& progID, ArgDictPtr& args) override {
        if (!hasMenuVerteiler) return std::nullopt;
        // Recorded before onMenu runs, since onMenu gets args by reference and may replace it.
        calls.push_back({progID, args});
        return onMenu ? onMenu(progID, args) : 0;
    }
    std::optional<bool> App_ExitOK(clsMainCode&) override { return exitOK; }
    bool App_Exit(clsMainCode&) override {
        ++exitCalls;
        return true;
    }
    std::optional<bool> StatusOhneDatum() override { return statusOhneDatum; }
    std::optional<bool> HasHelpVideos() override { return helpVideos; }
    std::optional<bool> HasInternetUpdate() override { return internetUpdate; }
    std::optional<bool> GUI_Init(clsMainCode& main, ISplash*, clsStartObjects*&) override {
        if (!guiInit) return std::nullopt;
        return guiInit(main);
    }
};

class FakeChild : public QWidget, public IShellChild {
public:
    std::vector<long> menuCalls;
    std::optional<long> handles;  // MenuVerteiler answer; nullopt = not handled
    bool throws = false;
    std::optional<long> caps;
    std::function<void(clsMainCode&)> extras;
    std::vector<long> fileOps;
    std::vector<QString> prints;
    bool twoArgPrint = false;
    bool printFails = false;
    bool closable = false;
    std::optional<QString> version;
    QObject addressObject;

    std::optional<long> MenuVerteiler(long& progID, ArgDictPtr&) override {
        menuCalls.push_back(progID);
        // The ID is already in menuCalls here, so a test can count a call that ended in the error.
        if (throws) throw TLError(94, QStringLiteral("Unzulässige Verwendung von Null"), QStringLiteral("FakeChild"));
        return handles;
    }
    std::optional<QVariant> Object(const QString& name) override {
        if (name.compare(QLatin1String("Adresse"), Qt::CaseInsensitive) == 0) return QVariant::fromValue<QObject*>(&addressObject);
        return std::nullopt;
    }
    std::optional<QVariant> Value(const QString& name) override {
        // Unlike Object, this match is case-sensitive, and any other name throws instead of
        // returning nullopt.
        if (name == QLatin1String("Name")) return QVariant(QStringLiteral("Müller"));
        throw TLError(5, QStringLiteral("kein Wert"));
    }
    std::optional<long> FileCaps() override { return caps; }
    bool GUI_Extras(clsMainCode& main) override {
        if (!extras) return false;
        extras(main);
        return true;
    }
    bool FileOperation(long& progID) override {
        fileOps.push_back(progID);
        return true;
    }
    bool DruckenEx(bool preview, bool second) override {
        if (!twoArgPrint) return false;
        // Two flags mark this path in prints: preview without second gives "1,0", while Drucken
        // adds just "1".
        prints.push_back(QStringLiteral("%1,%2").arg(preview).arg(second));
        return true;
    }
    bool Drucken(bool preview) override {
        if (printFails) throw TLError(482, QStringLiteral("Druckerfehler"), QStringLiteral("Druck"));
        prints.push_back(QString::number(preview));
        return true;
    }
    std::optional<QString> Version() override { return version; }
    bool Schliessen() override {
        if (!closable) return false;
        // The parent is the QMdiSubWindow once AddChild has run. With WA_DeleteOnClose, Qt deletes
        // it later from the event loop, so this object still exists when the method returns.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        return true;
    }
};

class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        SubClass::ResetForTests();
        SubClass::InitTables();
        TLStart::AppObj = &app;
        // Nothing is launched: the command is noted and reported as started. Without arguments the
        // entry still ends in a space.
        clsMainCode::StartDetached = [this](const QString& p, const QStringList& a) {
            started << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
            return true;
        };
        main = std::make_unique<frmMain>();
    }
    void TearDown() override {
        // The sub-windows are deleted directly, without a close event, while frmMain and the
        // application object still exist.
        for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) delete s;
        main.reset();
        SubClass::ResetForTests();
        TLStart::AppObj = nullptr;
        clsMainCode::ProgramEnd = nullptr;
    }
    clsMainCode& code() { return main->Code(); }
    // Adds a child window to the MDI area (attached like every window of the program).
    FakeChild* AddChild(const QString& title = QStringLiteral("Kind"), const std::function<void(FakeChild*)>& setup = {}) {
        auto* c = new FakeChild;
        // Runs before the child is added and shown, so answers such as caps or extras are set by
        // the time the window is activated.
        if (setup) setup(c);
        c->setWindowTitle(title);
        QMdiSubWindow* sub = main->MdiArea()->addSubWindow(c);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        SubClass::AttachForm(c);
        sub->show();
        main->MdiArea()->setActiveSubWindow(sub);
        // Delivers the pending show and activation events before the test goes on. The sub-window
        // owns the returned child, so the pointer is invalid once that window has been closed and
        // deleted.
        QApplication::processEvents();
        return c;
    }
    QAction* Entry(const QString& array, int index) {
        MenuArray* a = main->MenuArrayByName(array);
        return a ? a->Element(index) : nullptr;
    }
    // Compares the tag's text before the first colon as a whole: 12 finds "12:x" but not "120:x".
    // The first match wins; null if there is none.
    QAction* ToolButton(long progID) {
        for (QAction* a : main->tlbQuick->actions())
            if (a->property("velinorTag").toString().section(QLatin1Char(':'), 0, 0) == QString::number(progID)) return a;
        return nullptr;
    }

    FakeApp app;
    QStringList started;
    std::unique_ptr<frmMain> main;
};
