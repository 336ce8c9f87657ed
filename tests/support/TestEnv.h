#pragma once
// Shared test support. Every test runs with its own temporary HOME and XDG folders, a fresh
// registry and start-up module, and the scripted dialog driver; a dialog that found no scripted
// answer fails the test.
#include "platform/ScriptedDialogDriver.h"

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
// The built program.
QString BinaryPath();
}  // namespace TestEnv
