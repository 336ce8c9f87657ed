// Members of the common-functions object for the document window: signing files and reading
// the clipboard's file lists.
#include "platform/widgets/clsCommon.h"

#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/controls/tlDoku.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {
// How long gpg may take to sign; a passphrase prompt of the user's agent counts in.
constexpr int SignTimeoutMs = 120000;

QString Gpg() { return QStandardPaths::findExecutable(QStringLiteral("gpg")); }
}  // namespace

bool clsCommon::SignFile(const QString& fileName, long, long, QString* why) {
    const auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    const QString gpg = Gpg();
    const QFileInfo info(fileName);
    if (gpg.isEmpty()) return fail(QStringLiteral("Das Programm gpg zum Signieren ist nicht installiert."));
    if (!info.isFile()) return fail(QStringLiteral("Die Datei ist nicht vorhanden."));
    const QString path = info.absoluteFilePath();
    QProcess p;
    p.setProgram(gpg);
    p.setArguments({QStringLiteral("--batch"), QStringLiteral("--yes"), QStringLiteral("--detach-sign"), QStringLiteral("--output"),
                    path + QStringLiteral(".sig"), QStringLiteral("--"), path});
    p.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    // Windows keep painting while gpg runs: a request to close windows meanwhile ends the wait
    // (the signature is not made) and waits until it has returned.
    WorkGuard::Scope scope([&loop] { loop.quit(); });
    if (scope.Cancelled()) return fail(QString());
    bool done = false;
    QObject::connect(&p, &QProcess::finished, &loop, QtEdge::Slot("clsCommon", "finished", [&] {
        done = true;
        loop.quit();
    }));
    // Its start is waited for in the same loop: a start that fails ends it.
    bool notStarted = false;
    QObject::connect(&p, &QProcess::errorOccurred, &loop, QtEdge::Slot("clsCommon", "errorOccurred", [&](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        notStarted = true;
        loop.quit();
    }));
    QTimer::singleShot(SignTimeoutMs, &loop, &QEventLoop::quit);
    p.start();
    // Windows keep painting while gpg runs; the user's input waits.
    if (!done && !notStarted && !scope.Cancelled()) {
        const WorkGuard::InputHeld held;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (notStarted) return fail(QStringLiteral("gpg konnte nicht gestartet werden: ") + p.errorString());
    if (!done) {
        p.kill();
        p.waitForFinished(1000);
        return fail(scope.Cancelled() ? QString() : QStringLiteral("gpg hat die Signatur nicht in %1 Sekunden erstellt.").arg(SignTimeoutMs / 1000));
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && QFileInfo(path + QStringLiteral(".sig")).isFile()) return true;
    // gpg's own last words say why (for example that no secret key is there).
    QString said;
    for (const QString& line : QString::fromLocal8Bit(p.readAllStandardError()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) said = line.trimmed();
    if (said.isEmpty()) said = p.exitStatus() == QProcess::NormalExit ? QStringLiteral("gpg meldet den Fehler %1.").arg(p.exitCode())
                                                                      : QStringLiteral("gpg wurde abgebrochen.");
    return fail(said);
}

bool clsCommon::CanSignFiles() const {
    const QString gpg = Gpg();
    if (gpg.isEmpty()) return false;
    QProcess p;
    p.start(gpg, {QStringLiteral("--batch"), QStringLiteral("--with-colons"), QStringLiteral("--list-secret-keys")});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    for (const QByteArray& l : lines)
        if (l.startsWith("sec:")) return true;
    return false;
}

long clsCommon::ClipboardFiles(QStringList& files, long& effect) const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    files = tlDoku::LocalFiles(data);
    effect = tlDoku::OfferedEffect(data);
    return files.size();
}
