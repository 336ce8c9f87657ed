#pragma once
// The one list of what counts as the user's input: what a run's pass keeps from other windows,
// what the waiting notice keeps from the windows behind it, and what a run's end drops.
#include <QEvent>

// The event comes from the user's hands: keys and the text an input method commits, the mouse
// and its moves, the wheel, touch, a tablet, a drag over or onto a window, and the shortcuts the
// keys make. Not the widgets' questions to the input method, nor hover, focus or window state.
bool IsUserInput(QEvent::Type type);
