#pragma once
// Marks the control that has the focus on a page with a coloured frame drawn around it.
// FocusInit binds the highlighter to a window and the panel that holds the page's controls;
// FocusOn moves the frame to a control (a group frame for option groups); FocusReset removes
// it before the page is rebuilt.
#include <QPointer>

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

private:
    struct Impl;
    Impl* d;
};
