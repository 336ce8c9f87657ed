/*
 * Sends mouse presses and keys through Qt's test functions to a top-level window's QWindow and
 * reports whether they reached the intended control. Druck settles the point, asks Hindernis
 * whether a press can land there, then watches the widget under it with an Ankunft filter while
 * the events go out. Klick is Druck with the left button, and Taste does the same for a key
 * without the geometry check. When the filter saw nothing, NichtAngekommen supplies the reason.
 * Delivery can run handlers that destroy widgets or the window, so QPointers hold them and are
 * tested before later use.
 */
#include "app/FensterEingabe.h"

#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <initializer_list>

namespace {

QString Name(const QWidget* w) {
    if (!w) return QStringLiteral("nothing");
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return w->isWindow() && !w->windowTitle().isEmpty() ? QStringLiteral("%1 \"%2\"").arg(name, w->windowTitle()) : name;
}

// Notes the first of the event types that reaches the watched object, before the object itself
// handles it, and runs the caller's step then.
class Ankunft : public QObject {
public:
    Ankunft(QObject* watched, std::initializer_list<QEvent::Type> types, std::function<void()> arrived)
        : m_watched(watched), m_types(types), m_arrived(std::move(arrived)) {
        // Qt asks the application's filters before an object's own, so input taken there does not
        // count as arrived.
        if (m_watched) m_watched->installEventFilter(this);
    }
    ~Ankunft() override {
        if (m_watched) m_watched->removeEventFilter(this);
    }
    Ankunft(const Ankunft&) = delete;
    Ankunft& operator=(const Ankunft&) = delete;
    bool Da() const { return m_da; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        return QtEdge::Call("FensterEingabe", "eventFilter", false, [&] {
            if (!m_da && watched == m_watched && m_types.contains(e->type())) {
                // Set before the callback: one key can bring ShortcutOverride and then KeyPress,
                // and the callback must not run for both.
                m_da = true;
                if (m_arrived) m_arrived();
            }
            return false;
        });
    }

private:
    // Becomes null if the event's own handling deletes the object, so the destructor does not
    // touch a dead one.
    QPointer<QObject> m_watched;
    QList<QEvent::Type> m_types;
    std::function<void()> m_arrived;
    bool m_da = false;
};

// Where a hand presses w when no point is given: a check box or an option takes a press only on
// its mark and its caption (a wide one not in its middle), any other control in its middle.
QPoint Zielpunkt(const QWidget* w) {
    const bool check = qobject_cast<const QCheckBox*>(w);
    if (!check && !qobject_cast<const QRadioButton*>(w)) return w->rect().center();
    const auto* b = static_cast<const QAbstractButton*>(w);
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    const QRect r = w->style()->subElementRect(check ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &opt, w);
    // The click rectangle is clipped to the widget. In a 400 by 20 check box with a 100 by 20
    // click rectangle at its origin, the point is (49, 9), not (199, 9).
    return r.isValid() ? (r & w->rect()).center() : w->rect().center();
}

}  // namespace

namespace FensterEingabe {

QString Hindernis(const QWidget* w, QPoint at) {
    if (!w || !w->isVisible()) return QStringLiteral("not shown");
    if (!w->isEnabled()) return QStringLiteral("disabled");
    const QWidget* top = w->window();
    if (!top->windowHandle() || !top->windowHandle()->isExposed()) return QStringLiteral("its window %1 is not on screen").arg(Name(top));
    const QPoint inTop = w->mapTo(top, at);
    if (!top->rect().contains(inTop)) return QStringLiteral("outside its window %1").arg(Name(top));
    const QWidget* hit = top->childAt(inTop);
    // A child of w under the point counts as w. For the window itself covering is not tested, as
    // whatever lies there belongs to it.
    if (w != top && hit != w && !w->isAncestorOf(hit)) return QStringLiteral("covered by %1").arg(Name(hit));
    return QString();
}

// Judges by the state at the time of the call, modal window first, then held input; the last
// answer is what remains when neither applies.
QString NichtAngekommen(const QWidget* w) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && w && modal != w->window() && !modal->isAncestorOf(w)) return QStringLiteral("blocked by the modal window %1").arg(Name(modal));
    if (WorkGuard::InputIsHeld()) return QStringLiteral("input held by a run");
    return QStringLiteral("taken before it reached %1").arg(Name(w));
}

Ergebnis Klick(QWidget* w, QPoint at, const std::function<void()>& arrived, const std::function<void()>& betweenPressAndRelease) {
    return Druck(w, at, Qt::LeftButton, Qt::NoModifier, arrived, betweenPressAndRelease);
}

Ergebnis Druck(QWidget* w, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const std::function<void()>& arrived,
               const std::function<void()>& betweenPressAndRelease) {
    // QPoint(0, 0) is the null point, so a caller cannot ask for the exact top left corner.
    if (at.isNull()) at = Zielpunkt(w);
    if (const QString grund = Hindernis(w, at); !grund.isEmpty()) return {false, grund};
    QWidget* top = w->window();
    const QPoint inTop = w->mapTo(top, at);
    QPointer<QWidget> hit = top->childAt(inTop);
    // childAt finds no child where the window's bare background lies; the window then takes the
    // press itself.
    if (!hit) hit = top;
    const QPointer<QWindow> window = top->windowHandle();
    const QPointer<QWidget> target = w;
    // Worked out beforehand, because w may be deleted during delivery and could then no longer be
    // named.
    const QString gone = NichtAngekommen(w);
    Ankunft ankunft(hit, {QEvent::MouseButtonPress}, arrived);
    // The hand moves there first: hovering and a menu's "the mouse has moved" see it.
    QTest::mouseMove(window, inTop);
    if (!window) return {false, QStringLiteral("its window closed")};
    QTest::mousePress(window, button, modifiers, inTop);
    // Read before the next step, so that nothing it or the release sets going changes the result.
    const bool da = ankunft.Da();
    if (da && betweenPressAndRelease) betweenPressAndRelease();
    // The button goes up wherever the press went: the window system sends the release too.
    if (window) QTest::mouseRelease(window, button, modifiers, inTop);
    if (da) return {true, QString()};
    return {false, target ? NichtAngekommen(target) : gone};
}

Ergebnis Taste(QWidget* fokus, int key, Qt::KeyboardModifiers modifiers, const QString& text, const std::function<void()>& arrived) {
    if (!fokus || !fokus->isVisible()) return {false, QStringLiteral("no control has the focus")};
    QWidget* top = fokus->window();
    const QPointer<QWindow> window = top->windowHandle();
    if (!window) return {false, QStringLiteral("its window %1 is not on screen").arg(Name(top))};
    const QPointer<QWidget> target = fokus;
    const QString gone = NichtAngekommen(fokus);
    // Either event counts: a key that triggers a shortcut may end after ShortcutOverride, with no
    // KeyPress following.
    Ankunft ankunft(fokus, {QEvent::ShortcutOverride, QEvent::KeyPress}, arrived);
    QTest::sendKeyEvent(QTest::Click, window, Qt::Key(key), text, modifiers);
    if (ankunft.Da()) return {true, QString()};
    return {false, target ? NichtAngekommen(target) : gone};
}

}  // namespace FensterEingabe
