#pragma once
// The controller of the main window: program items, the command dispatcher, menus and
// shortcuts, toolbar and status bar, child-window merging, the program end, the background
// and the standard commands. The window (frmMain) holds the controls; the behaviour is here.
//
// The controller's parts, one file each:
//   clsMainCode.cpp             construction, the main window's load and the shell's start (Init)
//   clsMainCodeItems.cpp        program items: the store, registration, state, removal, lock-down
//   clsMainCodeDispatch.cpp     the command dispatcher every program ID ends in
//   clsMainCodeStd.cpp          the standard commands (10-99, 99900-99920)
//   clsMainCodeService.cpp      service commands: links, hotline mail, help, folders, printer, shortcut
//   clsMainCodeDiagnostics.cpp  the developer's lists of the controls (92) and the loaded windows (91)
//   clsMainCodeMenus.cpp        menus of the main window and the keyboard shortcut table
//   clsMainCodeChildren.cpp     child-window merging: file capabilities, menus, buttons, panels
//   clsMainCodeBars.cpp         toolbar and status bar
//   clsMainCodeExpress.cpp      the express bar at the main window's right edge
//   clsMainCodeWindow.cpp       the background picture and the main window's events
//   clsMainCodeEnd.cpp          the program end, the restart, showing the toolbar and status bar
#include "core/TLStart.h"
#include "core/clsStartObjects.h"
#include "platform/base/ArgDict.h"
#include "platform/base/ProgItem.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class frmMain;
class ISplash;
class MenuArray;
class QAction;
class QLabel;
class QMdiSubWindow;
class QMimeData;
class QPainter;
class QPushButton;
class QStatusBar;
class QTimer;
class clsExpressConfig;
class QToolBar;
class QWidget;

class clsMainCode : public QObject, public IShellHost {
    Q_OBJECT
public:
    explicit clsMainCode(frmMain* form);
    ~clsMainCode() override;

    // ---- program-wide end state
    // The end of the program has been confirmed (set only by ExitProgram).
    static bool ExitConfirmed;
    // How the program's own file is started again on a restart (tests replace it).
    static std::function<bool(const QString& program, const QStringList& args)> StartDetached;
    // How a desktop tool is started (commands 51, 52; tests replace it).
    static std::function<bool(const QString& program, const QStringList& args)> StartTool;

    frmMain* TheForm() const { return m_form; }
    QString Version() const;

    // ---- start-up
    void Form_Load();
    bool Init(ISplash* splash);

    // ---- program items
    std::map<long, ProgItemPtr>* ProgItems() { return m_progItems ? &*m_progItems : nullptr; }
    ProgItemPtr AddProgItem(long progID, const QString& caption, const QString& menuCaption, const QString& tooltip,
                            long configType, long iconID, const QString& rights);
    ProgItemPtr Item(long progID) const;
    void RemoveProgItem(long progID);
    void SetProgIDState(long progID, long state);
    void DisableApp();
    ProgItemPtr RaiseFindProg(long progID, const QString& zusatz);

    // ---- dispatcher
    long HauptVerteiler(long progID, const QVariant& args = QVariant()) override;
    void MenuCall(QAction* thisMenu);
    ArgDictPtr ConvertToDict(const QVariant& args, bool substitute) override;
    clsStartObjects& StartObjects() { return *m_startObjects; }
    long StartNext();
    void RaiseActivated();
    long DispatchDepth() const { return m_dispatchDepth; }
    // Which handler the last dispatched command reached (a seam for tests).
    enum class Route { None, Nothing, NoProgID, StartNext, Standard, Child, Application };
    Route LastRoute() const { return m_lastRoute; }

    // ---- ending, restart, bars
    bool ForceExit = false;
    void ExitProgram();
    // The user's end: asks the questions (the application's consent, typed work per window, the
    // quit question) while every run goes on; true once all were answered for the end, which
    // ExitProgram then takes without asking again.
    bool AskEnd();
    bool EndAgreed() const { return m_endAgreed; }
    void RestartProgram();
    void ShowToolbar(bool show);
    void ShowStatusBar(bool show);
    void ShowExpressBar(bool show);

    // ---- menus and shortcuts
    MenuArray* MenuEntry(long menue) const;
    QAction* SetMenuItem(long menue, int index, long progID, const QString& caption, const QString& tooltiptext,
                         const QString& args = QString());
    // iconID: a number (0 = none) or an image key; invalid = none.
    QAction* AddMenuEntry(long menue, long progID, const QString& caption, const QString& tooltiptext,
                          const QString& args = QString(), const QString& rights = QString(), int keyCode = 0,
                          int shift = 0, const QVariant& iconID = QVariant());
    bool TranslateAccelerator(int& keyCode, int& shift) override;
    void Popup(int index, const QString& caption) override;
    bool MainPop = false;

