/*
 * Converts between QColor and numbers with red in the lowest byte, and colours widgets by changing
 * a copy of their palette and setting it back.
 */
#include "wizard/WizardColors.h"

#include <QPalette>
#include <QWidget>

namespace Wizard {
// For 0xFF8000 this gives red 0, green 128, blue 255.
QColor FromBgr(long bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }
long ToBgr(const QColor& c) { return long(c.red()) | (long(c.green()) << 8) | (long(c.blue()) << 16); }

void SetBackColor(QWidget* w, long bgr) {
    // Without this test -1 would come out as white, since its low three bytes are all 255.
    if (!w || bgr < 0) return;
    QPalette p = w->palette();
    const QColor c = FromBgr(bgr);
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void SetForeColor(QWidget* w, long bgr) {
    if (!w || bgr < 0) return;
    QPalette p = w->palette();
    const QColor c = FromBgr(bgr);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// A null widget gives 0, the same number as black.
long BackColorOf(const QWidget* w) { return w ? ToBgr(w->palette().color(QPalette::Window)) : 0; }
long ForeColorOf(const QWidget* w) { return w ? ToBgr(w->palette().color(QPalette::WindowText)) : 0; }
}  // namespace Wizard
