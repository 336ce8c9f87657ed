/*
 * Gives the MDI child in front first claim on Alt+letter, through an event filter on the whole
 * application. The claim takes two events: ShortcutOverride picks the target and stores it in
 * m_pending and m_pendingKey, and the key press that follows uses up both and triggers the
 * control. Return on a focused button and Escape in a menu of the bar are settled at the key press
 * alone. Whatever matches none of these passes on unchanged.
 */
#include "platform/AccessKeys.h"

#include "platform/QtEdge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// "&Save" yields the sequence Alt+S, and key() drops the Alt, leaving Qt::Key_S as MnemonicKey
// delivers it. 0 means no access key, a value Target refuses to search for.
int KeyOfText(const QString& text) {
    const QKeySequence seq = QKeySequence::mnemonic(text);
    return seq.isEmpty() ? 0 : int(seq[0].key());
}

// What an access key reaches in a control: a button itself, a label its buddy.
QWidget* Reached(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->buddy();
    return w;
}

}  // namespace

AccessKeys::AccessKeys(QWidget* main, QMdiArea* area, QMenuBar* bar) : QObject(main), m_main(main), m_area(area), m_bar(bar) {}

AccessKeys* AccessKeys::Install(QWidget* main, QMdiArea* area, QMenuBar* bar) {
    auto* keys = new AccessKeys(main, area, bar);
    qApp->installEventFilter(keys);
    return keys;
}

QWidget* AccessKeys::Target(QWidget* root, int key, QWidget* after) {
    if (!root || key == 0) return nullptr;
    struct Kandidat {
        QPoint pos;
        QWidget* control;
    };
    std::vector<Kandidat> kandidaten;
    const auto controls = root->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) text = l->text();
        else continue;
        QWidget* ziel = Reached(w);
        // A label counts only while its buddy can take the focus; a disabled or hidden control
        // leaves the key to the next candidate or to the menu bar.
        if (!w->isVisible() || !ziel || !ziel->isVisible() || !ziel->isEnabled()) continue;
        if (KeyOfText(text) != key) continue;
        // Keeps the label rather than its buddy; Reach resolves the buddy when the key press
        // comes.
        kandidaten.push_back({w->mapTo(root, QPoint(0, 0)), w});
    }
    if (kandidaten.empty()) return nullptr;
    // Rows are compared by exact y: controls at (80,10), (10,40) and (10,10) come out as (10,10),
    // (80,10), (10,40).
    std::stable_sort(kandidaten.begin(), kandidaten.end(), [](const Kandidat& a, const Kandidat& b) {
        return a.pos.y() != b.pos.y() ? a.pos.y() < b.pos.y() : a.pos.x() < b.pos.x();
    });
    // The focused control has the key itself: the next one gets it, round again after the last.
    for (std::size_t i = 0; after && i < kandidaten.size(); ++i)
        if (kandidaten[i].control == after || Reached(kandidaten[i].control) == after)
            return kandidaten[(i + 1) % kandidaten.size()].control;
    // No focus, or focus on a control without this key: start with the first in reading order.
    return kandidaten.front().control;
}

// While a popup such as an open menu is up, no child is in front, so the popup keeps its own
// access keys.
QWidget* AccessKeys::Front() const {
    if (!m_main || !m_area || QApplication::activePopupWidget()) return nullptr;
    if (QApplication::activeWindow() != m_main) return nullptr;
    return m_area->activeSubWindow();
}

// Returns 0 unless Alt is the only modifier, keypad aside, and the key is a digit or a letter. The
// Latin-1 range takes in letters such as Ä; the multiplication and division signs lie within it
// and are left out.
int AccessKeys::MnemonicKey(const QKeyEvent* e) {
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return 0;
    const int k = e->key();
    const bool buchstabe = (k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z) ||
                           (k >= Qt::Key_Agrave && k <= Qt::Key_ydiaeresis && k != Qt::Key_multiply && k != Qt::Key_division);
    return buchstabe ? k : 0;
}

void AccessKeys::Reach(QWidget* target) {
    if (auto* b = qobject_cast<QAbstractButton*>(target)) {
        // Pressed as Qt presses a button by its access key: shown down, clicked a moment later,
        // after this key's handling.
        b->animateClick();
        return;
    }
    if (QWidget* buddy = Reached(target)) buddy->setFocus(Qt::ShortcutFocusReason);
}

bool AccessKeys::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("AccessKeys", "eventFilter", false, [&]() -> bool {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
        auto* e = static_cast<QKeyEvent*>(event);
        if (type == QEvent::ShortcutOverride) {
            // Claimed here, before the shortcut map would hand the key to the menu bar.
            const int key = MnemonicKey(e);
            QWidget* front = key ? Front() : nullptr;
            QWidget* target = front ? Target(front, key, QApplication::focusWidget()) : nullptr;
            if (!target) return false;
            m_pending = target;
            m_pendingKey = key;
            // An accepted override makes Qt deliver the key as a plain key press instead of
            // running a shortcut.
            e->accept();
            return true;
        }
        // Key press.
        if (m_pendingKey != 0) {
            const int key = MnemonicKey(e);
            // Copied because the claim is cleared before Reach runs, and cleared even when another
            // key arrives, so that no old claim can swallow a later key press.
            QPointer<QWidget> target = m_pending;
            const bool claimed = key == m_pendingKey;
            m_pending = nullptr;
            m_pendingKey = 0;
            if (claimed) {
                // A target destroyed in between is null here; the key is swallowed all the same,
                // as it was already claimed.
                if (target) Reach(target);
                return true;
            }
        }
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            auto* button = qobject_cast<QPushButton*>(watched);
            if (button && button == QApplication::focusWidget() && button->isEnabled() && m_area &&
                m_area->isAncestorOf(button) && button->window() == m_main) {
                button->animateClick();
                return true;
            }
        }
        // Only menus hanging directly on the bar match; Escape in a submenu closes just that
        // submenu.
        if (e->key() == Qt::Key_Escape && m_bar) {
            auto* menu = qobject_cast<QMenu*>(watched);
            if (menu && m_bar->actions().contains(menu->menuAction())) {
                // The menu closes on this key; the menu bar, left in its keyboard mode, lets go
                // of the keys as well.
                QPointer<QMenuBar> bar = m_bar;
                QTimer::singleShot(0, bar.data(), QtEdge::Slot("AccessKeys", "singleShot", [bar] {
                    if (!bar || !bar->hasFocus() || QApplication::activePopupWidget()) return;
                    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    // This event passes the filter again, but the bar is no QMenu, so no second
                    // Escape is queued.
                    QCoreApplication::sendEvent(bar.data(), &esc);
                }));
            }
        }
        return false;
    });
}
