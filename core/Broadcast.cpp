/*
 * Passes short messages between programs as signals on the D-Bus session bus and acts on those
 * that arrive. BroadcastMessage composes the text, records it in the registry and hands it to
 * Send. In the other direction, a receiver object that exists from StartListening to StopListening
 * passes each signal to Deliver, which either brings the main window forward or calls the
 * application object. The window has to be registered with SetMainWindow first, otherwise code 3
 * has no effect.
 */
#include "core/Broadcast.h"

#include "core/TLStart.h"
#include "platform/base/Registry.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>
#include <QWidget>

namespace {

class Receiver : public QObject {
    Q_OBJECT
public Q_SLOTS:
    // The parameters are int because QtDBus matches the slot's signature against the types that
    // Send puts into the message.
    void Received(int code, int lParam, const QString& text) { Broadcast::Deliver(code, lParam, text); }
};

Receiver*& TheReceiver() {
    static Receiver* r = nullptr;
    return r;
}

// A QPointer turns null when the widget is destroyed, so Deliver finds no window instead of a
// dangling pointer.
QPointer<QWidget>& MainWindow() {
    static QPointer<QWidget> w;
    return w;
}

}  // namespace

namespace Broadcast {

bool Send(long code, long lParam, const QString& text) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage msg = QDBusMessage::createSignal(QString::fromLatin1(ObjectPath), QString::fromLatin1(Interface),
                                                  QString::fromLatin1(SignalName));
    // D-Bus has no counterpart to C++ long, so both numbers travel as 32-bit integers.
    msg << int(code) << int(lParam) << text;
    return bus.send(msg);
}

bool StartListening() {
    if (TheReceiver()) return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    auto* r = new Receiver;
    // The empty service name accepts the signal from any sender, this process included. The
    // receiver is stored only after the connection succeeded, so Listening() never reports a
    // failed attempt.
    if (!bus.connect(QString(), QString::fromLatin1(ObjectPath), QString::fromLatin1(Interface),
                     QString::fromLatin1(SignalName), r, SLOT(Received(int, int, QString)))) {
        delete r;
        return false;
    }
    TheReceiver() = r;
    return true;
}

void StopListening() {
    Receiver* r = TheReceiver();
    if (!r) return;
    QDBusConnection::sessionBus().disconnect(QString(), QString::fromLatin1(ObjectPath), QString::fromLatin1(Interface),
                                             QString::fromLatin1(SignalName), r, SLOT(Received(int, int, QString)));
    delete r;
    TheReceiver() = nullptr;
}

bool Listening() { return TheReceiver() != nullptr; }

void SetMainWindow(QWidget* mainWindow) { MainWindow() = mainWindow; }

void Deliver(long code, long lParam, const QString& text) {
    if (code == 3) {
        // The whole text must match: "DEDovuz" with a further text behind it leaves the window
        // alone.
        if (text != QLatin1String("DEDovuz")) return;
        QWidget* w = MainWindow();
        if (!w) return;
        if (w->isMinimized()) {
            // The state before minimising: 2 maximised, otherwise normal.
            if (TLStart::LastMainState == 2)
                w->showMaximized();
            else
                w->showNormal();
        }
        w->raise();
        w->activateWindow();
        Common().SafeSetFocus(w);
        return;
    }
    if (!TLStart::AppObj) return;
    // An exception must not escape here, because the caller is a slot run from Qt's event loop.
    try {
        TLStart::AppObj->TLEvent(code, lParam, text);
    } catch (...) {
    }
}

}  // namespace Broadcast

namespace TLStart {

void BroadcastMessage(long wParam, long lParam, const QString& text) {
    // Without a text the value stays the bare name, the form that Deliver requires for code 3.
    QString value = QStringLiteral("DEDovuz");
    if (!text.isEmpty()) value += Env().ListSep() + text;
    (void)Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("WM_Talvenor"), value);
    Broadcast::Send(wParam, lParam, value);
}

}  // namespace TLStart

#include "Broadcast.moc"
