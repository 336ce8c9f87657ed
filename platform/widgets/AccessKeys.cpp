#include "platform/widgets/AccessKeys.h"

#include "platform/base/QtEdge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHash>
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
#include <utility>
#include <vector>

namespace {

int KeyOfText(const QString& text) {
    const QKeySequence seq = QKeySequence::mnemonic(text);
    return seq.isEmpty() ? 0 : int(seq[0].key());
}

// What an access key reaches in a control: a button itself, a label its buddy.
QWidget* Reached(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->buddy();
    return w;
}

// Alt with this key reaches a control: a digit or a letter of Latin-1.
bool Reachable(int k) {
    return (k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z) ||
           (k >= Qt::Key_Agrave && k <= Qt::Key_ydiaeresis && k != Qt::Key_multiply && k != Qt::Key_division);
}

// A caption as shown: each character with its place in the caption's text ("&&" is one "&"),
// and the place of the "&" that marks the access key (-1 when none does).
struct Caption {
    struct Char {
        QChar c;
        qsizetype at;
    };
    QList<Char> chars;
    qsizetype marker = -1;
    qsizetype keyChar = -1;  // index in chars of the access key's character

    explicit Caption(const QString& text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
                if (text.at(i + 1) == QLatin1Char('&')) {
                    chars.push_back({QLatin1Char('&'), ++i});
                    continue;
                }
                if (marker < 0 && text.at(i + 1).isPrint()) {
                    marker = i;
                    keyChar = chars.size();
                }
                continue;
            }
            chars.push_back({text.at(i), i});
        }
    }
    // The text with the key on character index (none for -1).
    QString With(const QString& text, qsizetype index) const {
        QString t = text;
        qsizetype at = index >= 0 ? chars.at(index).at : -1;
        if (marker >= 0) {
            t.remove(marker, 1);
            if (at > marker) --at;
        }
        if (at >= 0) t.insert(at, QLatin1Char('&'));
        return t;
    }
};

QString CaptionOf(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w); l && l->buddy()) return l->text();
    return QString();
}

void SetCaption(QWidget* w, const QString& text) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
}

QString WindowName(const QWidget* window) {
    const QWidget* named = window;
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(window); sub && sub->widget()) named = sub->widget();
    return named->objectName().isEmpty() ? QString::fromLatin1(named->metaObject()->className()) : named->objectName();
}

// The test record of VELINOR_TEST_ACCESSKEYS: a window's line when it differs from the last one.
void Record(const QWidget* window, const QStringList& captions) {
    static const QString path = qEnvironmentVariable("VELINOR_TEST_ACCESSKEYS");
    if (path.isEmpty() || !window->isVisible()) return;
    static QHash<const QWidget*, QString> written;
    QStringList parts{WindowName(window)};
    for (const QString& c : captions) parts << QString(c).replace(QLatin1Char('|'), QLatin1Char('/'));
    const QString line = parts.join(QLatin1Char('|'));
    if (written.value(window) == line) return;
    written.insert(window, line);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(line.toUtf8() + '\n');
}

}  // namespace

QWidget* AccessKeys::WindowOf(const QWidget* control) {
    for (QWidget* p = control ? control->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p)) return p;
    return nullptr;
}

void AccessKeys::Resolve(QWidget* window) {
    if (!window) return;
    struct Control {
        QWidget* w;
        QString text;
        bool button;
        QPoint pos;
    };
    std::vector<Control> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w) || WindowOf(w) != window || !w->isVisibleTo(window)) continue;
        const QString text = CaptionOf(w);
        if (text.isEmpty() || KeyOfText(text) == 0) continue;
        controls.push_back({w, text, qobject_cast<QPushButton*>(w) != nullptr, w->mapTo(window, QPoint(0, 0))});
    }
    // Push buttons in the order the window made them, then the others in reading order.
    std::stable_sort(controls.begin(), controls.end(), [](const Control& a, const Control& b) {
        if (a.button != b.button) return a.button;
        if (a.button) return false;
        return a.pos.y() != b.pos.y() ? a.pos.y() < b.pos.y() : a.pos.x() < b.pos.x();
    });
    // Each key to the first control that has it; the others are given a free one afterwards, so
    // that none takes a key another control shows.
    std::vector<int> taken;
    std::vector<Control*> losers;
    const auto isTaken = [&](int k) { return std::find(taken.begin(), taken.end(), k) != taken.end(); };
    for (Control& c : controls) {
        const int k = KeyOfText(c.text);
        if (isTaken(k)) losers.push_back(&c);
        else taken.push_back(k);
    }
    for (Control* c : losers) {
        const Caption caption(c->text);
        const qsizetype n = caption.chars.size();
        qsizetype chosen = -1;
        for (qsizetype step = 1; step <= n && chosen < 0; ++step) {
            const qsizetype i = (caption.keyChar + step) % n;
            const QChar ch = caption.chars.at(i).c;
            if (!ch.isLetterOrNumber()) continue;
            const int k = KeyOfText(QStringLiteral("&") + ch);
            if (Reachable(k) && !isTaken(k)) {
                chosen = i;
                taken.push_back(k);
            }
        }
        c->text = caption.With(c->text, chosen);
        SetCaption(c->w, c->text);
    }
    QStringList captions;
    for (const Control& c : controls)
        if (KeyOfText(c.text) != 0) captions << c.text;
    Record(window, captions);
}

