#pragma once
// The XDG base folders, read from the environment at each call (tests change them per process).
#include <QString>
#include <QStringList>

namespace XdgPaths {
QString Home();
QString ConfigHome();        // $XDG_CONFIG_HOME or ~/.config
QStringList ConfigDirs();    // $XDG_CONFIG_DIRS or /etc/xdg
QString DataHome();          // $XDG_DATA_HOME or ~/.local/share
QStringList DataDirs();      // $XDG_DATA_DIRS or /usr/local/share, /usr/share
QString CacheHome();         // $XDG_CACHE_HOME or ~/.cache
QString DocumentsDir();      // XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents
QString RtmDataDir();        // «RTMDATADIR»: DataHome/Talvenor
}  // namespace XdgPaths
