// Program items: the store, registration, state propagation, removal, lock-down.
#include "shell/clsMainCode.h"

#include "core/TLStart.h"
#include "platform/base/ProgItem.h"
#include "platform/base/TLError.h"
#include "platform/widgets/clsCommon.h"
#include "shell/MenuArray.h"
#include "shell/MenuTexts.h"
#include "shell/frmMain.h"

#include <QMenu>
#include <QPushButton>
#include <QToolBar>

// Keeps one shared item per program number and carries state changes from it to the menus, the
// toolbar and the express buttons. InitProgItems fills the store, AddProgItem creates an item or
// fills in an existing one, and Item looks it up. SetProgIDState writes the item first, then
// updates the elements that carry the number, and emits ProgIDState last. Menu entries and express
// buttons hold the number as a help context, toolbar buttons at the start of their tag.
// InitProgItems begins with an empty store, so items added before it are lost.
ProgItemPtr clsMainCode::AddProgItem(long progID, const QString& caption, const QString& menuCaption,
                                     const QString& tooltip, long configType, long iconID, const QString& rights) {
    // Numbers up to 1 and a refused permission give nullptr and leave the store untouched, so
    // callers have to check the result.
    if (progID <= 1 || !TLStart::HasPermission(rights, QString())) return nullptr;
    if (!m_progItems) m_progItems.emplace();
    // The lookup creates an empty slot for a new number, which the next step fills at once.
    ProgItemPtr& slot = (*m_progItems)[progID];
    if (!slot) {
        slot = std::make_shared<ProgItem>();
        slot->ProgID = progID;
        slot->ProgCaption = caption;
        // Only a new item starts visible and enabled; adding a number again leaves its present
        // state alone.
        slot->ProgState = ProgItem::Visible | ProgItem::Enabled;
    }
    ProgItem& it = *slot;
    it.ProgID = progID;
    // The first caption that is not empty stays, while later menu captions and tips replace
    // earlier ones. Adding a number with caption A and then with B keeps A. An empty text, a
    // configType of -1 or an icon of 0 changes nothing.
    if (it.ProgCaption.isEmpty()) it.ProgCaption = caption;
    if (!menuCaption.isEmpty()) it.ProgMenuCaption = menuCaption;
    if (!tooltip.isEmpty()) it.ProgTooltip = tooltip;
    if (configType != -1) it.ConfigType = configType;
    if (iconID > 0) it.ProgIconID = iconID;
    return slot;
}

// Uses find, since the lookup by brackets would put an empty slot into the store for each unknown
// number.
ProgItemPtr clsMainCode::Item(long progID) const {
    if (!m_progItems) return nullptr;
    const auto it = m_progItems->find(progID);
    return it == m_progItems->end() ? nullptr : it->second;
}

namespace {
// A tag such as "76:abc" gives 76, and a tag without a colon is read whole. Text that is no number
// gives 0.
long TagProgID(const QString& tag) {
    // The number at the start of the tag (before its colon).
    const QString head = tag.section(QLatin1Char(':'), 0, 0).trimmed();
    bool ok = false;
    const long id = head.toLong(&ok);
    return ok ? id : 0;
}
}  // namespace

void clsMainCode::ApplyStateTo(QAction* a, long state, bool toolButton) {
    a->setEnabled(state & ProgItem::Enabled);
    // An action has to be checkable before it can be checked. It stays checkable once ticked, so a
    // later state without the tick clears the mark through the next line.
    if (state & ProgItem::Ticked) a->setCheckable(true);
    if (a->isCheckable()) a->setChecked(state & ProgItem::Ticked);
    if (toolButton) a->setProperty("velinorValue", (state & ProgItem::Ticked) ? 1 : 0);
    a->setVisible(state & ProgItem::Visible);
}

