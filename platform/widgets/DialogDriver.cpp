#include "platform/widgets/DialogDriver.h"

#include "platform/base/Hinweis.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/QtDialogDriver.h"
#include "platform/widgets/RunPulse.h"

#include <QDrag>

namespace MB {
QList<int> Answers(int flags) {
    switch (flags & ButtonMask) {
    case OKCancel: return {IdOK, IdCancel};
    case AbortRetryIgnore: return {IdAbort, IdRetry, IdIgnore};
    case YesNoCancel: return {IdYes, IdNo, IdCancel};
    case YesNo: return {IdYes, IdNo};
    case RetryCancel: return {IdRetry, IdCancel};
    default: return {IdOK};
    }
}
int ClosedAnswer(int flags) {
    const QList<int> a = Answers(flags);
    for (int choice : {IdCancel, IdNo, IdAbort})
        if (a.contains(choice)) return choice;
    return a.front();
}
}  // namespace MB

namespace {
// What the layers below the widgets leave to them: warnings shown as message boxes, and the
// sweep of Qt's own loops while the program's end waits. Installed with the first use of this
// file, which every program with windows has.
const bool g_untenEingesetzt = [] {
    Hinweis::SetAnzeige([](const QString& titel, const QString& text) {
        MessageBoxRequest r;
        r.prompt = text;
        r.flags = MB::Exclamation;
        r.title = titel;
        Dialogs().MessageBox(r);
    });
    WorkGuard::SetLoopSweep([](const char* shownAtEnd) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QDrag::cancel();
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !modal->property(shownAtEnd).toBool()) {
            // Through QDialog's own done(): a dialog's reject() may refuse.
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->QDialog::done(QDialog::Rejected);
            else modal->close();
        }
    });
    WorkGuard::SetEventPass([] { RunPulse::MitEingabe(); });
    return true;
}();

std::unique_ptr<DialogDriver>& Current() {
    static std::unique_ptr<DialogDriver> driver;
    return driver;
}
}  // namespace

DialogDriver& Dialogs() {
    auto& d = Current();
    if (!d) d = std::make_unique<QtDialogDriver>();
    return *d;
}

std::unique_ptr<DialogDriver> SetDialogDriver(std::unique_ptr<DialogDriver> driver) {
    auto old = std::move(Current());
    Current() = std::move(driver);
    return old;
}
