#include "platform/widgets/controls/TypedLength.h"
#include "platform/base/QtEdge.h"

#include <QLineEdit>

TypedLength::TypedLength(QLineEdit* edit, int max) : QObject(edit), m_edit(edit), m_max(max), m_current(edit->text()) {
    // The text an edit started from: the last text announced by textChanged, or the one before
    // it when textChanged for this very edit came first.
    connect(edit, &QLineEdit::textChanged, this, QtEdge::Slot("TypedLength", "OnChanged", this, &TypedLength::OnChanged));
    connect(edit, &QLineEdit::textEdited, this, QtEdge::Slot("TypedLength", "OnEdited", this, &TypedLength::OnEdited));
}

QString TypedLength::Limit(const QString& before, const QString& edited, int max, int& cursor) {
    if (max <= 0 || edited.size() <= max || edited.size() <= before.size()) return edited;
    // Only one typed character is held back; a paste or a drop is kept whole, so that nothing
    // is cut unseen, and the field refuses the text when it is left.
    const bool einZeichen = edited.size() == before.size() + 1 && cursor >= 1 && QString(edited).remove(cursor - 1, 1) == before;
    if (!einZeichen) return edited;
    const int allowed = int(qMax<qsizetype>(max, before.size()));
    const int excess = int(edited.size()) - allowed;
    const int from = qBound(0, cursor - excess, int(edited.size()) - excess);
    cursor = from;
    return QString(edited).remove(from, excess);
}

void TypedLength::OnChanged(const QString&) {
    // The line's own text: a change announced after a correction made inside textEdited carries
    // the text from before the correction.
    m_before = m_current;
    m_current = m_edit->text();
}

void TypedLength::OnEdited(const QString& text) {
    int cursor = m_edit->cursorPosition();
    const QString limited = Limit(m_current == text ? m_before : m_current, text, m_max, cursor);
    if (limited == text) return;
    m_edit->setText(limited);
    m_edit->setCursorPosition(cursor);
}
