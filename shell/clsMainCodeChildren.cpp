// Child-window merging: file capabilities and the active child's own menu entries, tool
// buttons and status panels.
#include "shell/clsMainCode.h"

#include "platform/base/QtEdge.h"
#include "platform/widgets/DialogDriver.h"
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

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

// The list holds guarded pointers, so an item destroyed in the meantime reads as null. Its order
// counts, as ChildDeactivate removes the newest item first.
void clsMainCode::AddExtra(QObject* item) {
    if (!m_extraItems) m_extraItems.emplace();
    m_extraItems->append(item);
}

// Sets file entries and print states by the child's capabilities, then lets the child add its own
// items. While m_collectExtras is set, AddToolButton and AddStatusPanel note what they create. A
// child that gives no capabilities or fails on the question gets DefaultFileCaps.
void clsMainCode::ChildActivate(QWidget* theChild) {
    m_collectExtras = true;
    IShellChild* child = ShellChildOf(theChild);
    long caps = DefaultFileCaps;
    try {
        if (child)
            if (std::optional<long> c = child->FileCaps()) caps = *c;
    } catch (...) {
    }
    if (caps != -1) {
        if (MenuArray* file = MenuEntry(1001)) {
            // 0x3B joins the bits 1, 2, 8, 0x10 and 0x20, the same ones mnuDatei_Click maps to
            // entries 0 to 4. One of them is enough to show the entries 0 to 5.
            if (caps & 0x3B)
                for (int i = 0; i <= 5; ++i)
                    if (QAction* a = file->Element(i)) a->setVisible(true);
        }
        const long print = (caps & 0x1000) ? 3 : 1;
        const long preview = (caps & 0x2000) ? 3 : 1;
        SetProgIDState(23, print);
        SetProgIDState(24, print);
        SetProgIDState(21, preview);
        SetProgIDState(22, preview);
    }
    if (m_extraItems) ChildDeactivate(nullptr);
    if (!m_extraItems) {
        // The list is created even if the child adds nothing: its mere presence makes
        // ChildDeactivate return true. If GUI_Extras fails halfway, the items added so far are in
        // it and can still be removed.
        m_extraItems.emplace();
        try {
            if (child) child->GUI_Extras(*this);
        } catch (...) {
        }
    }
    m_collectExtras = false;
}

// Resets the file entries and print states and frees the child's shortcuts in any case. The return
// value tells only whether a list of extras existed to be cleared.
bool clsMainCode::ChildDeactivate(QWidget*) {
    if (MenuArray* file = MenuEntry(1001))
        for (int i = 0; i <= 5; ++i)
            if (QAction* a = file->Element(i)) a->setVisible(DefaultFileCaps != -1);
    for (long id : {23L, 24L, 21L, 22L}) SetProgIDState(id, 3);
    if (DefaultFileCaps > 0) mnuDatei_Click();

    // The child's shortcuts go; the bindings they hid come back and their slots are free.
    for (auto it = m_childShortcuts.begin(); it != m_childShortcuts.end(); ++it) {
        // The hidden binding comes back only if the key still points to the child's slot. If the
        // key led to slot 12 and now leads to 15, the newer binding stays.
        if (m_shortcutIndex[it->key] == it.key()) m_shortcutIndex[it->key] = it->hidden;
        m_shortcutProgID[it.key()] = 0;
        m_shortcutArgs[it.key()].clear();
    }
    m_childShortcuts.clear();

    if (!m_extraItems) return false;
    QList<QPointer<QObject>>& items = *m_extraItems;
    while (!items.isEmpty()) {
        QObject* o = items.takeLast();
        if (!o) continue;
        if (auto* a = qobject_cast<QAction*>(o)) {
            const QString array = MenuArray::ArrayName(a);
            if (!array.isEmpty()) {
                MenuArray* arr = m_form ? m_form->MenuArrayByName(array) : nullptr;
                const int index = MenuArray::Index(a);
                // Entries of the main menu bar are only hidden, not unloaded.
                if (array.compare(QLatin1String("mnuMain"), Qt::CaseInsensitive) == 0) {
                    a->setVisible(false);
                } else if (index > 0) {
                    if (arr) arr->Unload(index);
                } else {
                    // Element 0 is not unloaded but made neutral. MenuCall takes the program ID
                    // from the help context ID, so setting that to 0 removes the child's command.
                    MenuArray::SetCaption(a, QStringLiteral("x"));
                    MenuArray::SetHelpContextID(a, 0);
                }
            } else if (QToolBar* tb = MyToolBar(); tb && tb->actions().contains(a)) {
                tb->removeAction(a);
                // Deleted later because the child may be leaving through a click on this very
                // button, whose handler is then still running.
                a->deleteLater();
            }
        } else if (auto* panel = qobject_cast<QLabel*>(o)) {
            // A child's status panels leave with it.
            panel->deleteLater();
            // removeWidget only takes the panel out of the bar and hides it; the deletion is the
            // deleteLater above.
            if (QStatusBar* sb = MyStatusBar()) sb->removeWidget(panel);
        }
    }
    m_extraItems.reset();
    return true;
}