void clsMainCode::SetProgIDState(long progID, long state) {
    // Without a store or a window nothing happens, not even the signal. A number without an item
    // still reaches the menus, toolbar and buttons below.
    if (!m_progItems || !m_form) return;
    if (ProgItemPtr it = Item(progID)) it->ProgState = state;
    for (MenuArray* arr : m_form->MenuArrays())
        for (QAction* a : arr->Elements())
            if (MenuArray::HelpContextID(a) == progID) ApplyStateTo(a, state, false);
    if (QToolBar* tb = MyToolBar())
        for (QAction* a : tb->actions())
            if (TagProgID(a->property("velinorTag").toString()) == progID) ApplyStateTo(a, state, true);
    // The express buttons (the template, element 0, stays hidden).
    for (std::size_t i = 1; i < m_form->cmdExpress.size(); ++i) {
        QPushButton* b = m_form->cmdExpress[i];
        if (b->property("HelpContextID").toLongLong() != progID) continue;
        // Express buttons take over only enabled and visible; a tick in the state does not show on
        // them.
        b->setEnabled(state & ProgItem::Enabled);
        b->setVisible(state & ProgItem::Visible);
    }
    // Sent last, so that receivers find the item and the elements already changed.
    Q_EMIT ProgIDState(progID, state);
}

void clsMainCode::RemoveProgItem(long progID) {
    // The item goes first. If a designed menu entry then raises the error below, the item is
    // already gone and the toolbar has not been touched.
    if (m_progItems) m_progItems->erase(progID);
    if (!m_form) return;
    for (MenuArray* arr : m_form->MenuArrays()) {
        for (int idx : arr->Indexes()) {
            QAction* a = arr->Element(idx);
            if (MenuArray::HelpContextID(a) != progID) continue;
            // Elements of the window's design cannot be unloaded.
            if (a->property("velinorRuntime").toBool())
                arr->Unload(idx);
            else
                throw TLError(362, QStringLiteral("Zur Entwurfszeit erstellte Steuerelemente können nicht entladen werden."),
                              QStringLiteral("DEDovuz"));
        }
    }
    if (QToolBar* tb = MyToolBar())
        for (QAction* a : tb->actions())
            if (TagProgID(a->property("velinorTag").toString()) == progID) {
                // actions() returns its own list, so removing an action does not disturb the loop.
                // The button leaves the toolbar at once, while the action itself lives until
                // control is back in the event loop.
                tb->removeAction(a);
                a->deleteLater();
            }
}

void clsMainCode::DisableApp() {
    if (MenuArray* main = MenuEntry(1000))
        for (QAction* a : main->Elements()) a->setVisible(false);
    // The order matters: hiding the two bars sets their items to state 3, still visible and
    // enabled. The state 0 below has to follow, or the user could switch the bars on again from
    // their menu entries.
    ShowExpressBar(false);
    ShowToolbar(false);
    SetProgIDState(78, 0);
    SetProgIDState(76, 0);
}

// The receiver hands the item back through the signal's last argument, so it has to be connected
// directly; a queued one would run after the return. With no answer the result is null.
ProgItemPtr clsMainCode::RaiseFindProg(long progID, const QString& zusatz) {
    ProgItemPtr item;
    Q_EMIT FindProg(progID, zusatz, item);
    return item;
}

