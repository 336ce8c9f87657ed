/*
 * Opens an address and reports a failure by the desktop in a message box. The text overload only
 * parses and passes on; the URL overload tries, then tells.
 */
#include "platform/widgets/OpenOrTell.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/SystemMessageBox.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsCommon.h"

#include <QUrl>

namespace UrlOpener {

bool OpenOrTell(const QString& address, int allowed, Box box, const QString& title) {
    // Strict parsing leaves a malformed address as an invalid QUrl instead of repairing it.
    return OpenOrTell(QUrl(address.trimmed(), QUrl::StrictMode), allowed, box, title);
}

bool OpenOrTell(const QUrl& url, int allowed, Box box, const QString& title) {
    if (Open(url, allowed)) return true;
    // Asked only after a failed Open, to tell a refused address, which returns silently, from one
    // the desktop could not handle.
    if (!IsAllowed(url, allowed)) return false;
    const QString address = url.toString();
    const QString text = url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("Das E-Mail-Programm konnte nicht geöffnet werden.")
                             : QStringLiteral("Die Adresse \"%1\" konnte nicht geöffnet werden.").arg(address);
    // MB::OK is 0, so both boxes get the flags value 48.
    if (box == Box::System) WinApi::SystemMessageBox(text, MB::Exclamation | MB::OK, title);
    else Common().MsgBox(text, MB::Exclamation, title);
    return false;
}

}  // namespace UrlOpener
