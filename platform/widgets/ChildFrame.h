#pragma once
// The frame of a window in the main window's MDI area. The window keeps at least the size its
// content needs; where the frame is smaller (a small main window, a large font), scroll bars
// inside the frame move the window and only the part inside the frame shows, so every control
// stays reachable and none is squeezed onto another. A window that fits its frame fills it, as
// in a plain sub-window.
//
// What a window needs is its minimum size, its layout's minimum (minimumSizeHint) or the size
// set with SetLeastSize, whichever is largest; a window that lays its controls out by hand
// answers minimumSizeHint and calls updateGeometry when that changes.
//
// When the frame hides or closes while in front, the window that was in front before it came
// forward (the last one activated before it) comes to the front again: Qt would give the front to
// the next window in its own order, and the window the user worked in would look closed.
#include <QMdiSubWindow>

class QScrollBar;

class ChildFrame : public QMdiSubWindow {
public:
    explicit ChildFrame(QWidget* parent = nullptr);
    ~ChildFrame() override;

    // The frame of w (w's parent) when it has one of this kind.
    static ChildFrame* Of(const QWidget* w);

    // The least size of the window in the frame (see above).
    QSize ContentNeed() const;
    void SetLeastSize(const QSize& size);
    // The frame's size that shows the whole window without scrolling.
    QSize FrameNeed() const;
    // What the frame adds around its window: title bar and borders.
    QSize Allowance() const;

    // The part of the frame that shows the window, in the frame's coordinates.
    QRect Viewport() const { return m_view; }
    QScrollBar* HorizontalBar() const { return m_h; }
    QScrollBar* VerticalBar() const { return m_v; }
    // Scrolls so that w, a control of the window, shows (its top left where it does not fit).
    void EnsureVisible(const QWidget* w);

    void setVisible(bool visible) override;

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    friend class ChildFrameLayout;
    void Place(const QRect& inner);
    void Replace();

    QScrollBar* m_h;
    QScrollBar* m_v;
    QSize m_least;
    QRect m_view;
    bool m_masked = false;
    bool m_placing = false;
};
