// The address label of the grid window's current record.
#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "databases/AufkleberAdresse.h"
#include "letter/frmPrintAdresse.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"

void TLDatenbanken::DruckeAdresse() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub DruckeAdresse()"));
    Procedure(QStringLiteral("TLDatenbanken"), QStringLiteral("DruckeAdresse")).Run({
        {50000, [&] {
             if (!mDatenbank || !mDatenbank->Maske() || !frmGrid) Procedure::Leave();
             const clsTLRecordPtr rec = frmGrid->Record();
             if (!rec) Procedure::Leave();
             const auto adr = AufkleberAdresse::Aus(*mDatenbank->Maske(), *rec, {mNameFeld, mOrtFeld});
             // Each label command opens a window of its own; an earlier one ends by itself.
             auto* w = new frmPrintAdresse();
             frmDruckeAdresse = w;
             connect(w, &frmPrintAdresse::BearbeitungBeendet, this, &TLDatenbanken::frmDruckeAdresse_BearbeitungBeendet,
                     Qt::DirectConnection);
             w->Go(rec->SatzNr(), 0, adr, 0, !mPortobuchVorhanden);
         }},
    });
}
