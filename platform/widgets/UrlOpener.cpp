#include "platform/widgets/UrlOpener.h"

#include "platform/base/Cp1252.h"
#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/ElevatedStart.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace UrlOpener {

namespace {
OpenHook& Hook() {
    static OpenHook hook;
    return hook;
}

int SchemeBit(const QString& scheme) {
    const QString s = scheme.toLower();
    if (s == QLatin1String("http")) return Http;
    if (s == QLatin1String("https")) return Https;
    if (s == QLatin1String("mailto")) return Mailto;
    if (s == QLatin1String("tel")) return Tel;
    return 0;
}

FolderHook& FolderOpener() {
    static FolderHook hook;
    return hook;
}

StartHook& Starter() {
    static StartHook hook;
    return hook;
}

// How long a file manager may take to answer on the session bus.
constexpr int FileManagerWaitMs = 3000;

// Asks the desktop's file manager to show the folder (ShowFolders) or to select a file in its
// folder (ShowItems). False when no file manager answers.
bool AskFileManager(const QString& method, const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"), method);
    call << QStringList{QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())} << QString();
    return bus.call(call, QDBus::Block, FileManagerWaitMs).type() == QDBusMessage::ReplyMessage;
}

// How long the desktop's helpers (xdg-open, xdg-email) may take to give their verdict; one that
// keeps running longer (it waits for the program it started) is taken as having started it.
constexpr int HelperWaitMs = 5000;

// The verdict of a desktop helper started as an argument vector without a shell.
struct HelperResult {
    bool started = false;
    bool failed = false;  // ended with an error
    int exitCode = 0;
    QString startError;
};

HelperResult RunHelper(const QString& program, const QStringList& args) {
    HelperResult r;
    // Owned by the application, so that a helper which keeps running for its program is not
    // killed when this call returns; the process object goes when it ends.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(args);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    bool launched = false;
    // Its start and its verdict are waited for with the windows painting and the user's input
    // held, as a scope: the program's end does not wait for it.
    {
        QEventLoop loop;
        WorkGuard::Scope scope([&loop] { loop.quit(); });
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(process, &QProcess::errorOccurred, &loop, QtEdge::Slot("UrlOpener", "errorOccurred", [&loop](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) loop.quit();
        }));
        if (!scope.Cancelled()) {
            process->start();
            launched = true;
        }
        if (process->state() != QProcess::NotRunning) {
            const WorkGuard::InputHeld held;
            limit.start(HelperWaitMs);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // The loop's connections go with it; the process object outlives this call.
        QObject::disconnect(process, nullptr, &loop, nullptr);
    }
    if (!launched || (process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart)) {
        r.startError = launched ? process->errorString() : QStringLiteral("Das Programm wird beendet.");
        process->deleteLater();
        return r;
    }
    if (process->state() == QProcess::Starting) {
        // Cancelled before its start was known: not counted as started.
        r.startError = QStringLiteral("Das Programm wird beendet.");
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        QObject::connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
        return r;
    }
    r.started = true;
    if (process->state() != QProcess::NotRunning) {
        // Still running for the program it started: the process object goes when it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return r;
    }
    r.failed = process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0;
    r.exitCode = process->exitCode();
    process->deleteLater();
    return r;
}

// Opens url through xdg-open and waits for its verdict: it answers only after the program for
// the link or file was found and started. Without xdg-open the desktop services try.
bool OpenThroughDesktop(const QUrl& url) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) return QDesktopServices::openUrl(url);
    // The encoded URL begins with its scheme, so it cannot be taken for an option.
    const HelperResult r = RunHelper(xdgOpen, {QString::fromLatin1(url.toEncoded())});
    return r.started && !r.failed;
}
}  // namespace

bool IsAllowed(const QUrl& url, int allowed) {
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    const int bit = SchemeBit(url.scheme());
    if (bit == 0 || (allowed & bit) == 0) return false;
    if ((bit == Http || bit == Https) && url.host().isEmpty()) return false;
    return true;
}

