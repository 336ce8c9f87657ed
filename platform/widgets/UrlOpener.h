#pragma once
// The program's one way to open links and to start the mail program. Every answer is to be
// read: a link the user asked for and the desktop did not open is told (OpenOrTell). Only the schemes a caller
// allows open (http, https and mailto by default; tel only where a caller asks for it). Links
// open through the desktop's URL handler behind a replaceable hook, so that tests can record
// them instead; mails are composed by xdg-email, started as an argument vector without a shell.
#include <QString>
#include <QUrl>

#include <functional>

namespace UrlOpener {

enum Scheme : int { Http = 1, Https = 2, Mailto = 4, Tel = 8 };
constexpr int WebOnly = Http | Https;
constexpr int DefaultSchemes = Http | Https | Mailto;

// True when url is valid and its scheme is one of allowed (Scheme bits).
[[nodiscard]] bool IsAllowed(const QUrl& url, int allowed = DefaultSchemes);

// Opens address (a full URL with its scheme) when its scheme is allowed. False when the address
// is refused or the desktop could not open it: xdg-open's exit status is awaited (a few seconds
// at most; one still running then has started its program).
[[nodiscard]] bool Open(const QString& address, int allowed = DefaultSchemes);
[[nodiscard]] bool Open(const QUrl& url, int allowed = DefaultSchemes);

// Opens a local file in the desktop's program for its type (a file URL through the same hook as
// links). Only an existing regular file opens; false otherwise or when the desktop refused it.
[[nodiscard]] bool OpenLocalFile(const QString& path);

// The function that really opens an allowed URL (default: QDesktopServices::openUrl). Returns
// the previous one; an empty function restores the default.
using OpenHook = std::function<bool(const QUrl&)>;
OpenHook SetOpenHook(OpenHook hook);

// Shows folder in the desktop's file manager with file (a name in that folder) selected: through
// the file manager's D-Bus interface (org.freedesktop.FileManager1.ShowItems) when one answers
// on the session bus, else through xdg-open with the folder as its one argument (no shell).
// Without a file the folder itself is shown. False when the folder does not exist or nothing
// could be started.
[[nodiscard]] bool OpenFolder(const QString& folder, const QString& file = QString());
// The function that really shows a folder (default: the D-Bus call, then xdg-open). Returns the
// previous one; an empty function restores the default.
using FolderHook = std::function<bool(const QString& folder, const QString& file)>;
FolderHook SetFolderHook(FolderHook hook);

// Opens a new mail to `to` with subject and body in the user's mail program through xdg-email,
// which encodes the values itself; attachment, when given, is a file attached to it. False (and
// a reason in error) when xdg-email is missing, cannot start or reports a failure.
[[nodiscard]] bool ComposeMail(const QString& to, const QString& subject, const QString& body, QString* error = nullptr,
                 const QString& attachment = QString());

// Starts program (a full path) with args as an argument vector, never through a shell.
// elevate: as root the program starts directly; otherwise through the elevation helper (pkexec)
// when there is one, else directly. Through the helper the call waits, the event loop turning
// without user input, until the helper either gave way to the program (the password was
// accepted) or ended without it (dismissed or refused). The program is not ended with ours.
enum class StartOutcome { Started, Refused, Failed };
[[nodiscard]] StartOutcome Start(const QString& program, const QStringList& args = {}, bool elevate = false);
// True when Start answers Started.
[[nodiscard]] bool StartProgram(const QString& program, const QStringList& args = {}, bool elevate = false);
// The function that really starts a program (default: the rule above). True counts as started,
// false as failed. Returns the previous one; an empty function restores the default.
using StartHook = std::function<bool(const QString& program, const QStringList& args, bool elevate)>;
StartHook SetStartHook(StartHook hook);
// The program that asks for the password of an elevated start: pkexec from the PATH, and none
// while this program runs as root. A path set here is used whoever runs the program (tests).
// Returns the previous setting; an empty path restores the default.
QString SetElevationHelper(const QString& path);

// A value for the path or query of an address: every byte outside A-Z, a-z, 0-9, "-", ".", "_"
// and "~" becomes "%" and two upper-case hex digits ("%" itself too). The bytes are the UTF-8
// form of value with utf8, else its Windows-1252 form (a character outside it becomes "?").
QString EncodeValue(const QString& value, bool utf8);

}  // namespace UrlOpener
