#pragma once
// A push button whose caption wraps at blanks onto further lines, centred in the button, as the
// system's command buttons show a caption that is wider than the button. The caption stays the
// button's text (with its "&" access key); only the drawing differs from QPushButton.
#include <QPushButton>

class WordWrapButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
