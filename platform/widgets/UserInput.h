#pragma once
// The one list of what counts as the user's input: what a run's pass keeps from other windows,
// what the waiting notice keeps from the windows behind it, and what a run's end drops; and of
// the part of it that counts as the user acting.
#include <QEvent>

// The event comes from the user's hands: keys and the text an input method commits, the mouse
// and its moves, the wheel, touch, a tablet, a drag over or onto a window, and the shortcuts the
// keys make. Not the widgets' questions to the input method, nor hover, focus or window state.
bool IsUserInput(QEvent::Type type);

// The user acted: a key or mouse button pressed, a double click, the wheel turned. A part of
// IsUserInput: the error reporter shows the same error again only after such an act, and the
// pointer's moves and the releases must not count as one (a mouse moved over a window whose
// repaint fails would bring the same error back again and again).
bool IsUserAction(QEvent::Type type);
