#pragma once
// The entries of the wizard's list-like controls (drop-down lists, combos, lists and check
// lists) read and chosen the same way whatever the control.
#include <QString>
#include <QStringList>

class QWidget;

namespace ListEntries {
QStringList Of(QWidget* w);
int Count(QWidget* w);
// The chosen entry's row; -1 when none is chosen.
int Current(QWidget* w);
// Chooses row; -1 chooses none.
void SetCurrent(QWidget* w, int row);
QString TextOf(QWidget* w, int row);
// Chooses the entry with text (case ignored); none when there is no such entry. Its row or -1.
int Select(QWidget* w, const QString& text);
}  // namespace ListEntries
