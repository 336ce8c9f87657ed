#pragma once
// Window management shared by every window of the program: each window registers with
// AttachForm while it loads. An event filter per window keeps its minimum and maximum size,
// tracks an MDI child's window state (the state of the last child closed is the default of the
// next one), tells the MDI main window about application and child activation ("GUIExtras":
// a queued call after each activation change, the losing child first), and keeps the windows
// in load order. InstallHooks adds the application-wide keyboard filter that runs the
// shortcut table and turns F11/F12 into Page Up/Down.
#include <QList>

class QMdiArea;
class QObject;
class QWidget;

// Optional members of a window (lengths in twips; 0 = no limit).
class ISubClassForm {
public:
    virtual ~ISubClassForm() = default;
    virtual long MinWidth() { return 0; }
    virtual long MinHeight() { return 0; }
    virtual long maxWidth() { return 0; }
    virtual long maxHeight() { return 0; }
};

// The MDI main window as the subclassing calls it.
class IMdiMainForm {
public:
    virtual ~IMdiMainForm() = default;
    virtual QMdiArea* MdiArea() = 0;
    // After an activation change: the child that gained activation.
    virtual void ChildActivate(QWidget* child) = 0;
    // After an activation change: the active child lost activation (child is always null).
    virtual bool ChildDeactivate(QWidget* child) = 0;
    // The application gained or lost activation (AppActive is set).
    virtual void RaiseActivated() {}
};

namespace SubClass {
// Window states as the settings store them.
constexpr int StateNormal = 0, StateMinimized = 1, StateMaximized = 2;

void InitTables();
bool TablesExist();
// Registers a window while it loads: style, subclassing, stored place, default child state.
// force subclasses in development mode too (windows are always watched here, see .cpp).
void AttachForm(QWidget* frm, bool force = false, QObject* extra = nullptr);
void DetachForm(QWidget* frm);
void DetachAll();
void InstallHooks();
void RemoveHooks();
bool HooksInstalled();

// The windows attached and not yet destroyed, in load order.
QList<QWidget*> LoadedForms();
bool IsAttached(QWidget* frm);
QWidget* MDIMain();
int DefaultChildState();
void SetDefaultChildState(int state);
// The MDI sub-window that holds frm (frm itself when it is one), or null.
QWidget* MdiSubWindowOf(QWidget* frm);

// Forgets everything (tests).
void ResetForTests();
}  // namespace SubClass
