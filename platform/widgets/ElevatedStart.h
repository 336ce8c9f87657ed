#pragma once
// A program started through the helper that asks for the administrator's password (pkexec). The
// helper is our own child, so that it can ask on our behalf and we learn how it ended: it marks
// every inherited descriptor close-on-exec just before it becomes the program, so a pipe whose
// writing end it holds reports the moment the password was accepted. A helper that ends without
// that, with 126 (dismissed) or 127 (not authorised, or its own failure), started nothing.
#include "platform/widgets/UrlOpener.h"

#include <QString>
#include <QStringList>

namespace ElevatedStart {
// Runs helper with program and args as its arguments and waits, the event loop turning without
// user input, for the helper's verdict. Refused when the helper ended with 126 or 127, the wait
// was cancelled for the program's end, or the prompt stayed unanswered past the limit (the
// helper is then ended); Failed when the helper could not be started.
UrlOpener::StartOutcome Run(const QString& helper, const QString& program, const QStringList& args);
// The limit for an unanswered prompt (three minutes). Returns the previous one (tests).
int SetPromptLimitMs(int ms);
}  // namespace ElevatedStart
