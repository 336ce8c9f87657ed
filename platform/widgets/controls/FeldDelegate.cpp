/*
 * Builds the standard cell editor and, if it is a line edit, fits it with the length limit and
 * case rule of its column's field.
 */
#include "platform/widgets/controls/FeldDelegate.h"

#include "platform/base/QtEdge.h"
#include "platform/widgets/controls/TypedLength.h"

#include <QLineEdit>

FeldDelegate::FeldDelegate(std::function<Feldform(int column)> form, QObject* parent)
    : QStyledItemDelegate(parent), m_form(std::move(form)) {}

QWidget* FeldDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QtEdge::Call("FeldDelegate", "createEditor", static_cast<QWidget*>(nullptr), [&]() -> QWidget* {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line || !m_form) return editor;
        const Feldform form = m_form(index.column());
        // The limit first, so that the case rule sees the text as it stands.
        new TypedLength(line, form.Eingabelaenge());
        if (form.grossschrift) {
            // form is captured by copy because the handler outlives this call; with line as
            // context the connection ends with the editor. setText does not emit textEdited, so
            // the correction below does not call the handler again.
            QObject::connect(line, &QLineEdit::textEdited, line, QtEdge::Slot("FeldDelegate", "textEdited", [line, form] {
                const QString t = line->text();
                const QString ruled = form.Schreibweise(t);
                if (ruled == t) return;
                // setText moves the cursor to the end, so its place is kept for typing in
                // mid-text.
                const int pos = line->cursorPosition();
                line->setText(ruled);
                line->setCursorPosition(pos);
            }));
        }
        return editor;
    });
}