// Builds the child's entries anew, for instance after its capabilities changed. The order matters:
// the old extras must be gone before GUI_Extras adds them again.
void clsMainCode::ChildReset(QWidget* theChild) {
    ChildDeactivate(theChild);
    ChildActivate(theChild);
}

// Switches the entries 0 to 7 off first and then on again by the capabilities of the active child,
// or by DefaultFileCaps if it gives none.
void clsMainCode::mnuDatei_Click() {
    MenuArray* file = MenuEntry(1001);
    if (!file || !m_form) return;
    for (int i = 0; i <= 7; ++i)
        if (QAction* a = file->Element(i)) a->setEnabled(false);
    long caps = DefaultFileCaps;
    QMdiSubWindow* active = ActiveSubWindow();
    if (MenuArray* rest = m_form->MenuArrayByName(QStringLiteral("mnuDateiRest")))
        if (QAction* close = rest->Element(2)) close->setEnabled(active != nullptr);
    if (active) {
        try {
            if (IShellChild* child = ShellChildOf(active))
                if (std::optional<long> c = child->FileCaps()) caps = *c;
        } catch (...) {
        }
    }
    // Returns the wish itself even if the entry does not exist, so the results combined below
    // depend on the capabilities alone.
    const auto enable = [&](int i, bool on) {
        if (QAction* a = file->Element(i)) a->setEnabled(on);
        return on;
    };
    // Has to be handled before the bit tests: -1 has all bits set and would switch everything on.
    // With an active window only the entries 6 and 7 are enabled.
    if (caps == -1) {
        if (active) {
            enable(7, true);
            enable(6, true);
        }
        return;
    }
    bool lower = false;
    const bool preview = enable(6, caps & 0x2000);
    const bool print = enable(7, caps & 0x1000);
    lower |= enable(0, caps & 1);
    lower |= enable(1, caps & 2);
    lower |= enable(2, caps & 8);
    lower |= enable(3, caps & 0x10);
    lower |= enable(4, caps & 0x20);
    // Needs preview or print together with one of the lower bits. 0x2009 enables the entries 6, 0,
    // 2 and 5, while 0x3000 enables 6 and 7 but not 5.
    enable(5, (preview || print) && lower);
}

void clsMainCode::mnuFenster_Click() {
    MenuArray* win = MenuEntry(1002);
    if (!win || !m_form) return;
    const bool active = ActiveSubWindow() != nullptr;
    for (int i = 0; i <= 4; ++i)
        if (QAction* a = win->Element(i)) a->setEnabled(active);

    // The list of open child windows at the end of the menu, the active one ticked.
    for (QAction* a : m_form->mnuFenster->actions())
        if (a->property("velinorWindowList").toBool()) {
            m_form->mnuFenster->removeAction(a);
            a->deleteLater();
        }
    // In creation order a window's number does not change when another one becomes active.
    const QList<QMdiSubWindow*> children = m_form->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty()) return;
    QAction* sep = m_form->mnuFenster->addSeparator();
    sep->setProperty("velinorWindowList", true);
    int n = 0;
    for (QMdiSubWindow* sub : children) {
        // The title is put in last, so a "%1" inside it is not taken for a placeholder. The first
        // window becomes "&1" and its title, with the digit as access key.
        QAction* a = m_form->mnuFenster->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setProperty("velinorWindowList", true);
        a->setCheckable(true);
        a->setChecked(sub == ActiveSubWindow());
        // The window may be closed while its entry still exists; the guarded pointer is then null
        // and the click does nothing.
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, QtEdge::Slot("clsMainCode", "triggered", [this, target] {
            if (target && m_form) m_form->MdiArea()->setActiveSubWindow(target);
        }));
    }
}
