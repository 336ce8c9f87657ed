/*
 * Gives combo boxes and list widgets one interface by testing the widget's type in the call.
 * Another widget, or null, acts as an empty list without a choice. Select ties the parts together:
 * it searches the texts from Of and hands the row to SetCurrent.
 */
#include "wizard/ListEntries.h"

#include "platform/widgets/clsCommon.h"

#include <QComboBox>
#include <QListWidget>

namespace ListEntries {

QStringList Of(QWidget* w) {
    QStringList r;
    if (auto* c = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    if (auto* l = qobject_cast<QListWidget*>(w))
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

int Count(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->count();
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->count();
    return 0;
}

int Current(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
    // A list can have a current row that is not selected; that counts as no choice.
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentItem() && l->currentItem()->isSelected() ? l->currentRow() : -1;
    return -1;
}

void SetCurrent(QWidget* w, int row) {
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(row);
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        if (row < 0) {
            l->setCurrentRow(-1);
            // Current row and selection are separate states in a list, so both are cleared.
            l->clearSelection();
        } else {
            l->setCurrentRow(row);
        }
    }
}

QString TextOf(QWidget* w, int row) {
    if (row < 0) return QString();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->itemText(row);
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->item(row) ? l->item(row)->text() : QString();
    return QString();
}

int Select(QWidget* w, const QString& text) {
    const int row = int(Common().FindListIndex(Of(w), text, true, true));
    // Without a match the row is -1, which also drops the earlier choice.
    SetCurrent(w, row);
    return row;
}

}  // namespace ListEntries
