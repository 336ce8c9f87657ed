#pragma once
// The program's one way to open links and to start the mail program. Only the schemes a caller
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
bool IsAllowed(const QUrl& url, int allowed = DefaultSchemes);

// Opens address (a full URL with its scheme) when its scheme is allowed. False when the address
// is refused or the desktop could not open it.
bool Open(const QString& address, int allowed = DefaultSchemes);
bool Open(const QUrl& url, int allowed = DefaultSchemes);

// The function that really opens an allowed URL (default: QDesktopServices::openUrl). Returns
// the previous one; an empty function restores the default.
using OpenHook = std::function<bool(const QUrl&)>;
OpenHook SetOpenHook(OpenHook hook);

// Opens a new mail to `to` with subject and body in the user's mail program through xdg-email,
// which encodes the values itself. False (and a reason in error) when xdg-email is missing,
// cannot start or reports a failure.
bool ComposeMail(const QString& to, const QString& subject, const QString& body, QString* error = nullptr);

}  // namespace UrlOpener
