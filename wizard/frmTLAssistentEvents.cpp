// The page controls' callbacks that turn focus, change and click notifications into the
// wizard's owner events.
#include "wizard/frmTLAssistent.h"

#include "platform/tlrtm/clsFocusHighlight.h"

void frmTLAssistent::ConnectEvents(QWidget* w, const QString& collection, long index) {
    ConnectControlEvents(w, collection, index);
    ConnectFieldEvents(w, collection, index);
}

void frmTLAssistent::ConnectControlEvents(QWidget*, const QString&, long) {}

bool frmTLAssistent::ControlEventFilter(QObject*, QEvent*) { return false; }

void frmTLAssistent::RaiseChange(long index, bool& guard) {
    const clsAssiElement* e = Data(index);
    if (!e || !e->RaiseEvents) return;
    if (guard || m_building) return;
    guard = true;
    Q_EMIT Change(m_pageNr, index);
    guard = false;
}

void frmTLAssistent::RaiseFocus(long index, bool gained) {
    const clsAssiElement* e = Data(index);
    if (!e || !e->RaiseEvents || m_building) return;
    if (gained) Q_EMIT GotFocus(m_pageNr, index);
    else Q_EMIT LostFocus(m_pageNr, index);
}

void frmTLAssistent::HighlightFocus(QWidget* w) {
    if (m_focusHighlight && w) m_focusHighlight->FocusOn(w);
}
