#pragma once
// The letter program's application object: its work folder, its menus and tool buttons, and the
// dispatcher for its program IDs (the letter window, the four databases, the address maps and
// the developer test). Members it does not have answer "not supported", so the framework's
// defaults hold for them.
#include "core/IApplication.h"

#include <functional>

class clsMain : public IApplication {
public:
    // The windows the commands open. Each is registered by the part of the program that owns
    // the window; a command whose window is not registered tells the user that the function is
    // not available yet. Each gets the program ID and the prepared argument dictionary.
    using Opener = std::function<long(long progID, ArgDictPtr& args)>;
    struct Openers {
        Opener Brief;        // 94032: the letter window
        Opener Datenbanken;  // 30010-30040: the database maintenance
        Opener MapAdress;    // 30050, 30060: map and telephone search
        Opener Test;         // 99990: the developer test
    };
    static Openers& Windows();
    // The windows this program has built: what Windows() starts with.
    static Openers DefaultWindows();

    std::optional<bool> App_Init(ISplash*& splash) override;
    std::optional<bool> GUI_Init(clsMainCode& main, ISplash* splash, clsStartObjects*& startObjects) override;
    std::optional<bool> App_ExitOK(clsMainCode& main) override;
    bool App_Exit(clsMainCode& main) override;
    std::optional<long> MenuVerteiler(long& progID, ArgDictPtr& args) override;
    bool TLEvent(long code, long lParam, const QString& text) override;
    std::optional<bool> VersionChanged(bool upgrade, long& altMajor, long& altMinor, long& altRevision, int neuMajor,
                                       int neuMinor, int neuRevision) override;

private:
    static void SetFontSize(const ArgDictPtr& args);
};
