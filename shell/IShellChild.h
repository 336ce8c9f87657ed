#pragma once
// What the command shell asks of its MDI child windows. Every member is optional: the defaults
// answer "not supported" (nullopt / false), and the shell then uses its own default. A member
// may throw TLError to report a failure.
#include "platform/base/ArgDict.h"

#include <QString>
#include <QVariant>

#include <optional>

class clsMainCode;
class QWidget;

class IShellChild {
public:
    virtual ~IShellChild() = default;
    // Runs a command of the window (IDs 100-999). nullopt = not handled here: the command goes
    // on to the application. args may be replaced.
    virtual std::optional<long> MenuVerteiler(long& progID, ArgDictPtr& args) { return std::nullopt; }
    // An object or a value the window holds under a name (the Object/Value requests of an
    // argument string). nullopt = none.
    virtual std::optional<QVariant> Object(const QString& name) { return std::nullopt; }
    virtual std::optional<QVariant> Value(const QString& name) { return std::nullopt; }
    // File capability bits (1 new, 2 open, 8 close, 0x10 save, 0x20 save as, 0x1000 print,
    // 0x2000 preview; -1 no statement).
    virtual std::optional<long> FileCaps() { return std::nullopt; }
    // Adds the window's menu entries, tool buttons and status panels through the controller
    // while it is the active child; false = the window has none to add.
    virtual bool GUI_Extras(clsMainCode& main) { return false; }
    // File commands 11-19; false = not supported.
    virtual bool FileOperation(long& progID) { return false; }
    // Print (preview false) or preview; DruckenEx also gets the second flag of the commands
    // 22 and 24. false = not supported (DruckenEx: Drucken is called instead).
    virtual bool DruckenEx(bool preview, bool second) { return false; }
    virtual bool Drucken(bool preview) { return false; }
    // The window's version text ("version|date|author").
    virtual std::optional<QString> Version() { return std::nullopt; }
    // Closes the window as its own close button does; false = not supported.
    virtual bool Schliessen() { return false; }
    // The main window unloads: the window ends before the program end runs, without asking
    // anyone whether it may. false = the window has nothing to end.
    virtual bool MainUnload() { return false; }
    // A click in a popup menu of the shell that the window opened.
    virtual bool Popup(int index, const QString& caption) { return false; }
};

// The child protocol of a window: the window itself, or the window an MDI sub-window holds.
IShellChild* ShellChildOf(QWidget* w);
// The window inside an MDI sub-window (w itself otherwise).
QWidget* ChildContent(QWidget* w);
