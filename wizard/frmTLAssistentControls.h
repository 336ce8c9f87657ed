#pragma once
// Loading members of the wizard's control collections and the state of a page being built
// (internal to the wizard's files).
#include "wizard/frmTLAssistent.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

template <typename T>
T* frmTLAssistent::Load(const QString& collection, long index, QWidget* container) {
    if (QWidget* old = Ctrl(collection, index)) {
        old->hide();
        old->setProperty("CtrlName", QVariant());
        old->setProperty("Disposed", true);
        old->deleteLater();
    }
    auto* w = new T(container ? container : m_picControls);
    Register(w, collection, index);
    Preview(w);
    if (index > 0) ConnectEvents(w, collection, index);
    return w;
}

// The running positions of the page being built (twips).
struct frmTLAssistent::PagePlacement {
    long top0 = 0;       // the first row of the page area
    long pageWidth = 0;  // the right edge that elements without a width of their own reach
    long curTop = 0;     // the next free row
    long prevTop = 0;    // where the previous element's row starts
    // The bottom of the row so far while an element stands beside the previous one (0: none).
    long rowBottom = 0;
    long maxTop = 0, maxRight = 0;  // the extent of the page's controls
    // Printer elements so far: their paper-bin lists take the indexes after the last element.
    long printers = 0;
    QPointer<QWidget> prevCtrl;  // the control the next element in a row stands beside
};

// One element while it is placed: its place, colours and switches, and the controls it gets.
struct frmTLAssistent::ElementPlacement {
    ElementPlacement(PagePlacement& pg, long i, clsAssiElement* el) : page(pg), index(i), e(el), rowStart(pg.curTop) {}
    PagePlacement& page;
    long index;
    clsAssiElement* e;
    long x = 0, y = 0;
    long rowStart;  // the row the element starts in, the prevTop of the next element
    long fore = -1, back = -1;
    QString switches;
    std::optional<QFont> font;  // the element's own font (ItemsFont)
    // The control the element ends with (a function button or spin buttons after an entry
    // field) and, when that is not the element's own control, the element's own control.
    QPointer<QWidget> ctrl, ctrl2;
};

// Gives a page control its place in the tab order.
inline void SetTabPos(QWidget* w, long counter) { w->setProperty("TabIndex", qlonglong(counter)); }
