#include "core/SubClass.h"

#include "core/ChildPlacement.h"
#include "core/TLStart.h"
#include "platform/base/QtEdge.h"
#include "platform/base/VirtualKeys.h"
#include "platform/widgets/ChildFrame.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/FitToScreen.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

int StateOf(const QWidget* w) {
    const Qt::WindowStates s = w->windowState();
    if (s & Qt::WindowMinimized) return SubClass::StateMinimized;
    if (s & Qt::WindowMaximized) return SubClass::StateMaximized;
    return SubClass::StateNormal;
}

// Per window: size limits, child state tracking, destruction.
class FormFilter : public QObject {
public:
    FormFilter(QWidget* form, QWidget* sub) : m_form(form), m_sub(sub) {}
    QWidget* Form() const { return m_form; }
    QWidget* Sub() const { return m_sub; }
    int lastState = SubClass::StateNormal;
    bool isMdiMain = false;
    bool isChild = false;
    // An MDI child: whether it came back to a stored place, the window that opened it, and
    // whether its frame has shown once.
    bool storedPlace = false;
    bool shownOnce = false;
    QPointer<QWidget> opener;
    // The frame's place as the window or the user last set it; the area only reduces what is
    // shown of it, so that the window comes back to it when the area grows again.
    QRect wanted;
    bool arranging = false;
    QMetaObject::Connection destroyedConn;

    void ApplyLimits();
    void LimitToArea();
    static QSize RoomOnScreen(const QWidget* window);
    // A top-level window: fitted to its screen when it first shows.
    bool fittedOnce = false;
    // Puts an MDI child's frame inside the area: a new window beside its opener, any other moved
    // in and reduced where it is larger.
    void Arrange(bool asNew);
    void ArrangeAfterShow();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_sub;
};

struct Tables {
    QHash<QWidget*, FormFilter*> forms;
    QList<QPointer<QWidget>> order;  // load order
};

std::unique_ptr<Tables> g_tables;
QPointer<QWidget> g_mdiMain;
QPointer<QMdiSubWindow> g_activeChild;
bool g_hadActiveChild = false;
QMetaObject::Connection g_activationConn, g_appStateConn;
int g_defaultChildState = SubClass::StateNormal;
bool g_pageKeysRead = false;
bool g_pageKeysOn = false;

class KeyboardHook;
std::unique_ptr<KeyboardHook> g_keyHook;

IMdiMainForm* MainForm() { return g_mdiMain ? dynamic_cast<IMdiMainForm*>(g_mdiMain.data()) : nullptr; }

void FormFilter::ApplyLimits() {
    auto* f = dynamic_cast<ISubClassForm*>(m_form.data());
    QWidget* target = m_sub ? m_sub.data() : m_form.data();
    if (!f || !target) return;
    // A top-level window's minimum stays within its screen, so that it can be fitted to a small
    // screen; its layout fits its content into what remains.
    const QSize room = !isChild && target->isWindow() ? RoomOnScreen(target) : QSize();
    try {
        const long minW = f->MinWidth(), minH = f->MinHeight(), maxW = f->maxWidth(), maxH = f->maxHeight();
        // The window's frame is part of the size in twips, as with the system's tracking size.
        if (minW > 0) target->setMinimumWidth(std::min(static_cast<int>(minW / Units::TPPX()), room.isValid() ? room.width() : INT_MAX));
        if (minH > 0) target->setMinimumHeight(std::min(static_cast<int>(minH / Units::TPPY()), room.isValid() ? room.height() : INT_MAX));
        if (maxW > 0) target->setMaximumWidth(static_cast<int>(maxW / Units::TPPX()));
        if (maxH > 0) target->setMaximumHeight(static_cast<int>(maxH / Units::TPPY()));
    } catch (...) {
    }
    if (isChild) LimitToArea();
}

// The largest client size a top-level window can have on its screen: the screen's available
// area less the window's frame. Invalid without a screen.
QSize FormFilter::RoomOnScreen(const QWidget* window) {
    const QRect room = AvailableAreaFor(window->frameGeometry());
    if (room.isEmpty()) return QSize();
    return room.size() - (window->frameGeometry().size() - window->geometry().size());
}

QRect AreaOf(const QMdiSubWindow* sub) {
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    return area ? area->viewport()->rect() : QRect();
}

// A minimum size larger than the area would keep the frame from being reduced to it; the
// window's own layout then fits its content into the smaller frame.
void FormFilter::LimitToArea() {
    auto* sub = qobject_cast<QMdiSubWindow*>(m_sub.data());
    const QRect area = AreaOf(sub);
    if (area.isEmpty()) return;
    if (sub->minimumWidth() > area.width()) sub->setMinimumWidth(area.width());
    if (sub->minimumHeight() > area.height()) sub->setMinimumHeight(area.height());
}