    // ---- child windows
    long DefaultFileCaps = -1;
    void ChildActivate(QWidget* theChild);
    bool ChildDeactivate(QWidget* theChild);
    void ChildReset(QWidget* theChild);
    void mnuDatei_Click();
    void mnuFenster_Click();
    bool HasExtras() const { return m_extraItems.has_value(); }
    // The active MDI child (currentSubWindow: also while a dialog has the focus), or null.
    QMdiSubWindow* ActiveSubWindow() const;

    // ---- toolbar and status bar
    // imageNr: a number or an image key.
    QAction* AddToolButton(int style, long progID, const QVariant& imageNr, const QString& tooltiptext, bool visible,
                           bool enabled, bool pressed, const QString& args = QString(),
                           const QString& rights = QString());
    QLabel* AddStatusPanel(int style, long progID, int align, int autoSize, const QString& text,
                           const QString& tooltiptext, const QString& args = QString());
    void InitToolbar(int pixelSize);
    QString StatusPanelText(long progID) const;
    void SetStatusPanelText(long progID, long iconID, const QString& text);
    void MyToolBar_ButtonClick(QAction* button);
    void MyToolBar_DblClick();
    void MyToolBar_MouseDown(int button, int shift, int x, int y);
    void MyStatusBar_PanelDblClick(QLabel* panel);
    void MyStatusBar_MouseDown(int button, int shift, int x, int y);
    QToolBar* MyToolBar() const;
    QStatusBar* MyStatusBar() const;

    // ---- background and window events
    int WallpaperArrangement = 0;
    const QPixmap& Wallpaper() const { return m_wallpaper; }
    int WallpaperWidth() const { return m_wallpaperWidth; }
    int WallpaperHeight() const { return m_wallpaperHeight; }
    bool LoadWallpaper(const QString& file);
    void InitWallpaper();
    void MyMDIForm_Resize();
    // Effect: 0 none, 1 copy.
    void MyMDIForm_OLEDragOver(const QMimeData* data, int& effect);
    void MyMDIForm_OLEDragDrop(const QMimeData* data, int& effect);
    // unloadMode: 0 close box, 1 code, 2 session end.
    void MyMDIForm_QueryUnload(bool& cancel, int unloadMode);
    void MyMDIForm_Unload();
    void MyMDIForm_DblClick();
    void MyMDIForm_MouseDown(int button, int shift, int x, int y);
    // Program end after the unload (set by the composition root); the argument is ForceExit.
    static std::function<void(bool forceExit)> ProgramEnd;

    // ---- express bar; lengths in twips, X and Y relative to the bar
    // Fills buttonArray (element 0 is the template) from the definitions under regKey; returns
    // the number loaded.
    long LoadButtons(std::vector<QPushButton*>& buttonArray, const QString& regKey, long maxButtons);
    void UnloadButtons();
    void ReloadButtons();
    void LayoutButtons(long lines);
    void ConfigButton(QPushButton* thisButton);
    void ExpressClick(long progID, const QString& args);
    void ExpressMouseMove(QPushButton* thisButton, int button, int shift, double x, double y);
    void ExpressMouseDown(QPushButton* thisButton, int button, int shift, double x, double y);
    void MyExpressBar_MouseDown(int button, int shift, double x, double y);
    void MyExpressBar_MouseMove(int button, int shift, double x, double y);
    void MyExpressBar_MouseUp(int button, int shift, double x, double y);
    void MyExpressBar_Click();
    void MyExpressBar_Paint(QPainter& p);
    // The close, run when the close timer's 3000 ms pass (and by a press on the background).
    void MyTimer_Timer();
    // The next width of an animated close (its 50-ms timer calls it).
    void ExpressCloseStep();
    // The widths an animated close sets from an open width, in order.
    static std::vector<long> ExpressCloseWidths(long width);
    // Tells the user that a command's function is not in this version.
    static void NotAvailable();
    // The bar's state, for the window and for tests.
    long ExpressBarWidth() const { return m_barWidth; }
    long ExpandedWidth() const { return m_expandedWidth; }
    long ButtonLines() const { return m_buttonLines; }
    bool ExpressIsOpen() const { return m_isOpen; }
    bool ExpressIsClosing() const { return m_isClosing; }
    bool ExpressAutoShow() const { return m_autoShow; }
    bool ExpressAlwaysVisible() const { return m_alwaysVisible; }
    bool ExpressAnimate() const { return m_animate; }
    bool ExpressTimerRunning() const;
    clsExpressConfig* ExpressConfig() const { return m_expressConfig; }

    // ---- IShellHost
    QWidget* MainWindow() override;
    void SetMainPop(bool mainPop) override { MainPop = mainPop; }
    void SetPopItem(int index) override;
    int PopItem() override;
    QWidget* ActiveChild() override;

