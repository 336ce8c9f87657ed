#pragma once
// The application object (TLStart::AppObj) as the framework sees it. Its members are optional:
// a member the application does not implement answers nullopt ("not supported"), and the
// caller then uses its documented default. The letter program's own application object
// implements what it has; later parts of the framework add members here.
#include "platform/tlrtm/ArgDict.h"

#include <QString>

#include <optional>

class clsMainCode;      // the shell's controller (shell/clsMainCode.h)
class clsStartObjects;  // core/clsStartObjects.h
class ISplash;          // core/StartupHooks.h

class IApplication {
public:
    virtual ~IApplication() = default;
    // May the program use the internet (settings download)?
    virtual std::optional<bool> UseInternet() { return std::nullopt; }
    // The customer identification for the online help address.
    virtual std::optional<QString> KundenIdentifikation() { return std::nullopt; }

    // ---- what the shell asks. A member may throw TLError: the caller treats that as a
    // failure of the member (not as "not supported").
    // Builds the application's menus, tool buttons and program items through the controller;
    // the answer says whether the main window stays hidden. startObjects may be replaced.
    virtual std::optional<bool> GUI_Init(clsMainCode& main, ISplash* splash, clsStartObjects*& startObjects) {
        return std::nullopt;
    }
    // May the program end? (A missing member refuses the end.)
    virtual std::optional<bool> App_ExitOK(clsMainCode& main) { return std::nullopt; }
    // Last work before the end; false = not supported.
    virtual bool App_Exit(clsMainCode& main) { return false; }
    // Runs an application command; both arguments may be changed. nullopt = not supported.
    virtual std::optional<long> MenuVerteiler(long& progID, ArgDictPtr& args) { return std::nullopt; }
    // The suite's broadcast and its trial call (0, 0, ""); false = not supported.
    virtual bool TLEvent(long code, long lParam, const QString& text) { return false; }
    // Optional Boolean properties.
    virtual std::optional<bool> HasHelpVideos() { return std::nullopt; }
    virtual std::optional<bool> HasInternetUpdate() { return std::nullopt; }
    virtual std::optional<bool> StatusOhneDatum() { return std::nullopt; }
    virtual std::optional<bool> HelpMail() { return std::nullopt; }
};
