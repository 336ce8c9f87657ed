/*
 * Loads and unloads actions by index, keeping m_elements and the container's action list in step.
 * An entry's data lives in properties of the action itself, so the static helpers work on an
 * action without knowing its array.
 */
#include "shell/MenuArray.h"


#include <QMenu>
#include <QWidget>

QAction* MenuArray::Element(int index) const { return m_elements.value(index, nullptr); }

QList<QAction*> MenuArray::Elements() const { return m_elements.values(); }

int MenuArray::NextFreeIndex() const {
    // Starting at the count does not fill gaps: with 0, 1 and 3 loaded it tries 3, finds it taken
    // and returns 4, not 2.
    int i = Count();
    while (m_elements.contains(i)) ++i;
    return i;
}

QAction* MenuArray::Load(int index) {
    if (m_elements.contains(index) || !m_container) return nullptr;
    // The container is the parent and deletes the action with itself.
    auto* a = new QAction(m_container);
    a->setProperty(MenuProp::Index, index);
    a->setProperty(MenuProp::Array, m_name);
    a->setProperty(MenuProp::HelpContextID, 0);
    // After the array's last element (by index below this one, else the first above it).
    QAction* before = nullptr;
    // The index is not taken, so this finds the next higher element: with 1 and 5 loaded, 3 goes
    // in front of 5.
    auto it = m_elements.lowerBound(index);
    if (it != m_elements.end()) {
        before = it.value();
    } else if (!m_elements.isEmpty()) {
        // Above all loaded indexes, the new entry goes in front of whatever action follows the
        // array's last element, so foreign entries further down stay below it.
        const QList<QAction*> all = m_container->actions();
        const qsizetype pos = all.indexOf(m_elements.last());
        if (pos >= 0 && pos + 1 < all.size()) before = all[pos + 1];
    }
    // A null before appends, as for an array's first element.
    m_container->insertAction(before, a);
    m_elements.insert(index, a);
    return a;
}

bool MenuArray::Unload(int index) {
    QAction* a = m_elements.take(index);
    if (!a) return false;
    if (m_container) m_container->removeAction(a);
    // An action does not own its menu, so the submenu is deleted separately. Deferred deletion
    // lets an entry be unloaded from its own click handler.
    if (QMenu* sub = a->menu()) sub->deleteLater();
    a->deleteLater();
    return true;
}

void MenuArray::SetCaption(QAction* a, const QString& caption) {
    a->setProperty(MenuProp::Caption, caption);
    a->setSeparator(caption == QLatin1String("-"));
    // A separator gets no new text; its "-" is read back from the property.
    if (caption != QLatin1String("-")) a->setText(caption);
}

QString MenuArray::Caption(const QAction* a) { return a->property(MenuProp::Caption).toString(); }
long MenuArray::HelpContextID(const QAction* a) { return a->property(MenuProp::HelpContextID).toLongLong(); }
void MenuArray::SetHelpContextID(QAction* a, long id) { a->setProperty(MenuProp::HelpContextID, static_cast<qlonglong>(id)); }
QString MenuArray::Tag(const QAction* a) { return a->property(MenuProp::Tag).toString(); }

void MenuArray::SetTag(QAction* a, const QString& tag) {
    a->setProperty(MenuProp::Tag, tag);
    // The help part shows in the status bar while the entry is highlighted.
    const qsizetype nul = tag.indexOf(QChar(0));
    // Only the part before the NUL is shown; the argument string after it stays in the property.
    a->setStatusTip(nul < 0 ? tag : tag.left(nul));
}

int MenuArray::Index(const QAction* a) { return a->property(MenuProp::Index).toInt(); }
QString MenuArray::ArrayName(const QAction* a) { return a->property(MenuProp::Array).toString(); }

bool MenuArray::IsTemplate(const QAction* a) {
    const QString c = Caption(a);
    // A caption never set reads as empty, so such an entry counts as a template too.
    return c.size() <= 1 && c != QLatin1String("-");
}
