#pragma once
// The visible page area of the wizard: it shows the element panel and scrolls it when the page's
// elements do not fit. It draws nothing of its own, takes no focus and leaves the keys to the
// window, so a page that fits looks and behaves as a plain panel.
#include <QScrollArea>

class PageScrollArea : public QScrollArea {
public:
    explicit PageScrollArea(QWidget* parent = nullptr);
    // The width of a scroll bar beside the panel, in pixels.
    int BarExtent() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
