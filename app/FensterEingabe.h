#pragma once
// Input delivered as the window system delivers a user's: mouse and key events handed to the
// top-level window's window-system window, so that Qt's modality, the application object, the
// event filters and the focus decide where they go, as for real presses and keys.
#include <QPoint>
#include <Qt>
#include <QString>

#include <functional>

class QWidget;

namespace FensterEingabe {

// What became of one delivery: arrived when the event reached the control it was aimed at;
// otherwise why not (in the test mode's log).
struct Ergebnis {
    bool angekommen = false;
    QString grund;
};

// Why a press at the point at of w cannot reach it now, empty when it can: w hidden or disabled,
// without a window of its own on screen, or covered there by another control.
QString Hindernis(const QWidget* w, QPoint at);

// Moves the pointer to at (w's coordinates; where a hand presses w when null: its middle, a
// check box's or option's mark) and clicks the left button.
// angekommen once the press reached w or its control under the pointer; arrived runs at that
// moment, before the control handles it, and betweenPressAndRelease just before the release.
Ergebnis Klick(QWidget* w, QPoint at, const std::function<void()>& arrived, const std::function<void()>& betweenPressAndRelease = {});
// The same with another button and with keys held (Ctrl and the right button, say).
Ergebnis Druck(QWidget* w, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const std::function<void()>& arrived,
               const std::function<void()>& betweenPressAndRelease = {});

// Presses and lets go key (with text and modifiers) in the window of fokus, whose focus widget
// fokus is. angekommen once the key (or its shortcut check) reached fokus; arrived runs then.
Ergebnis Taste(QWidget* fokus, int key, Qt::KeyboardModifiers modifiers, const QString& text, const std::function<void()>& arrived = {});

// Why input for w does not arrive although it was delivered: the modal window that blocks it, or
// a filter that took it.
QString NichtAngekommen(const QWidget* w);

}  // namespace FensterEingabe
