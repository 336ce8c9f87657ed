/*
 * Answers which desktop entry opens a MIME type, either through an installed hook or by running
 * xdg-mime. An empty result covers every failure: a missing tool, a timeout, a bad exit or an
 * unexpected answer.
 */
#include "documents/DesktopApps.h"

#include <QProcess>
#include <QStandardPaths>

namespace DesktopApps {
namespace {
QueryHook& Hook() {
    static QueryHook hook;
    return hook;
}
}  // namespace

QString DefaultFor(const QString& mimeType) {
    if (Hook()) return Hook()(mimeType);
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty() || mimeType.isEmpty()) return QString();
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!p.waitForFinished(10000)) {
        // Killed and reaped before p is destroyed; the wait holds the caller for at most one more
        // second.
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QString();
    const QString entry = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return entry.endsWith(QLatin1String(".desktop")) ? entry : QString();
}

QueryHook SetQueryHook(QueryHook hook) {
    QueryHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}
}  // namespace DesktopApps
