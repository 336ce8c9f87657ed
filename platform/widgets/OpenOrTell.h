#pragma once
// Opening a link for the user: the one place that tells the user when the desktop could not open
// an allowed address. Addresses the opener refuses are the caller's to explain.
#include <QString>

class QUrl;

namespace UrlOpener {

// Which message box tells: the runtime's, or the system's (start-up checks, error reporter).
enum class Box { Runtime, System };

// Opens address through Open with the schemes allowed; when it is allowed but the desktop could
// not open it, says so in a message box ("Das E-Mail-Programm konnte nicht geöffnet werden." for
// a mail address, else "Die Adresse "…" konnte nicht geöffnet werden."), titled title (empty:
// the program's title). True when the address was opened.
bool OpenOrTell(const QString& address, int allowed, Box box = Box::Runtime, const QString& title = QString());
bool OpenOrTell(const QUrl& url, int allowed, Box box = Box::Runtime, const QString& title = QString());

}  // namespace UrlOpener
