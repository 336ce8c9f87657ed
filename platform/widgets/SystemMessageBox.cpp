/*
 * Fills a message box request marked as system, with the DontShowAgain bit masked out of the
 * flags, and returns the dialog driver's answer.
 */
#include "platform/widgets/SystemMessageBox.h"

#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"

namespace WinApi {
int SystemMessageBox(const QString& prompt, int flags, const QString& title) {
    MessageBoxRequest r;
    r.prompt = prompt;
    r.flags = flags & ~MB::DontShowAgain;
    r.title = title.isEmpty() ? Env().ProgramName() : title;
    r.system = true;
    return Dialogs().MessageBox(r);
}
}  // namespace WinApi
