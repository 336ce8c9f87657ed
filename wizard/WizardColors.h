#pragma once
// Colours of the wizard's controls in the suite's form &HBBGGRR (-1 = none), applied through
// the widgets' palettes.
#include <QColor>

class QWidget;

namespace Wizard {
QColor FromBgr(long bgr);
long ToBgr(const QColor& c);
// Back colour: the widget's window and base roles, filled; a negative colour does nothing.
void SetBackColor(QWidget* w, long bgr);
void SetForeColor(QWidget* w, long bgr);
long BackColorOf(const QWidget* w);
long ForeColorOf(const QWidget* w);
}  // namespace Wizard
