// The controller's construction, the main window's load and the shell's start (Init).
#include "shell/clsMainCode.h"

#include "core/Fehlerwacht.h"
#include "core/StartupHooks.h"
#include "core/SubClass.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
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
#include "shell/DatenOrtPanel.h"
#include "shell/MenuArray.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>

// Binds a controller to its main window and brings the shell up in two stages. Construction
// creates the start queue and registers the controller as shell host; the load step then prepares
// the service menu, background and hooks. The start step builds the bars and program items, lets
// the application object add its own parts and choose the start queue, and applies the saved bar
// visibility last. A missing window ends either stage early, while an exception from the
// application object is absorbed and a default answer takes its place.
bool clsMainCode::ExitConfirmed = false;
std::function<void(bool)> clsMainCode::ProgramEnd;
// Starts a process that keeps running after this one ends, which a restart depends on. The
// arguments travel as a list, so a path with blanks needs no quoting; the result tells whether the
// start succeeded.
std::function<bool(const QString&, const QStringList&)> clsMainCode::StartDetached =
    [](const QString& program, const QStringList& args) { return QProcess::startDetached(program, args); };
std::function<bool(const QString&, const QStringList&)> clsMainCode::StartTool =
    [](const QString& program, const QStringList& args) { return QProcess::startDetached(program, args); };

clsMainCode::clsMainCode(frmMain* form) : m_form(form) {
    // A new main window is a new run of the shell.
    ExitConfirmed = false;
    DefaultFileCaps = -1;
    m_ownStartObjects = std::make_unique<clsStartObjects>();
    m_startObjects = m_ownStartObjects.get();
    // The host is registered as a raw pointer, so the destructor has to take it back.
    TLStart::SetShellHost(this);
}

clsMainCode::~clsMainCode() {
    // Clears the registration only if it is still this controller's; a controller constructed
    // later has already replaced it and must stay registered.
    if (TLStart::ShellHost() == this) TLStart::SetShellHost(nullptr);
}

QString clsMainCode::Version() const {
    return QStringLiteral("2.01") + Env().ListSep() + QStringLiteral("03.03.2006") + Env().ListSep() +
           QStringLiteral("Talvenor Entwicklung");
}

// Null once the window is gone, because m_form is a QPointer that clears itself; callers test the
// result before use.
QToolBar* clsMainCode::MyToolBar() const { return m_form ? m_form->tlbQuick : nullptr; }
QStatusBar* clsMainCode::MyStatusBar() const { return m_form ? m_form->sbStd : nullptr; }

QWidget* clsMainCode::MainWindow() { return m_form; }
void clsMainCode::SetPopItem(int index) {
    if (m_form) m_form->PopItem = index;
}
int clsMainCode::PopItem() { return m_form ? m_form->PopItem : 0; }
// Returns the MDI frame around the child, not the widget inside it.
QWidget* clsMainCode::ActiveChild() { return ActiveSubWindow(); }

QMdiSubWindow* clsMainCode::ActiveSubWindow() const {
    if (!m_form) return nullptr;
    return m_form->MdiArea()->currentSubWindow();
}

void clsMainCode::Form_Load() {
    if (!m_form) return;
    MenuArray* service = MenuEntry(1004);
    // Tags of the developer's window-size items: they dispatch with their caption as "Size".
    if (MenuArray* sizes = MenuEntry(1103))
        for (QAction* a : sizes->Elements()) MenuArray::SetTag(a, QString(QChar(0)) + QStringLiteral("/Size:") + MenuArray::Caption(a));

    // Remote support and the return to an earlier version need programs of the suite's other
    // systems that do not exist here: both items stay hidden.
    if (service) {
        service->Element(0)->setVisible(false);
        service->Element(2)->setVisible(false);
        // Stays false without an application object, when the object gives no answer, and when the
        // query throws.
        bool update = false;
        try {
            update = TLStart::AppObj && TLStart::AppObj->HasInternetUpdate().value_or(false);
        } catch (...) {
        }
        // Has to follow the hiding above: item 2 was just hidden and is shown again here if the
        // application reports an internet update.
        if (update) {
            service->Element(1)->setVisible(true);
            service->Element(2)->setVisible(true);
        }
        service->Element(8)->setVisible(false);
    }

    // Set before the picture is loaded, so the arrangement is already in place when LoadWallpaper
    // runs.
    WallpaperArrangement = static_cast<int>(Common().Settings().GetLong(QStringLiteral("WallpaperMode"), 0));
    const QString wallpaper = Common().Settings().Get(QStringLiteral("WallpaperFile"));
    if (!wallpaper.isEmpty()) LoadWallpaper(wallpaper);

    SubClass::AttachForm(m_form, false, nullptr);
    SubClass::InstallHooks();
}

