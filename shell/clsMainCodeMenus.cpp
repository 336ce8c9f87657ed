// Menus of the main window and the keyboard shortcut table.
#include "shell/clsMainCode.h"

#include "core/TLStart.h"
#include "platform/base/ProgItem.h"
#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/widgets/clsCommon.h"
#include "shell/IShellChild.h"
#include "shell/MenuArray.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QMdiSubWindow>

// Builds the main window's menus while the program runs and turns key presses into the same
// commands. A menu number is resolved to a named MenuArray of the form; entries are then changed
// in place or added there, carrying the command number as help context ID and the tooltip and
// arguments as tag. AddMenuEntry also fills the shortcut tables, which TranslateAccelerator later
// reads to pass a command to HauptVerteiler. While m_collectExtras is set, the entries handled are
// handed to AddExtra as well.
MenuArray* clsMainCode::MenuEntry(long menue) const {
    if (!m_form) return nullptr;
    QString name;
    // The last digit of the two-digit numbers becomes a zero-based suffix: 7 gives "mnuSub7", 11
    // gives "mnuSub1_0", 23 gives "mnuSub2_2". 10 still belongs to the plain range.
    if (menue >= 1 && menue <= 10)
        name = QStringLiteral("mnuSub%1").arg(menue);
    else if ((menue >= 11 && menue <= 13) || (menue >= 21 && menue <= 23))
        name = QStringLiteral("mnuSub%1_%2").arg(menue / 10).arg(menue % 10 - 1);
    else {
        switch (menue) {
        case 1000: name = QStringLiteral("mnuMain"); break;
        case 1001: name = QStringLiteral("mnuDateiStd"); break;
        case 1002: name = QStringLiteral("mnuFensterStd"); break;
        case 1003: name = QStringLiteral("mnuHelpHilfe"); break;
        case 1004: name = QStringLiteral("mnuService"); break;
        case 1101: name = QStringLiteral("mnuTalvenorStd"); break;
        case 1102: name = QStringLiteral("mnuTalvenorTest"); break;
        case 1103: name = QStringLiteral("mnuTalvenorSize"); break;
        case 1106: name = QStringLiteral("mnuTalvenorExtra"); break;
        default: return nullptr;
        }
    }
    return m_form->MenuArrayByName(name);
}

// Rewrites an element that already exists. Unlike AddMenuEntry it checks no rights, loads no new
// element and registers no shortcut; an unknown menu or index gives nullptr.
QAction* clsMainCode::SetMenuItem(long menue, int index, long progID, const QString& caption, const QString& tooltiptext,
                                  const QString& args) {
    MenuArray* arr = MenuEntry(menue);
    if (!arr) return nullptr;
    QAction* a = arr->Element(index);
    if (!a) return nullptr;
    MenuArray::SetCaption(a, caption);
    MenuArray::SetHelpContextID(a, progID);
    // The tag holds the tooltip, then a NUL character and the arguments. Without arguments the NUL
    // is left out too, so code that splits the tag must accept both forms.
    MenuArray::SetTag(a, args.isEmpty() ? tooltiptext : tooltiptext + QChar(0) + args);
    if (!a->isVisible()) a->setVisible(true);
    if (m_collectExtras) AddExtra(a);
    return a;
}

