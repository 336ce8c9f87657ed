#include "core/TLApplication.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/base/FixedNumberLocale.h"
#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/UserInput.h"

#include <QEvent>
#include <QMetaEnum>
#include <QPointer>

#include <new>

namespace {

TLError AsTLError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const TLError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return TLError(7, QStringLiteral("Nicht genügend Speicher"));
    } catch (const std::exception& e) {
        return TLError(TLErr::InvalidCall, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return TLError(TLErr::InvalidCall, QStringLiteral("Unbekannter Fehler"));
    }
}

QString EventName(QEvent::Type type) {
    const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return key ? QString::fromLatin1(key) : QString::number(type);
}

}  // namespace

TLApplication::TLApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Qt took the user's locale for the C library: its number form stays "C".
    FixedNumberLocale::ForTheProcess();
    // Errors caught where Qt calls our code arrive here from a queued call.
    QtEdge::SetReporter(&TLApplication::ReportEscaped);
}

void TLApplication::ReportEscaped(std::exception_ptr error, const QString& modul, const QString& prozedur) {
    const TLError e = AsTLError(error);
    Fehlerwacht& fw = Fehlerwacht::Instance();
    if (e.Number == TLErr::PassToCaller) {
        fw.CallStack(QStringLiteral("ERROR 1 (") + e.Description + QStringLiteral(") Mod: ") + modul +
                     QStringLiteral(" Proc: ") + prozedur);
        return;
    }
    // Whatever the failing handler left pending is replaced by the error that escaped it.
    const ErrObject before = Err();
    Err().Set(e, 0);
    long choice = ecExit;
    try {
        choice = fw.OnError(modul, prozedur, cbExit | cbEnd);
    } catch (...) {
        // The reporter answers every error itself; nothing may leave the outermost level.
    }
    Err() = before;
    if (choice == ecEnd) EndProgram();
}

bool TLApplication::notify(QObject* receiver, QEvent* event) {
    // The handler may delete the receiver: its names are read only while it lives.
    const QPointer<QObject> guard(receiver);
    // Requests that destroy or end wait until the outermost handler has returned.
    const WorkGuard::Dispatch dispatch(event->type() == QEvent::Close);
    // The user's input held back during a run is dropped at its end, never delivered late.
    if (WorkGuard::DroppingHeldInput() && IsUserInput(event->type())) return true;
    if (IsUserAction(event->type())) QtEdge::UserActed();
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const QString modul = guard ? QString::fromLatin1(guard->metaObject()->className()) : QStringLiteral("TLApplication");
        QString prozedur = EventName(event->type());
        if (guard && !guard->objectName().isEmpty()) prozedur = guard->objectName() + QLatin1Char('_') + prozedur;
        ReportEscaped(error, modul, prozedur);
        return true;
    }
}
