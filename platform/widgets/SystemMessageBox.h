#pragma once
// The system's own message box, which the start-up checks and the error reporter use instead
// of the runtime's. Goes through the dialog driver like every modal dialog.
#include <QString>

namespace WinApi {
// flags and answers as in MB (DialogDriver.h). An empty title gives the program's title.
int SystemMessageBox(const QString& prompt, int flags, const QString& title = QString());
}
