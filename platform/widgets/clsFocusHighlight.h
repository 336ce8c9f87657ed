#pragma once
// Marks the control that has the focus on a page with a coloured frame drawn around it.
// FocusInit binds the highlighter to a window and the panel that holds the page's controls;
// FocusOn moves the frame to a control (a group frame for option groups); FocusReset removes
// it before the page is rebuilt. The frame follows the control when it moves, changes its size
// or hides; a control outside the panel is not framed.
#include <QPointer>

class QColor;
class QFrame;
class QPalette;
class QWidget;

class clsFocusHighlight {
public:
    clsFocusHighlight();
    ~clsFocusHighlight();
    clsFocusHighlight(const clsFocusHighlight&) = delete;
    clsFocusHighlight& operator=(const clsFocusHighlight&) = delete;

    // window: the form; container: the visible panel; controls: the panel that holds the
    // controls (may be the container itself); width/height in twips of the controls' area;
    // style: 0 frame; thickness in pixels; colour: 0 = the system's highlight colour.
    // result is 0 on success.
    void FocusInit(QWidget* window, QWidget* container, QWidget* controls, long width, long height,
                   long style, long thickness, long colour, long& result);
    // Frames the control; reserved is passed zero-initialised and ignored.
    void FocusOn(QWidget* control, long& reserved);
    void FocusOn(QWidget* control) { long r = 0; FocusOn(control, r); }
    void FocusReset();

    // The control framed now (nullptr when none).
    QWidget* Current() const;
    // The frame widget (a child of the controls' panel; nullptr before the first FocusOn).
    QFrame* Frame() const;
    // The frame's colour for a colour argument (0x00BBGGRR; 0 = the palette's highlight).
    static QColor FrameColour(long colour, const QPalette& palette);

private:
    class Tracker;
    void Place();
    void Style();
    void Untrack();
    struct Impl;
    Impl* d;
};