void FormFilter::Arrange(bool asNew) {
    auto* sub = qobject_cast<QMdiSubWindow*>(m_sub.data());
    const QRect area = AreaOf(sub);
    if (area.isEmpty() || sub->isMaximized() || sub->isMinimized()) return;
    LimitToArea();
    QRect target;
    if (asNew) {
        auto* from = qobject_cast<QMdiSubWindow*>(opener.data());
        const bool beside = from && from != sub && from->isVisible() && !from->isMaximized() && !from->isMinimized();
        QList<QPoint> taken;
        for (QMdiSubWindow* other : sub->mdiArea()->subWindowList())
            if (other != sub && other->isVisible()) taken << other->geometry().topLeft();
        const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        // Large enough to show the whole content where the area has room; the rest scrolls.
        QSize size = sub->size();
        if (auto* frame = dynamic_cast<ChildFrame*>(sub)) size = size.expandedTo(frame->FrameNeed());
        target = ChildPlacement::NewPlace(size, area, beside ? from->geometry() : QRect(), step, taken);
        wanted = target;
    } else {
        target = ChildPlacement::FitInto(wanted.isValid() ? wanted : sub->geometry(), area);
    }
    if (target == sub->geometry()) return;
    arranging = true;
    sub->setGeometry(target);
    arranging = false;
}

// Placed when the frame shows, and once more when the window's own showing is done (a window
// may size itself after its frame appeared, and the area places new frames on its own too).
void FormFilter::ArrangeAfterShow() {
    const bool asNew = !storedPlace;
    Arrange(asNew);
    QPointer<QWidget> form = m_form;
    QTimer::singleShot(0, m_sub.data(), QtEdge::Slot("FormFilter", "singleShot", [form, asNew] {
        if (FormFilter* f = form && g_tables ? g_tables->forms.value(form.data()) : nullptr) f->Arrange(asNew);
    }));
}

bool FormFilter::eventFilter(QObject* obj, QEvent* e) {
    return QtEdge::Call("FormFilter", "eventFilter", false, [&]() -> bool {
        switch (e->type()) {
        case QEvent::Show:
            if (obj == m_form) ApplyLimits();
            if (obj == m_form && !isChild && m_form->isWindow() && !fittedOnce) {
                fittedOnce = true;
                FitToScreen(m_form);
            }
            if (isChild && obj == m_sub && !shownOnce) {
                shownOnce = true;
                ArrangeAfterShow();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (isChild && obj == m_sub && !arranging && StateOf(m_sub) == SubClass::StateNormal) wanted = m_sub->geometry();
            break;
        case QEvent::WindowStateChange:
            if (m_sub && obj == m_sub) {
                const int s = StateOf(m_sub);
                if (s != SubClass::StateMinimized) lastState = s;
                // Made normal again, the frame takes back its former place, which may lie outside
                // an area that shrank meanwhile: it is put inside once the frame has its place.
                if (isChild && shownOnce && s == SubClass::StateNormal) {
                    QPointer<QWidget> form = m_form;
                    QTimer::singleShot(0, m_sub.data(), QtEdge::Slot("FormFilter", "singleShot", [form] {
                        if (FormFilter* f = form && g_tables ? g_tables->forms.value(form.data()) : nullptr) f->Arrange(false);
                    }));
                }
            }
            break;
        default:
            break;
        }
        return false;
    });
}

void PostDeactivate() {
    QWidget* main = g_mdiMain;
    if (!main) return;
    QMetaObject::invokeMethod(main, QtEdge::Slot("FormFilter", "invokeMethod", [] {
        if (IMdiMainForm* m = MainForm()) {
            try {
                m->ChildDeactivate(nullptr);
            } catch (...) {
            }
        }
    }), Qt::QueuedConnection);
}

void PostActivate(QMdiSubWindow* sub) {
    QWidget* main = g_mdiMain;
    if (!main) return;
    QPointer<QMdiSubWindow> child(sub);
    QMetaObject::invokeMethod(main, QtEdge::Slot("FormFilter", "invokeMethod", [child] {
        IMdiMainForm* m = MainForm();
        if (!m || !child) return;
        try {
            m->ChildActivate(child);
        } catch (...) {
        }
    }), Qt::QueuedConnection);
}

void OnSubWindowActivated(QMdiArea* area, QMdiSubWindow* w) {
    // A null window while a child is still current only means that the main window lost the
    // focus (a dialog, another program): the child stays the active one.
    if (!w && area->currentSubWindow()) return;
    if (w && w == g_activeChild) return;
    if (!w && !g_hadActiveChild) return;
    // The child that lost activation may be gone already (closed); its deactivation is still
    // told first, as is the end of the last child.
    if (g_hadActiveChild) PostDeactivate();
    g_activeChild = w;
    g_hadActiveChild = w != nullptr;
    if (w) PostActivate(w);
}

// Keeps the child windows inside the MDI area when the area changes its size (the main window
// shrinks): each shown child is moved in, and reduced where it is larger.
class AreaWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        return QtEdge::Call("AreaWatch", "eventFilter", false, [&]() -> bool {
            if (e->type() == QEvent::Resize && g_tables)
                for (FormFilter* f : std::as_const(g_tables->forms))
                    if (f->isChild && f->shownOnce && f->Sub() && f->Sub()->isVisible()) f->Arrange(false);
            return false;
    
        });
    }
};
QPointer<AreaWatch> g_areaWatch;

