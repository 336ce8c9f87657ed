/*
 * Fills a message box request marked as a system one and returns the dialog driver's answer.
 */
#include "platform/winapi/SystemMessageBox.h"

#include "platform/DialogDriver.h"
#include "platform/tlrtm/clsEnvironment.h"

namespace WinApi {
int SystemMessageBox(const QString& prompt, int flags, const QString& title) {
    MessageBoxRequest r;
    r.prompt = prompt;
    // Only this bit is cleared; the caller's other flags pass through.
    r.flags = flags & ~MB::DontShowAgain;
    r.title = title.isEmpty() ? Env().ProgramName() : title;
    r.system = true;
    return Dialogs().MessageBox(r);
}
}  // namespace WinApi
