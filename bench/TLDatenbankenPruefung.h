#pragma once
// The benchmarks' view of the database window's controller: its selection window, the
// selected-records list and the wizard of "Inhalt ändern".
#include "databases/TLDatenbanken.h"
#include "wizard/frmTLAssistent.h"

#include <memory>

class TLDatenbankenPruefung {
public:
    explicit TLDatenbankenPruefung(TLDatenbanken& c) : c(c) {}
    TLDatenbanken& c;
    std::shared_ptr<IOM> frmSel() const { return c.frmSel; }
    frmList* frmSelektierte() const { return c.frmSelektierte; }
    frmTLAssistent* AssiFeldinhaltAendern() const { return c.mFeldinhalt->Assistent(); }
};
