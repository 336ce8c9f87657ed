#pragma once
// The cell editor of a table of record fields: the entry line follows its column's field as the
// entry field does, taking no more characters than the field's length and its case rule as the
// letters are typed (Feldform). What the editor hands on is stored through the model.
#include "platform/storage/Feldform.h"

#include <QStyledItemDelegate>

#include <functional>

class FeldDelegate : public QStyledItemDelegate {
public:
    // form gives the field's forms for a column of the view's model.
    FeldDelegate(std::function<Feldform(int column)> form, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<Feldform(int)> m_form;
};
