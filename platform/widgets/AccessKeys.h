#pragma once
// The keyboard rule of the MDI main window: the window in front owns its keys.
//
// - Alt+letter: when the active MDI child has a control with that access key (a button, or a
//   label with a buddy), that control gets it and the main menu bar does not; the menu bar gets
//   Alt+letter only where the child has none. Of several controls with one key, the first in
//   reading order (top to bottom, left to right) after the focused one is taken, so that
//   pressing the key again reaches the next. A button is pressed, a label's buddy takes the
//   focus.
// - Return or Enter on a focused push button of an MDI child presses it, as in a dialog.
// - Escape that closes a menu of the menu bar also leaves the menu bar, so that the keys go back
//   to the window in front.
//
// - One access key per window: no two controls of one window (a top-level window or an MDI
//   child) share one. Where captions collide, the window's push buttons keep their key before
//   its other controls (labels of fields, check boxes, option buttons); among push buttons the
//   one the window made first, among the others the first in reading order. A control that
//   loses its key is given the next letter of its caption that no control of the window has
//   (after its former key, then from the caption's start), or none when every one is taken;
//   its caption shows the new key. This holds for every window: it is applied when a window
//   or a control in it is shown, and again for the window an Alt+letter is pressed in.
//
// Dialogs and other top-level windows keep their own shortcut context: their keys are made one
// per control as above, and Qt delivers them.
//
// VELINOR_TEST_ACCESSKEYS=<file>: each window's captions with access keys are appended to
// <file> whenever they are made one per control and differ from what was written for it, one
// line "window|caption|caption|..." (a "|" in a caption written as "/").
#include <QList>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QMdiArea;
class QMenuBar;
class QWidget;

class AccessKeys : public QObject {
    Q_OBJECT
public:
    // Watches the keys of the application for the main window main with its MDI area and menu
    // bar; lives as long as main.
    static AccessKeys* Install(QWidget* main, QMdiArea* area, QMenuBar* bar);

    // The control of root that access key key (a Qt key code, e.g. Qt::Key_S) reaches, counting
    // from after the control after; null when none has it.
    static QWidget* Target(QWidget* root, int key, QWidget* after);

    // Makes the access keys of window one per control, by the rule above.
    static void Resolve(QWidget* window);
    // The window whose access keys control's belong to: the nearest top-level window or MDI
    // child frame above it.
    static QWidget* WindowOf(const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AccessKeys(QWidget* main, QMdiArea* area, QMenuBar* bar);
    // The MDI child in front while the main window is active; null otherwise.
    QWidget* Front() const;
    static int MnemonicKey(const QKeyEvent* e);
    static void Reach(QWidget* target);
    // Resolve for window on the next pass of the event loop (once however often asked).
    void ResolveSoon(QWidget* window);

    QPointer<QWidget> m_main;
    QPointer<QMdiArea> m_area;
    QPointer<QMenuBar> m_bar;
    // The control a claimed Alt+letter goes to when its key press arrives.
    QPointer<QWidget> m_pending;
    int m_pendingKey = 0;
    QList<QPointer<QWidget>> m_toResolve;
};