    // ---- service commands and developer lists
    // 53: opens the address of "URL" (else "Link") when it is an http, https or mailto address.
    bool OpenLink(const ArgDictPtr& args);
    // 84: a mail to the hotline through 53 (unless the application sends it itself).
    void HotlineMail();
    // 61: the user picks one of the program's folders; the file manager shows it.
    void ExploreFolder();
    // 81, 82, 83, 87: help; 89: the about box.
    void HelpCommand(long progID);
    // 92: the controls of the active window; 91: the loaded windows.
    void ShowControls();
    void ShowForms();
    // The folder of the suite's shared programs and files.
    static QString SuiteFolder();
    // The program file a desktop shortcut starts (tests replace it).
    static std::function<QString()> ProgramFile;

Q_SIGNALS:
    void ProgIDState(long progID, long state);
    void FindProg(long progID, const QString& zusatz, ProgItemPtr& item);
    void Activated(bool activated);
    void Minimized(bool minimized);
    void OLEDragOver(const QMimeData* data, int& effect, bool& handled);
    void OLEDragDrop(const QMimeData* data, int& effect, bool& handled);

public:
    // Hands a command to the application object's MenuVerteiler; errors 91 (no application
    // object) and 438 (it has no dispatcher) are raised as TLError.
    static long AppMenuVerteiler(long& progID, ArgDictPtr& args);

private:
    friend class clsMainCodeTest;
    void InitProgItems();
    long StdVerteiler(long progID, const ArgDictPtr& args);
    void SubstituteArgs(ArgDict& dict);
    void ReportFailure(long progID, long number, const QString& description, const QString& source);
    void SetMenuIcon(QAction* entry, const QVariant& iconID);
    void ApplyStateTo(QAction* a, long state, bool toolButton);
    void AddExtra(QObject* item);
    QList<QWidget*> LoadedWindows() const;
    void CloseWindow26();
    void ShowVersion25();
    void SetMainSize(const ArgDictPtr& args);
    bool StartDesktopTool(const QList<QPair<QString, QStringList>>& candidates);
    bool AnyModalOpen() const;
    void InitExpressBar();
    void SetBarWidth(long twips);
    QPoint BarOrigin() const;
    void RestartExpressTimer();
    void OpenBar();
    void FinishClose();
    void ExpressConfig_AssiReady(const QString& caption, const QString& tooltip, long height, long progID,
                                 ArgDictPtr& definition);
    void ExpressConfig_AssiTerminate();

    // Service commands.
    void PrinterSettings(const ArgDictPtr& args);
    void DesktopShortcut();
    void OpenAdditionalDocs();
    QString m_additionalDocs;

    QPointer<frmMain> m_form;
    std::optional<std::map<long, ProgItemPtr>> m_progItems;
    std::unique_ptr<clsStartObjects> m_ownStartObjects;
    clsStartObjects* m_startObjects = nullptr;
    long m_dispatchDepth = 0;
    // The user answered the end's questions for it (AskEnd).
    bool m_endAgreed = false;
    Route m_lastRoute = Route::None;

    // Shortcut table: slots 1-255 (0 unused), index by shift * 256 + key code.
    std::array<long, 256> m_shortcutProgID{};
    std::array<QString, 256> m_shortcutArgs{};
    std::array<unsigned char, 8 * 256> m_shortcutIndex{};
    // What each slot's key combination hid when it was registered by a child (slot -> key, old).
    struct ChildShortcut {
        int key;
        unsigned char hidden;
    };
    QMap<int, ChildShortcut> m_childShortcuts;

    // Menu icons, converted once per key.
    QMap<QString, QIcon> m_menuIcons;

    // Child-window merging.
    std::optional<QList<QPointer<QObject>>> m_extraItems;
    bool m_collectExtras = false;

    // Toolbar.
    bool m_buttonBusy = false;

    // Background.
    QPixmap m_wallpaper;
    int m_wallpaperWidth = 0;
    int m_wallpaperHeight = 0;
    int m_prevWindowState = 0;

    // Express bar.
    QTimer* m_myTimer = nullptr;  // the window's close timer while a close is pending
    clsExpressConfig* m_expressConfig = nullptr;  // a child of the controller
    QTimer* m_closeStepTimer = nullptr;
    std::vector<long> m_closeWidths;
    std::size_t m_closeStep = 0;
    long m_barWidth = 0;
    long m_expandedWidth = 1980;
    long m_buttonLines = 1;
    bool m_autoShow = true;
    bool m_alwaysVisible = false;
    bool m_animate = true;
    bool m_isOpen = false;
    bool m_isClosing = false;
    bool m_movedWhileClosing = false;
    bool m_isResizing = false;
    long m_dragStartX = 0;
    long m_configIndex = 0;
    bool m_inMove = false;
    double m_lastY = 0;
    double m_hoverTime = 0;
};
