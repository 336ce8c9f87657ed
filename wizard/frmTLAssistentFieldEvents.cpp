// Wiring of the fields' own callbacks: entry-field keys and changes, spin buttons, rich-text
// keys, the check list's menu, list tooltips and label clicks.
#include "wizard/frmTLAssistent.h"

#include "platform/controls/TLText.h"

void frmTLAssistent::ConnectFieldEvents(QWidget* w, const QString& collection, long index) {
    if (collection == QLatin1String("TLText")) {
        if (auto* t = qobject_cast<TLText*>(w)) {
            connect(t, &TLText::KeyDown, this, [this, index](int& keyCode, int& shift) { TLText_KeyDown(index, keyCode, shift); });
            connect(t, &TLText::FKey, this, [this, index](int fKeyNumber) { TLText_FKey(index, fKeyNumber); });
        }
    }
}

bool frmTLAssistent::FieldEventFilter(QObject*, QEvent*) { return false; }

void frmTLAssistent::FieldKeyDown(QWidget*, int&, int&) {}
