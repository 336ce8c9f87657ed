#pragma once
// Loading members of the wizard's control collections (internal to the wizard's files).
#include "wizard/frmTLAssistent.h"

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