void AccessKeys::ResolveSoon(QWidget* window) {
    if (!window || m_toResolve.contains(window)) return;
    m_toResolve.push_back(window);
    if (m_toResolve.size() > 1) return;
    QTimer::singleShot(0, this, QtEdge::Slot("AccessKeys", "singleShot", [this] {
        const QList<QPointer<QWidget>> windows = std::exchange(m_toResolve, {});
        for (const QPointer<QWidget>& w : windows)
            if (w && w->isVisible()) Resolve(w);
    }));
}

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
        if (!w->isVisible() || !ziel || !ziel->isVisible() || !ziel->isEnabled()) continue;
        if (KeyOfText(text) != key) continue;
        kandidaten.push_back({w->mapTo(root, QPoint(0, 0)), w});
    }
    if (kandidaten.empty()) return nullptr;
    std::stable_sort(kandidaten.begin(), kandidaten.end(), [](const Kandidat& a, const Kandidat& b) {
        return a.pos.y() != b.pos.y() ? a.pos.y() < b.pos.y() : a.pos.x() < b.pos.x();
    });
    // The focused control has the key itself: the next one gets it, round again after the last.
    for (std::size_t i = 0; after && i < kandidaten.size(); ++i)
        if (kandidaten[i].control == after || Reached(kandidaten[i].control) == after)
            return kandidaten[(i + 1) % kandidaten.size()].control;
    return kandidaten.front().control;
}

QWidget* AccessKeys::Front() const {
    if (!m_main || !m_area || QApplication::activePopupWidget()) return nullptr;
    if (QApplication::activeWindow() != m_main) return nullptr;
    return m_area->activeSubWindow();
}

int AccessKeys::MnemonicKey(const QKeyEvent* e) {
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return 0;
    const int k = e->key();
    return Reachable(k) ? k : 0;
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
        if (type == QEvent::Show) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && (w->isWindow() || qobject_cast<QMdiSubWindow*>(w))) Resolve(w);
            else if (w && !CaptionOf(w).isEmpty()) ResolveSoon(WindowOf(w));
            return false;
        }
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
        auto* e = static_cast<QKeyEvent*>(event);
        if (type == QEvent::ShortcutOverride) {
            // Claimed here, before the shortcut map would hand the key to the menu bar.
            const int key = MnemonicKey(e);
            QWidget* front = key ? Front() : nullptr;
            if (key) {
                // A caption changed since the window was shown may have brought a key twice.
                QWidget* focus = QApplication::focusWidget();
                Resolve(front ? front : !focus ? QApplication::activeWindow() : focus->isWindow() ? focus : WindowOf(focus));
            }
            QWidget* target = front ? Target(front, key, QApplication::focusWidget()) : nullptr;
            if (!target) return false;
            m_pending = target;
            m_pendingKey = key;
            e->accept();
            return true;
        }
        // Key press.
        if (m_pendingKey != 0) {
            const int key = MnemonicKey(e);
            QPointer<QWidget> target = m_pending;
            const bool claimed = key == m_pendingKey;
            m_pending = nullptr;
            m_pendingKey = 0;
            if (claimed) {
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
        if (e->key() == Qt::Key_Escape && m_bar) {
            auto* menu = qobject_cast<QMenu*>(watched);
            if (menu && m_bar->actions().contains(menu->menuAction())) {
                // The menu closes on this key; the menu bar, left in its keyboard mode, lets go
                // of the keys as well.
                QPointer<QMenuBar> bar = m_bar;
                QTimer::singleShot(0, bar.data(), QtEdge::Slot("AccessKeys", "singleShot", [bar] {
                    if (!bar || !bar->hasFocus() || QApplication::activePopupWidget()) return;
                    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(bar.data(), &esc);
                }));
            }
        }
        return false;
    });
}