QAction* clsMainCode::AddMenuEntry(long menue, long progID, const QString& caption, const QString& tooltiptext,
                                   const QString& args, const QString& rights, int keyCode, int shift,
                                   const QVariant& iconID) {
    ProgItemPtr item = AddProgItem(progID, caption, caption, tooltiptext, 0, 0, rights);
    // Without a ProgItem the entry is refused, except for numbers up to 1, which have to pass the
    // permission check here instead. Such entries then count as visible and enabled.
    if (!item && !(progID <= 1 && TLStart::HasPermission(rights, QString()))) return nullptr;
    const long state = item ? item->ProgState : (ProgItem::Visible | ProgItem::Enabled);

    QString text = caption;
    // These bounds keep the table index at 7 * 256 + 255 = 2047 at most. Values outside them still
    // give an entry, just without a shortcut.
    if (keyCode >= 1 && keyCode <= 255 && shift >= 0 && shift <= 7) {
        // Slot 0 means "no shortcut", so the search starts at 1; a slot is free while its program
        // number is 0. When all 255 are taken, the entry is made without a key.
        int slot = 0;
        for (int i = 1; i <= 255 && !slot; ++i)
            if (m_shortcutProgID[i] == 0) slot = i;
        if (slot) {
            // Modifier bits go above the key code: shift 2 with key 83 gives 2 * 256 + 83 = 595.
            // TranslateAccelerator must compute the index in the same way.
            const int key = shift * 256 + keyCode;
            m_shortcutProgID[slot] = progID;
            m_shortcutArgs[slot] = args;
            // A child's shortcut is released with its other extras; what it hid comes back.
            if (m_collectExtras) m_childShortcuts.insert(slot, {key, m_shortcutIndex[key]});
            // A later registration of the same combination wins. Slots end at 255, so they fit
            // into an unsigned char.
            m_shortcutIndex[key] = static_cast<unsigned char>(slot);
            text += QLatin1Char('\t');
            if (shift & 1) text += Common().KeyName(18) + QLatin1Char('+');
            if (shift & 2) text += Common().KeyName(11) + QLatin1Char('+');
            if (shift & 4) text += Common().KeyName(12) + QLatin1Char('+');
            // Codes 112 to 127 are the function keys, so 116 becomes "F5"; other codes are shown
            // as the character with that code.
            if (keyCode >= 112 && keyCode <= 127)
                text += QLatin1Char('F') + QString::number(keyCode - 111);
            else
                text += QChar(keyCode);
        }
    }

    // The shortcut is already registered here, so it stays in force even when the menu number is
    // unknown and nullptr is returned.
    MenuArray* arr = MenuEntry(menue);
    if (!arr) return nullptr;
    QAction* a = nullptr;
    // An array holding just its template gives that element to the first entry; otherwise a new
    // element is loaded, marked as made at run time and connected to MenuCall.
    if (arr->Count() == 1 && MenuArray::IsTemplate(arr->Element(arr->Indexes().first()))) {
        a = arr->Element(arr->Indexes().first());
    } else {
        a = arr->Load(arr->NextFreeIndex());
        if (!a) return nullptr;
        a->setProperty("velinorRuntime", true);
        connect(a, &QAction::triggered, this, QtEdge::Slot("clsMainCode", "MenuCall", [this, a] { MenuCall(a); }));
    }
    a->setEnabled(state & ProgItem::Enabled);
    MenuArray::SetCaption(a, text);
    MenuArray::SetHelpContextID(a, progID);
    a->setVisible(state & ProgItem::Visible);
    if (state & ProgItem::Ticked) a->setCheckable(true);
    if (a->isCheckable()) a->setChecked(state & ProgItem::Ticked);
    MenuArray::SetTag(a, args.isEmpty() ? tooltiptext : tooltiptext + QChar(0) + args);
    // Once an entry with a higher index exists, element 0 is hidden if its caption has at most one
    // character, as it then serves only as a placeholder.
    if (MenuArray::Index(a) > 0)
        if (QAction* t = arr->Element(0); t && MenuArray::Caption(t).size() <= 1) t->setVisible(false);
    const bool hasIcon = iconID.isValid() && !iconID.isNull() && !iconID.toString().isEmpty();
    if (hasIcon) SetMenuIcon(a, iconID);
    if (m_collectExtras) AddExtra(a);
    return a;
}

// Numbers and numeric texts both map to "A" plus the number, so 5 and "5" give "A5"; other texts
// are the key themselves. A numeric 0 throws at once, while the text "0" does not become "A0".
// Keys the image list does not contain throw error 35601.
void clsMainCode::SetMenuIcon(QAction* entry, const QVariant& iconID) {
    QString key;
    bool isNumber = false;
    const long n = iconID.toString().toLong(&isNumber);
    if (isNumber && iconID.metaType().id() != QMetaType::QString) {
        if (n == 0) throw TLError(35601, QStringLiteral("Element nicht gefunden"), QStringLiteral("ImageList"));
        key = QStringLiteral("A") + QString::number(n);
    } else if (isNumber) {
        key = n == 0 ? QString() : QStringLiteral("A") + QString::number(n);
    } else {
        key = iconID.toString();
    }
    // Icons are kept by key, so the image list is asked only on the first use of each one.
    auto it = m_menuIcons.find(key);
    if (it == m_menuIcons.end()) {
        if (!m_form || !m_form->imgQuick.Contains(key))
            throw TLError(35601, QStringLiteral("Element nicht gefunden"), QStringLiteral("ImageList"));
        it = m_menuIcons.insert(key, m_form->imgQuick.Icon(key));
    }
    entry->setIcon(it.value());
}

bool clsMainCode::AnyModalOpen() const { return QApplication::activeModalWidget() != nullptr; }

// Returns true only when a command was started. The key code is cleared before the dispatch, so
// the caller sees the key as used up; on false both values are unchanged.
bool clsMainCode::TranslateAccelerator(int& keyCode, int& shift) {
    if (!m_form || !m_form->isEnabled() || AnyModalOpen()) return false;
    if (keyCode < 0 || keyCode > 255 || shift < 0 || shift > 7) return false;
    const int slot = m_shortcutIndex[shift * 256 + keyCode];
    if (!slot) return false;
    keyCode = 0;
    HauptVerteiler(m_shortcutProgID[slot], m_shortcutArgs[slot]);
    return true;
}

// The chosen index is stored in any case, but the active child hears of it only while MainPop is
// not set. Exceptions from the child are dropped.
void clsMainCode::Popup(int index, const QString& caption) {
    if (m_form) m_form->PopItem = index;
    if (MainPop) return;
    try {
        if (IShellChild* child = ShellChildOf(ActiveSubWindow())) child->Popup(index, caption);
    } catch (...) {
    }
}