void clsMainCode::InitProgItems() {
    // Replaces an existing store instead of adding to it.
    m_progItems.emplace();
    const auto add = [&](long id, const QString& caption, const QString& menu, const QString& tip = QString(), long icon = 0) {
        // Built-in items get a configType of 0, and an icon of 0 leaves the icon number as it is.
        AddProgItem(id, caption, menu, tip, 0, icon, QString());
    };
    const auto ref = [](const char* r) { return MenuTexts::Resolve(QString::fromUtf8(r)); };
    add(29, QStringLiteral("Programm beenden"), Common().RtmText(107), QStringLiteral("Beendet das laufende Programm"));
    add(28, QStringLiteral("Programm sofort beenden"), Common().RtmText(107),
        QStringLiteral("Beendet das laufende Programm ohne Rückfragen"));
    add(27, QStringLiteral("Programm neu starten"), QStringLiteral("&Neu Starten"),
        QStringLiteral("Beendet das laufende Programm und startet es sofort neu"));
    add(11, QStringLiteral("Neue Datei"), Common().RtmText(106));
    add(12, QStringLiteral("Datei öffnen"), ref("#113&f"));
    add(13, QStringLiteral("Datei schließen"), ref("#9&c"));
    add(14, QStringLiteral("Datei speichern"), ref("#102&s"));
    add(15, QStringLiteral("Datei speichern unter ..."), ref("#131..."));
    add(21, QStringLiteral("Seitenansicht..."), QStringLiteral("Seitenansic&ht"), QString(), 3);
    add(22, QStringLiteral("Seitenansicht"), QStringLiteral("Seitenansic&ht"), QString(), 3);
    add(23, ref("#100...&-"), ref("#100&d"), QString(), 2);
    add(24, Common().StripAccel(Common().RtmText(100)), ref("#100&d"), QString(), 2);
    add(25, QStringLiteral("Version der Programmfunktion anzeigen"), QStringLiteral("&Version"),
        QStringLiteral("Zeigt die Versionsinformationen zu dem gerade offenen Programmfunktionsfenster an"));
    add(26, QStringLiteral("Fenster schließen"), QStringLiteral("F&enster schließen"),
        QStringLiteral("Schließt das aktive Programmfunktionsfenster"), 1);
    add(71, QStringLiteral("Fenster überlappend anordnen"), QStringLiteral("Ü&berlappend"),
        QStringLiteral("Stapelt alle Programmfunktionsfenster von oben links nach unten rechts"));
    add(72, QStringLiteral("Fenster anordnen"), QStringLiteral("&Anordnen"),
        QStringLiteral("Versucht alle Fenster vollständig neben- und untereinander zu legen"));
    add(73, QStringLiteral("Symbole anordnen"), QStringLiteral("&Symbole anordnen"),
        QStringLiteral("Legt alle minimierten Programmfunktionsfenster von unten links beginnend nebeneinander"));
    add(74, QStringLiteral("Alle Fenster minimieren"), QStringLiteral("Alle &minimieren"),
        QStringLiteral("Minimiert alle geöffneten Programmfunktionsfenster"));
    add(75, QStringLiteral("Alle Fenster schließen"), QStringLiteral("Alle s&chließen"),
        QStringLiteral("Schließt alle geöffneten Programmfunktionsfenster und lässt nur das Hauptfenster offen"));
    add(76, QStringLiteral("Werkzeugleiste ein-/ausschalten"), QStringLiteral("&Werkzeugleiste"));
    add(77, QStringLiteral("Statusleiste ein-/ausschalten"), QStringLiteral("Status&leiste"));
    add(78, QStringLiteral("Expressleiste ein-/ausschalten"), QStringLiteral("&Expressleiste"));
    add(81, Common().StripAccel(Common().RtmText(8)), ref("#8&h"));
    add(82, QStringLiteral("Inhaltsverzeichnis der Hilfe"), QStringLiteral("I&nhalt"));
    // From here on a failure only leaves its item out.
    try {
        // Both conditions must hold: an application object exists and it answers yes. No answer
        // counts as no, and the two help menu elements are then not shown from here.
        if (TLStart::AppObj && TLStart::AppObj->HasHelpVideos().value_or(false)) {
            add(83, QStringLiteral("Lernvideos anzeigen"), QStringLiteral("Lern&videos"));
            if (MenuArray* help = MenuEntry(1003)) {
                help->Element(2)->setVisible(true);
                help->Element(3)->setVisible(true);
            }
        }
    } catch (...) {
    }
    try {
        // The setting is read only if the application allows the internet, and an empty one leaves
        // the item out.
        if (TLStart::AppObj && TLStart::AppObj->UseInternet().value_or(false) &&
            !TLStart::GetIniSetting(QStringLiteral("URL"), QStringLiteral("AdditionalDocs")).isEmpty()) {
            add(86, QStringLiteral("Dokumentation"), QStringLiteral("&Weitere hilfreiche Dokumentationen"),
                QStringLiteral("Öffnet ein Fenster zur Anzeige weiterer hilfreicher Dokumente"));
            if (MenuArray* help = MenuEntry(1003)) help->Element(4)->setVisible(true);
        }
    } catch (...) {
    }
    // These last items do not depend on the two optional ones above and are added even if those
    // failed.
    add(89, QStringLiteral("Programminformation anzeigen"), QStringLiteral("&Info"));
    add(84, QStringLiteral("E-Mail an Talvenor schicken"), QStringLiteral("E-&Mail"));
    add(85, QStringLiteral("Internetseite von Talvenor aufrufen"), QStringLiteral("&Homepage"));
    add(64, QStringLiteral("Verknüpfung auf dem Desktop erstellen"), QStringLiteral("&Verknüpfung auf dem Desktop"),
        QStringLiteral("Hiermit wird eine Verknüpfung zum Aufrufen des Programms auf dem Desktop erstellt"));
}
