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
// Dialogs and other top-level windows have their own shortcut context and are not touched.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AccessKeys(QWidget* main, QMdiArea* area, QMenuBar* bar);
    // The MDI child in front while the main window is active; null otherwise.
    QWidget* Front() const;
    static int MnemonicKey(const QKeyEvent* e);
    static void Reach(QWidget* target);

    QPointer<QWidget> m_main;
    QPointer<QMdiArea> m_area;
    QPointer<QMenuBar> m_bar;
    // The control a claimed Alt+letter goes to when its key press arrives.
    QPointer<QWidget> m_pending;
    int m_pendingKey = 0;
};
