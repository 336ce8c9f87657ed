#pragma once
// Shared test support. Every test runs with its own temporary HOME and XDG folders, a fresh
// registry and start-up module, and the scripted dialog driver; a dialog that found no scripted
// answer fails the test.
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"

#include <QString>

namespace TestEnv {
// The scripted dialog driver of the running test.
ScriptedDialogDriver& Dialogs();
// The temporary home folder of the running test.
QString Home();
// A folder of the running test's home (created).
QString Folder(const QString& name);
// The fixtures folder tests/fixtures.
QString Fixture(const QString& relative);
// The lines of the log book without their date and time ("Programmstart: …").
QStringList LogEvents();
// The built program.
QString BinaryPath();

// Child processes: a test starts its own test binary again with StartChild(name, args); the
// binary then runs the child function registered under name (instead of the tests) and exits
// with its result. Register with a static TestEnv::Child object in the test file.
using ChildFunction = int (*)(const QStringList& args);
struct Child {
    Child(const char* name, ChildFunction fn);
};
// Program and arguments that run child name: for QProcess.
QString SelfPath();
// QT_QPA_PLATFORM's value for an offscreen screen of a common desktop (1280x1024), its
// description written into `folder`; plain "offscreen" where it cannot be written.
QString OffscreenDesktop(const QString& folder);
// The scanner library's test device can leave a C library lock held by a reader thread it
// cancelled, so that the exit handlers of a process that scanned never return: such a test
// asks for its process to end at once after its result is written.
bool& EndWithoutExitHandlers();
QStringList ChildArguments(const QString& name, const QStringList& args);
}  // namespace TestEnv
