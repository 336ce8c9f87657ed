// Context help: the online help address from the settings file, opened in the browser.
#include "core/TLStart.h"
#include "platform/widgets/UrlOpener.h"

#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>
#include <QWidget>

namespace TLStart {

QString HelpURL;

namespace {

// A number property of a widget (the help context a window or control carries); 0 when none.
long HelpContextOf(const QWidget* w) {
    if (!w) return 0;
    bool ok = false;
    const long n = w->property("HelpContextID").toLongLong(&ok);
    return ok ? n : 0;
}

// The window the help is for: the active MDI child when there is one, else the active window.
QWidget* HelpWindow() {
    QWidget* active = QApplication::activeWindow();
    if (!active) return nullptr;
    if (auto* mdi = active->findChild<QMdiArea*>()) {
        if (QMdiSubWindow* sub = mdi->activeSubWindow()) {
            if (sub->widget()) return sub->widget();
        }
    }
    return active;
}

int LoadedWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) ++n;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<QMdiSubWindow*>(w) && w->isVisible()) ++n;
    return n;
}

}  // namespace

QString UrlEncode(const QString& text, bool utf8) {
    if (text.isEmpty()) return QString();
    QString s = text;
    s.replace(QLatin1String("/"), QLatin1String("%2F"));
    s.replace(QLatin1String("&"), QLatin1String("%26"));
    s.replace(QLatin1String(" "), QLatin1String("%20"));
    if (!utf8) return s;
    // Every byte of the UTF-8 form outside the unreserved characters, except the "%" of the
    // escapes made above.
    QString out;
    for (const char ch : s.toUtf8()) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
            c == '~' || c == '%')
            out += QLatin1Char(char(c));
        else
            out += QLatin1Char('%') + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return out;
}

void ShowHelp(long helpContextID, const QString& helpFile) {
    // 1. The address template, with %1 to %3 filled once.
    if (HelpURL.isEmpty()) {
        HelpURL = GetIniSetting(QStringLiteral("URL"), QStringLiteral("HELPURL"));
        if (!HelpURL.isEmpty()) {
            QString kunde;
            if (AppObj) {
                try {
                    kunde = AppObj->KundenIdentifikation().value_or(QString());
                } catch (...) {
                    kunde.clear();
                }
            }
            HelpURL = Common().FillPlaceholder(HelpURL, 1, QStringLiteral("DEDovuz"));
            HelpURL = Common().FillPlaceholder(HelpURL, 2, VersionText(0));
            HelpURL = Common().FillPlaceholder(HelpURL, 3, kunde);
        }
    }

    // 3. The context.
    long context = 0;
    QString windowName;
    if (helpContextID > 0) {
        context = helpContextID;
    } else if (helpContextID == 0 && LoadedWindows() > 1) {
        if (QWidget* w = HelpWindow()) {
            context = HelpContextOf(w);
            windowName = w->objectName();
            const QString registryName = w->property("RegistryName").toString();
            if (!registryName.isEmpty()) windowName += QLatin1Char('(') + registryName + QLatin1Char(')');
            if (QWidget* control = QApplication::focusWidget()) {
                long c = HelpContextOf(control);
                if (c == 0) c = HelpContextOf(control->parentWidget());
                if (c != 0) context = c;
            }
        }
    }

    const QString title = Common().StripAccel(Common().RtmText(8));
    if (!HelpURL.isEmpty()) {
        // 4. Online help.
        QString address = Common().FillPlaceholderNum(HelpURL, 4, context);
        address = Common().FillPlaceholder(address, 5, UrlEncode(windowName, false));
        bool opened = false;
        try {
            opened = UrlOpener::Open(address, UrlOpener::Http | UrlOpener::Https);
        } catch (...) {
            opened = false;
        }
        if (!opened)
            Common().MsgBox(QStringLiteral("Fehler beim Aufruf der Onlinehilfe zu Thema Nr. ") + QString::number(context) + Env().HelpSep() +
                                QStringLiteral("URL: ") + address,
                            MB::Critical, title);
        return;
    }
    // 5. The program brings no help files and this system has no viewer for them: without an
    // address there is no help, and the user learns where the address goes.
    Common().MsgBox(QStringLiteral("Es ist keine Adresse für die Hilfe eingestellt.\rTragen Sie sie in der Datei "
                                   "tlsettings.ini im Abschnitt [URL] unter HELPURL ein."),
                    MB::Information, title);
}

}  // namespace TLStart
