// The developer's lists: the controls of the active window (92) and the loaded windows (91),
// shown in the runtime's text window, one entry per line.
#include "shell/clsMainCode.h"

#include "core/SubClass.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "shell/IShellChild.h"
#include "shell/MenuArray.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QWidget>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {
// A window's or control's name: its object name, else its class.
QString NameOf(const QObject* o) {
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// The name and index a control was registered under: a control array's collection and index
// (CtrlName, CtrlIndex), a menu array's name and index, or the object name alone.
QString NameAndIndex(const QObject* o) {
    const QString arrayName = o->property("CtrlName").toString();
    if (!arrayName.isEmpty()) return arrayName + QLatin1Char('(') + QString::number(o->property("CtrlIndex").toLongLong()) + QLatin1Char(')');
    const QString menuArray = o->property(MenuProp::Array).toString();
    if (!menuArray.isEmpty())
        return menuArray + QLatin1Char('(') + QString::number(o->property(MenuProp::Index).toLongLong()) + QLatin1Char(')');
    return o->objectName();
}

// A control of the program (not one of Qt's own inner parts).
bool IsControl(const QObject* o) {
    if (!o->property("CtrlName").toString().isEmpty() || !o->property(MenuProp::Array).toString().isEmpty()) return true;
    return !o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_"));
}

// The controls of a window in the order they were made, menu items included; other windows
// inside it (MDI children, dialogs) are not its controls.
void Collect(const QObject* parent, QList<QObject*>& out) {
    for (QObject* c : parent->children()) {
        if (auto* w = qobject_cast<QWidget*>(c)) {
            if (qobject_cast<QMdiSubWindow*>(w) || (w->isWindow() && !qobject_cast<QMenu*>(w))) continue;
            if (IsControl(w)) out << w;
            Collect(w, out);
        } else if (qobject_cast<QAction*>(c) && IsControl(c)) {
            out << c;
        }
    }
}

// The widgets of form that Tab reaches, in the order of the focus chain.
QList<QWidget*> TabOrder(QWidget* form) {
    QList<QWidget*> chain;
    QSet<QWidget*> seen;
    for (QWidget* w = form->nextInFocusChain(); w && w != form && !seen.contains(w); w = w->nextInFocusChain()) {
        seen.insert(w);
        if ((w->focusPolicy() & Qt::TabFocus) && form->isAncestorOf(w)) chain << w;
    }
    return chain;
}

QString ControlEntry(QObject* c, const QList<QWidget*>& tabOrder) {
    QString entry;
    auto* w = qobject_cast<QWidget*>(c);
    const qsizetype tab = w ? tabOrder.indexOf(w) : -1;
    if (tab >= 0) entry = QString::number(tab) + QLatin1Char(':');
    return entry + QLatin1Char('\t') + NameAndIndex(c) + QStringLiteral(" - ") + QString::fromLatin1(c->metaObject()->className());
}

long HelpContextOf(const QWidget* w) { return w->property("HelpContextID").toLongLong(); }

// The name of an object's class as its source writes it, without namespaces (Qt's own name
// would give a base class for classes without their own meta-object).
QString ClassNameOf(const QObject* o) {
    const char* raw = typeid(*o).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : raw);
    return name.section(QStringLiteral("::"), -1);
}
}  // namespace

void clsMainCode::ShowControls() {
    QWidget* form = nullptr;
    if (QMdiSubWindow* sub = ActiveSubWindow()) form = ChildContent(sub);
    if (!form) {
        // Let a window that is about to become active do so.
        RunPulse::MitEingabe();
        form = QApplication::activeWindow();
    }
    if (!form) return;

    const QList<QWidget*> tabOrder = TabOrder(form);
    QList<QObject*> controls;
    Collect(form, controls);
    QStringList entries;
    for (QObject* c : controls) entries << ControlEntry(c, tabOrder);
    QWidget* focus = form->focusWidget();
    if (focus && focus != form && form->isAncestorOf(focus) && controls.contains(focus))
        entries.prepend(QStringLiteral("Aktiv: ") + ControlEntry(focus, tabOrder));
    Common().ShowText(entries.join(QChar(0)), 0,
                      QStringLiteral("Controls auf der aktiven Form (") + NameOf(form) + QStringLiteral(") - Anzahl: ") +
                          QString::number(controls.size()),
                      0, false);
}

void clsMainCode::ShowForms() {
    QStringList entries;
    for (QWidget* w : LoadedWindows()) {
        if (w->objectName() == QLatin1String("frmAnzeige")) continue;
        QString owner;
        if (QObject* o = w->property("Owner").value<QObject*>()) {
            // An owner that answers for a controller (its "Controller") is named as that one.
            if (QObject* c = o->property("Controller").value<QObject*>()) o = c;
            if (auto* ow = qobject_cast<QWidget*>(o)) {
                const QVariant loaded = ow->property("Loaded");
                if (!loaded.isValid() || loaded.toBool()) owner = NameOf(ow);
            }
            if (owner.isEmpty()) owner = ClassNameOf(o);
        }
        QString entry = NameOf(w);
        if (!owner.isEmpty()) entry += QStringLiteral(" (") + owner + QLatin1Char(')');
        entry += QStringLiteral(": ") + w->windowTitle() + QStringLiteral(" HelpID: ") + QString::number(HelpContextOf(w));
        entries << entry;
    }
    Common().ShowText(entries.join(QChar(0)), 0, QStringLiteral("Geladene Forms - Anzahl: ") + QString::number(entries.size()), 0,
                      false);
}