void WatchMdiMain(QWidget* frm) {
    QObject::disconnect(g_activationConn);
    QObject::disconnect(g_appStateConn);
    delete g_areaWatch.data();
    g_mdiMain = frm;
    g_activeChild = nullptr;
    IMdiMainForm* m = MainForm();
    if (QMdiArea* area = m ? m->MdiArea() : nullptr) {
        g_areaWatch = new AreaWatch(area);
        area->viewport()->installEventFilter(g_areaWatch);
        g_activeChild = area->currentSubWindow();
        g_hadActiveChild = g_activeChild != nullptr;
        g_activationConn = QObject::connect(area, &QMdiArea::subWindowActivated, frm,
                                            QtEdge::Slot("FormFilter", "OnSubWindowActivated", [area](QMdiSubWindow* w) { OnSubWindowActivated(area, w); }));
    }
    g_appStateConn = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, frm, QtEdge::Slot("FormFilter", "applicationStateChanged", [](Qt::ApplicationState s) {
        TLStart::AppActive = s == Qt::ApplicationActive;
        if (IMdiMainForm* mm = MainForm()) {
            try {
                mm->RaiseActivated();
            } catch (...) {
            }
        }
    }));
}

// The application-wide keyboard filter.
class KeyboardHook : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        return QtEdge::Call("KeyboardHook", "eventFilter", false, [&]() -> bool {
            if (e->type() != QEvent::KeyPress) return false;
            auto* ke = static_cast<QKeyEvent*>(e);
            const int vk = VirtualKeys::FromQtKey(ke->key(), ke->modifiers() & Qt::KeypadModifier);
            if (vk < 1 || vk > 255) return false;
            if (!g_pageKeysRead) {
                g_pageKeysRead = true;
                g_pageKeysOn = Common().Settings().GetBool(QStringLiteral("FKeysAsPageKeys"), false);
            }
            int shift = VirtualKeys::ShiftState(ke->modifiers());
            int keyCode = vk;
            TLStart::TranslateKey(keyCode, shift);
            if (keyCode == 0) return true;
            if (g_pageKeysOn && VirtualKeys::ShiftState(ke->modifiers()) == 0 &&
                (vk == VirtualKeys::VK_F11 || vk == VirtualKeys::VK_F12)) {
                QObject* target = QApplication::focusWidget();
                if (!target) target = obj;
                const int key = vk == VirtualKeys::VK_F11 ? Qt::Key_PageUp : Qt::Key_PageDown;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &press);
                QCoreApplication::sendEvent(target, &release);
                return true;
            }
            return false;
    
        });
    }
};

}  // namespace

