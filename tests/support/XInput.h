#pragma once
// The user's mouse through the window system: presses sent to a test's X server through its
// XTEST extension, so that they reach the program as a real user's do (queued by the server,
// held back or delivered by the program's own event loop).
#include <QString>

namespace XInput {

// Moves the pointer to (x, y) of the display's screen and clicks the left button twice in quick
// succession (a double click). False when the X libraries or the extension are not there.
bool DoubleClick(const QString& display, int x, int y);

// Moves the pointer to (x, y) and clicks the left button once. False as DoubleClick.
bool Click(const QString& display, int x, int y);

// Presses and lets go the key of the X key symbol keysym (0xff1b: Escape). False as DoubleClick.
bool Key(const QString& display, unsigned long keysym);

// Presses the key of keysym with the key of modifier held (0xffe9: Alt), as Alt+A is typed.
bool KeyWith(const QString& display, unsigned long modifier, unsigned long keysym);

// The left button held down from Press on, the pointer moved with it (a drag), until the object
// ends: then the button is let go.
class HeldButton {
public:
    explicit HeldButton(const QString& display);
    ~HeldButton();
    HeldButton(const HeldButton&) = delete;
    HeldButton& operator=(const HeldButton&) = delete;

    // False when the X libraries or the extension are not there.
    bool Press(int x, int y);
    // Moves the pointer in small steps to (x, y), as a hand does.
    void MoveTo(int x, int y);
    // True when some window owns the drag-and-drop selection (a drag is under way).
    bool DragUnderWay() const;

private:
    void* m_dpy = nullptr;
    bool m_pressed = false;
    int m_x = 0;
    int m_y = 0;
};

}  // namespace XInput
