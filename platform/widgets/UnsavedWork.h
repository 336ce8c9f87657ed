#pragma once
// The windows that may hold work the user typed and has not stored (a record mask's entries, an
// unprinted letter). The program's end asks each of them, before its own question, whether the
// work is to be stored, dropped, or the end cancelled.
#include <QObject>

#include <functional>

namespace UnsavedWork {

// ask runs when the program is to end: it asks the window's question when the window holds such
// work, stores it when the user wants that, and answers false when the end is to be cancelled
// (the user's cancel, or a store that failed). The entry goes with window.
void Register(QObject* window, std::function<bool()> ask);

// Asks every registered window in the order they were opened; false as soon as one cancels, and
// the windows not yet asked stay as they are.
bool AskAll();

}  // namespace UnsavedWork
