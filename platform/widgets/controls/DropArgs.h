#pragma once
// The arguments of the controls' drag events as their handlers see them: Effect 0 none, 1 copy,
// 2 move, 4 link; Button 1 left, 2 right, 4 middle. The Shift argument is VirtualKeys::ShiftState.
#include <Qt>

class QDropEvent;

namespace DropArgs {
int Effect(Qt::DropAction action);
// The drop action an Effect asks for (move before copy before link); IgnoreAction for 0.
Qt::DropAction Action(int effect);
int Buttons(Qt::MouseButtons buttons);
// Answers a drag or drop with the Effect its handler left: refused for 0, else accepted with it.
void Answer(QDropEvent& event, int effect);
}  // namespace DropArgs
