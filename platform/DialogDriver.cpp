/*
 * Holds the one dialog driver of the process, creating the Qt driver on first use, and derives a
 * message box's answers from its flags.
 */
#include "platform/DialogDriver.h"

#include "platform/QtDialogDriver.h"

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
// Prefers Cancel, then No, then Abort: Yes/No gives IdNo, a lone OK gives IdOK.
int ClosedAnswer(int flags) {
    const QList<int> a = Answers(flags);
    for (int choice : {IdCancel, IdNo, IdAbort})
        if (a.contains(choice)) return choice;
    return a.front();
}
}  // namespace MB

namespace {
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

// Passing null makes the next Dialogs() call create a Qt driver again.
std::unique_ptr<DialogDriver> SetDialogDriver(std::unique_ptr<DialogDriver> driver) {
    auto old = std::move(Current());
    Current() = std::move(driver);
    return old;
}