// Returns the application's answer from GUI_Init, or false without a window. A false answer does
// not cut the start short: the panels are still added and the bars still shown or hidden by their
// settings.
bool clsMainCode::Init(ISplash* splash) {
    Fehlerwacht& fw = Fehlerwacht::Instance();
    fw.CallStack(QStringLiteral("[clsMainCode] Public Function Init(ByVal Splash As frmSplash) As Boolean"));
    if (!m_form) return false;
    m_form->setWindowTitle(QStringLiteral("Talvenor Velinor"));
    m_form->setWindowIcon(ImageList::OwnIcon(5, 32));
    if (MyToolBar()) {
        InitToolbar(static_cast<int>(Common().Settings().GetLong(QStringLiteral("ToolbarPixelSize"), 16)));
        fw.CallStack(QStringLiteral("[clsMainCode] InitToolbar Okay"));
    }
    if (m_form->picExpress) {
        InitExpressBar();
        fw.CallStack(QStringLiteral("[clsMainCode] InitExpressBar Okay"));
    }
    InitProgItems();
    fw.CallStack(QStringLiteral("[clsMainCode] InitProgItems Okay"));

    bool result = false;
    // Drops any error left from earlier steps, so that GUI_Init starts with a clean error state.
    Err().Clear();
    try {
        std::optional<bool> answer;
        // A local copy that GUI_Init may redirect to a queue of the application's own.
        clsStartObjects* queue = m_startObjects;
        if (TLStart::AppObj) answer = TLStart::AppObj->GUI_Init(*this, splash, queue);
        // Without GUI_Init the application builds nothing and shows the window.
        result = answer.value_or(false);
        // Takes over a replaced queue without owning it, so it must outlive its use here. A null
        // leaves the controller's own queue in place, since StartObjects() dereferences the
        // pointer unchecked. If GUI_Init throws, this line is skipped and the old queue stays too.
        if (queue && queue != m_startObjects) m_startObjects = queue;
    } catch (...) {
        result = false;
    }
    fw.CallStack(QStringLiteral("[clsMainCode] GUI_Init Okay"));

    // Visibility is applied after GUI_Init, so the saved setting has the last word over what the
    // application did to the toolbar.
    ShowToolbar(Common().Settings().GetBool(QStringLiteral("ShowToolbar"), true));
    // False is the default, so the date panel appears unless the application explicitly answers
    // true.
    bool ohneDatum = false;
    try {
        ohneDatum = TLStart::AppObj && TLStart::AppObj->StatusOhneDatum().value_or(false);
    } catch (...) {
    }
    // Where the databases lie, left of the date.
    if (QStatusBar* sb = MyStatusBar()) sb->addPermanentWidget(new DatenOrtPanel(sb), 0);
    if (!ohneDatum)
        AddStatusPanel(6, 51, 1, 2, QString(), QStringLiteral("per Doppelclick ändern Sie Datum und Uhrzeit"), QString());
    ShowStatusBar(Common().Settings().GetBool(QStringLiteral("ShowStatusBar"), true));
    ShowExpressBar(Common().Settings().GetBool(QStringLiteral("ShowExpressBar"), true));
    fw.CallStack(QStringLiteral("[clsMainCode] Init Okay"));
    return result;
}
