/*
 * Resolves the XDG folders from environment variables, with default places under the home folder
 * or the system. A single folder falls back as a whole, a list drops unusable entries one by one,
 * and the documents folder is also looked up in a file under ConfigHome. No folder is created or
 * checked for existence here.
 */
#include "platform/base/XdgPaths.h"

#include "platform/base/TLPath.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
QString EnvVar(const char* name) { return qEnvironmentVariable(name); }

// A relative value is invalid under XDG and counts as unset: XDG_CACHE_HOME=cache still gives
// ~/.cache.
QString AbsoluteOr(const QString& value, const QString& fallback) {
    return (!value.isEmpty() && QDir::isAbsolutePath(value)) ? value : fallback;
}
}  // namespace

namespace XdgPaths {

// HOME is taken as it stands, even if relative; only an unset or empty one leads to Qt's own
// answer.
QString Home() {
    const QString h = EnvVar("HOME");
    return h.isEmpty() ? QDir::homePath() : h;
}

QString ConfigHome() { return AbsoluteOr(EnvVar("XDG_CONFIG_HOME"), TLPath::Join(Home(), ".config")); }

QStringList ConfigDirs() {
    QStringList out;
    for (const QString& d : EnvVar("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d)) out << d;
    // Also reached when every entry was relative, so callers always get at least one folder.
    if (out.isEmpty()) out << QStringLiteral("/etc/xdg");
    return out;
}

QString DataHome() { return AbsoluteOr(EnvVar("XDG_DATA_HOME"), TLPath::Join(Home(), ".local", "share")); }

QStringList DataDirs() {
    QStringList out;
    for (const QString& d : EnvVar("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d)) out << d;
    if (out.isEmpty()) out << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    return out;
}

QString CacheHome() { return AbsoluteOr(EnvVar("XDG_CACHE_HOME"), TLPath::Join(Home(), ".cache")); }

QString DocumentsDir() {
    const QString fromEnv = EnvVar("XDG_DOCUMENTS_DIR");
    if (!fromEnv.isEmpty() && QDir::isAbsolutePath(fromEnv)) return fromEnv;
    QFile f(TLPath::Join(ConfigHome(), "user-dirs.dirs"));
    if (f.open(QIODevice::ReadOnly)) {
        static const QRegularExpression re(QStringLiteral("^XDG_DOCUMENTS_DIR=\"(.*)\"\\s*$"));
        while (!f.atEnd()) {
            const auto m = re.match(QString::fromUtf8(f.readLine()).trimmed());
            if (m.hasMatch()) {
                QString v = m.captured(1);
                // The value may start with $HOME: with HOME=/home/u, "$HOME/Docs" becomes
                // /home/u/Docs. Unreplaced, it would fail the absolute test below, which skips the
                // line and reads on.
                v.replace(QLatin1String("$HOME"), Home());
                if (QDir::isAbsolutePath(v)) return v;
            }
        }
    }
    return TLPath::Join(Home(), "Documents");
}

QString RtmDataDir() { return TLPath::Join(DataHome(), "Talvenor"); }

}  // namespace XdgPaths