bool Open(const QString& address, int allowed) {
    return Open(QUrl(address.trimmed(), QUrl::StrictMode), allowed);
}

bool Open(const QUrl& url, int allowed) {
    if (!IsAllowed(url, allowed)) return false;
    if (Hook()) return Hook()(url);
    return OpenThroughDesktop(url);
}

bool OpenLocalFile(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return false;
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (Hook()) return Hook()(url);
    return OpenThroughDesktop(url);
}

OpenHook SetOpenHook(OpenHook hook) {
    OpenHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

bool OpenFolder(const QString& folder, const QString& file) {
    if (folder.isEmpty()) return false;
    const QFileInfo info(folder);
    if (!info.isDir()) return false;
    const QString dir = QDir::cleanPath(info.absoluteFilePath());
    // Only a name inside the folder is selected; a path elsewhere is not followed.
    const QString name = QFileInfo(file).fileName();
    const QString target = name.isEmpty() ? QString() : QDir(dir).filePath(name);
    if (FolderOpener()) return FolderOpener()(dir, target);
    if (target.isEmpty() ? AskFileManager(QStringLiteral("ShowFolders"), dir) : AskFileManager(QStringLiteral("ShowItems"), target))
        return true;
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) return false;
    // An absolute path cannot be taken for an option of xdg-open; its exit status is the answer.
    const HelperResult r = RunHelper(xdgOpen, {dir});
    return r.started && !r.failed;
}

FolderHook SetFolderHook(FolderHook hook) {
    FolderHook old = std::move(FolderOpener());
    FolderOpener() = std::move(hook);
    return old;
}

bool ComposeMail(const QString& to, const QString& subject, const QString& body, QString* error, const QString& attachment) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) return fail(QStringLiteral("Das Programm xdg-email wurde nicht gefunden."));

    QStringList args;
    if (!subject.isEmpty()) args << QStringLiteral("--subject") << subject;
    if (!body.isEmpty()) args << QStringLiteral("--body") << body;
    if (!attachment.isEmpty()) args << QStringLiteral("--attach") << QFileInfo(attachment).absoluteFilePath();
    // A recipient that looks like an option must not be read as one.
    if (!to.isEmpty() && !to.startsWith(QLatin1Char('-'))) args << to;

    const HelperResult r = RunHelper(program, args);
    if (!r.started) return fail(QStringLiteral("xdg-email konnte nicht gestartet werden: ") + r.startError);
    if (!r.failed) return true;
    // xdg-email answers 3 when it finds no program to write the mail with.
    if (r.exitCode == 3)
        return fail(QStringLiteral("Auf diesem System ist kein E-Mail-Programm eingerichtet (xdg-email meldet den Fehler 3)."));
    return fail(QStringLiteral("xdg-email meldet den Fehler %1.").arg(r.exitCode));
}

static QString& Elevator() {
    static QString helper;
    return helper;
}

StartOutcome Start(const QString& program, const QStringList& args, bool elevate) {
    if (program.isEmpty()) return StartOutcome::Failed;
    if (Starter()) return Starter()(program, args, elevate) ? StartOutcome::Started : StartOutcome::Failed;
    const QString path = QFileInfo(program).absoluteFilePath();
    if (elevate) {
        QString helper = Elevator();
        if (helper.isEmpty() && ::geteuid() != 0) helper = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
        if (!helper.isEmpty()) return ElevatedStart::Run(helper, path, args);
    }
    return QProcess::startDetached(path, args) ? StartOutcome::Started : StartOutcome::Failed;
}

bool StartProgram(const QString& program, const QStringList& args, bool elevate) {
    return Start(program, args, elevate) == StartOutcome::Started;
}

QString SetElevationHelper(const QString& path) {
    QString old = Elevator();
    Elevator() = path;
    return old;
}

StartHook SetStartHook(StartHook hook) {
    StartHook old = std::move(Starter());
    Starter() = std::move(hook);
    return old;
}

QString EncodeValue(const QString& value, bool utf8) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = utf8 ? value.toUtf8() : Cp1252::encode(value);
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
            out += QLatin1Char(char(c));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace UrlOpener
