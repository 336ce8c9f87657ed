/*
 * Reads settings from an INI file in the data folder and refreshes that file from the internet
 * before the first read. GetIniSetting runs DownloadSettings, whose errors it ignores, and then
 * reads the local copy through ReadIniValue. The download needs the application object's consent
 * and an internet object, which GetInternet creates on first demand from the registered factory
 * and then keeps.
 */
#include "core/TLStart.h"

#include "platform/base/ProfileFile.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/clsCommon.h"

namespace TLStart {

bool SettingsChecked = false;

namespace {
InternetFactory& Factory() {
    static InternetFactory factory;
    return factory;
}
std::unique_ptr<IInternet>& Shared() {
    static std::unique_ptr<IInternet> shared;
    return shared;
}
}  // namespace

QString SettingsFilePath() {
    return Common().MakePath(Env().RtmDataDir(), QStringLiteral("DEDovuz"), QStringLiteral("tlsettings.ini"));
}

// An empty section name stands for "Default", and a missing key gives an empty string.
QString ReadIniValue(const QString& fileName, const QString& sektion, const QString& key) {
    return ProfileFile::GetString(fileName, sektion.isEmpty() ? QStringLiteral("Default") : sektion, key, QString(), 32767);
}

QString GetIniSetting(const QString& sektion, const QString& key) {
    if (!SettingsChecked) {
        // Set even when the download fails: one attempt per program run.
        try {
            DownloadSettings();
        } catch (...) {
        }
        SettingsChecked = true;
    }
    return ReadIniValue(SettingsFilePath(), sektion, key);
}

void DownloadSettings() {
    if (!AppObj || !AppObj->UseInternet().value_or(false)) return;
    IInternet* net = GetInternet();
    if (!net) return;
    const QString home = net->Homepage();
    if (home.isEmpty()) return;
    const QString url = net->MakeURL({home, QStringLiteral("DEDovuz"), QStringLiteral("tlsettings.ini")});
    bool changed = false;
    net->Download(url, SettingsFilePath(), true, 0, changed);
}

IInternet* GetInternet() {
    if (!Shared() && Factory()) Shared() = Factory()();
    return Shared().get();
}

void SetInternetFactory(InternetFactory factory) {
    Factory() = std::move(factory);
    // The next GetInternet() builds its object with the new factory; pointers handed out earlier
    // are no longer valid.
    Shared().reset();
}

}  // namespace TLStart