namespace SubClass {

void InitTables() { g_tables = std::make_unique<Tables>(); }
bool TablesExist() { return g_tables != nullptr; }

QWidget* MdiSubWindowOf(QWidget* frm) {
    if (!frm) return nullptr;
    if (auto* s = qobject_cast<QMdiSubWindow*>(frm)) return s;
    return qobject_cast<QMdiSubWindow*>(frm->parentWidget());
}

void ForgetForm(QWidget* frm, bool destroyed) {
    if (!g_tables) return;
    std::unique_ptr<FormFilter> filter(g_tables->forms.take(frm));
    g_tables->order.removeAll(QPointer<QWidget>());
    if (!destroyed) g_tables->order.removeAll(QPointer<QWidget>(frm));
    if (!filter) return;
    QObject::disconnect(filter->destroyedConn);
    if (!destroyed) frm->removeEventFilter(filter.get());
    if (!destroyed)
        if (QWidget* sub = filter->Sub()) sub->removeEventFilter(filter.get());
    if (frm == g_mdiMain || (destroyed && g_mdiMain.isNull() && filter->isMdiMain)) {
        QObject::disconnect(g_activationConn);
        QObject::disconnect(g_appStateConn);
        if (!destroyed) delete g_areaWatch.data();
        g_mdiMain = nullptr;
    } else if (filter->isChild) {
        // The state of the last MDI child that goes away is the default of the next one.
        const int s = !destroyed && filter->Sub() ? StateOf(filter->Sub()) : filter->lastState;
        if (s != StateMinimized) g_defaultChildState = s;
    }
}

// Every window is watched, in development mode too: the filters cannot harm a debugging
// session here, and the menus of child windows would otherwise never merge.
void AttachForm(QWidget* frm, bool force, QObject* extra) {
    if (!frm) return;
    const bool isMdiMain = dynamic_cast<IMdiMainForm*>(frm) != nullptr;
    if (isMdiMain) WatchMdiMain(frm);
    auto* sub = qobject_cast<QMdiSubWindow*>(MdiSubWindowOf(frm));
    if (g_tables) {
        ForgetForm(frm, false);
        auto* filter = new FormFilter(frm, sub);
        filter->isMdiMain = isMdiMain;
        filter->isChild = sub != nullptr && !isMdiMain;
        frm->installEventFilter(filter);
        if (sub && sub != frm) sub->installEventFilter(filter);
        g_tables->forms.insert(frm, filter);
        g_tables->order.append(frm);
        filter->ApplyLimits();
        filter->destroyedConn = QObject::connect(frm, &QObject::destroyed, qApp, QtEdge::Slot("FormFilter", "ForgetForm", [frm] { ForgetForm(frm, true); }));
    }
    // An MDI child's place is the place of the sub-window that frames it (stored under the
    // child's form name).
    QWidget* placed = frm;
    if (sub && sub != frm && !isMdiMain) {
        if (sub->objectName().isEmpty()) sub->setObjectName(frm->objectName());
        clsCommon::SetFormPlaceName(sub, clsCommon::FormPlaceName(frm));
        placed = sub;
    }
    const bool stored = Common().RestoreFormPlace(placed, QStringLiteral("DEDovuz"));
    if (sub && !isMdiMain) {
        if (g_defaultChildState == StateMaximized) sub->setWindowState(sub->windowState() | Qt::WindowMaximized);
        if (FormFilter* f = g_tables ? g_tables->forms.value(frm) : nullptr) {
            f->lastState = g_defaultChildState;
            f->storedPlace = stored;
            // The window that opened it: the active child at this moment.
            if (QMdiArea* area = sub->mdiArea(); area && area->currentSubWindow() != sub) f->opener = area->currentSubWindow();
            if (sub->isVisible()) {
                f->shownOnce = true;
                f->ArrangeAfterShow();
            }
        }
    }
    Q_UNUSED(force);
    Q_UNUSED(extra);
}

void DetachForm(QWidget* frm) {
    if (frm) ForgetForm(frm, false);
}

void DetachAll() {
    g_mdiMain = nullptr;
    QObject::disconnect(g_activationConn);
    QObject::disconnect(g_appStateConn);
    if (g_tables) {
        const auto forms = g_tables->forms.keys();
        for (QWidget* f : forms) DetachForm(f);
    }
    RemoveHooks();
}

void InstallHooks() {
    if (TLStart::IsIDE()) return;
    // The application object's broadcast member is tried once; the suite's broadcast reaches
    // it through the inter-instance part of the program.
    if (TLStart::AppObj) {
        try {
            TLStart::AppObj->TLEvent(0, 0, QString());
        } catch (...) {
        }
    }
    if (!g_keyHook) {
        g_keyHook = std::make_unique<KeyboardHook>();
        qApp->installEventFilter(g_keyHook.get());
    }
    g_defaultChildState = static_cast<int>(Common().Settings().GetLong(QStringLiteral("ChildWindowState"), StateNormal));
    if (g_defaultChildState != StateMaximized) g_defaultChildState = StateNormal;
}

void RemoveHooks() {
    if (g_keyHook) {
        qApp->removeEventFilter(g_keyHook.get());
        g_keyHook.reset();
    }
    (void)Common().Settings().SetLong(QStringLiteral("ChildWindowState"), g_defaultChildState);
}

bool HooksInstalled() { return g_keyHook != nullptr; }

QList<QWidget*> LoadedForms() {
    QList<QWidget*> out;
    if (!g_tables) return out;
    for (const auto& p : g_tables->order)
        if (p) out << p.data();
    return out;
}

bool IsAttached(QWidget* frm) { return g_tables && g_tables->forms.contains(frm); }
QWidget* MDIMain() { return g_mdiMain; }
int DefaultChildState() { return g_defaultChildState; }
void SetDefaultChildState(int state) { g_defaultChildState = state == StateMaximized ? StateMaximized : StateNormal; }

void ResetForTests() {
    if (g_keyHook) {
        qApp->removeEventFilter(g_keyHook.get());
        g_keyHook.reset();
    }
    QObject::disconnect(g_activationConn);
    QObject::disconnect(g_appStateConn);
    delete g_areaWatch.data();
    g_tables.reset();
    g_mdiMain = nullptr;
    g_activeChild = nullptr;
    g_hadActiveChild = false;
    g_defaultChildState = StateNormal;
    g_pageKeysRead = false;
    g_pageKeysOn = false;
}

}  // namespace SubClass
