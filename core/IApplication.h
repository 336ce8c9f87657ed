#pragma once
// The application object (TLStart::AppObj) as the framework sees it. Its members are optional:
// a member the application does not implement answers nullopt ("not supported"), and the
// caller then uses its documented default. The letter program's own application object
// implements what it has; later parts of the framework add members here.
#include "platform/base/ArgDict.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class clsMainCode;      // the shell's controller (shell/clsMainCode.h)
class clsStartObjects;  // core/clsStartObjects.h
class ISplash;          // core/StartupHooks.h

// An update helper the application may offer: reads (show false) or shows (show true) the
// local update description and counts its new features, improvements and corrections.
class IUpdateHelper {
public:
    virtual ~IUpdateHelper() = default;
    virtual void Go(long& progID, QString& msgFile, bool show) = 0;
    virtual long AnzahlNeuerungen() = 0;
    virtual long AnzahlVerbesserungen() = 0;
    virtual long AnzahlKorrekturen() = 0;
};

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
    // The suite's broadcast (code, lParam, sender text "DEDovuz" or "DEDovuz|text") and its
    // trial call (0, 0, ""); false = not supported, so the program does not listen.
    virtual bool TLEvent(long code, long lParam, const QString& text) { return false; }
    // Optional Boolean properties.
    virtual std::optional<bool> HasHelpVideos() { return std::nullopt; }
    // Does the program offer the internet update? nullopt and errors count as false.
    virtual std::optional<bool> HasInternetUpdate() { return std::nullopt; }
    // ---- what the internet update asks. nullopt / null and errors count as none.
    // The customer groups for news, joined by the list separator ("|").
    virtual std::optional<QString> MOTDGroups() { return std::nullopt; }
    // The customer identification for personal news.
    virtual std::optional<QString> KundenID() { return std::nullopt; }
    virtual std::shared_ptr<IUpdateHelper> UpdateHelper() { return nullptr; }
    virtual std::optional<bool> StatusOhneDatum() { return std::nullopt; }
    virtual std::optional<bool> HelpMail() { return std::nullopt; }
    // Writes the standard buttons of the extra-button column regKey (below "DEDovuz") and
    // answers their number; nullopt and errors count as none.
    virtual std::optional<long> ResetExtraButtons(QString& regKey) { return std::nullopt; }

    // ---- what the start-up asks (clsTLInit). A member may throw TLError: the start-up then
    // treats the member as failed (see each member), never as "not supported".
    // Data the application keeps for the framework; read once at start, errors ignored.
    virtual std::optional<QVariant> MyData() { return std::nullopt; }
    // The application's own start: false ends the program. It may write its own splash texts
    // and may put a splash window of its own in place of the given one (splash is passed by
    // reference; the start-up then unloads its own and the new one stays the application's,
    // unloaded by the start-up when the main window stands). nullopt = not
    // supported: the program then ends (an application object must have it). A thrown error is
    // ignored and the start goes on.
    virtual std::optional<bool> App_Init(ISplash*& splash) { return std::nullopt; }
    // The program version changed since the last start (upgrade = the running one is newer);
    // the last version is passed by reference. true stops the start; nullopt and errors count as
    // false.
    virtual std::optional<bool> VersionChanged(bool upgrade, long& altMajor, long& altMinor, long& altRevision,
                                               int neuMajor, int neuMinor, int neuRevision) {
        return std::nullopt;
    }
};
