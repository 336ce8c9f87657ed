/*
 * Shows one record in a mask and ends the viewer when a button closes it. Go builds the
 * controller, connects its ButtonClick, and sets mask and record before showing it. Every way out
 * runs through mEdit_ButtonClick: index 0 saves a writable record and reports it, and other cases
 * reset the record. m_edit is the shared state, and an empty one means that no mask is open.
 */
#include "masks/clsShowAnyRecord.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "masks/IOM.h"
#include "masks/frmIOM.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLRecord.h"

clsShowAnyRecord::~clsShowAnyRecord() = default;

// shared_from_this below requires that the viewer is already owned by a shared_ptr. A null record
// returns 0 before anything is created.
long clsShowAnyRecord::Go(const clsTLRecordPtr& record, QObject* owner, long helpID, const clsControlPtr& maske) {
    if (!record) return 0;
    Fehlerwacht::Instance().Enter(QStringLiteral("[clsShowAnyRecord] Public Function Go(Record As clsTLRecord, Owner As Object, HelpID As Long, Optional Maske As clsControl = Nothing) As Long"),
                                  {{QStringLiteral("HelpID"), qlonglong(helpID)}});
    Procedure(QStringLiteral("clsShowAnyRecord"), QStringLiteral("Go")).Run({
        {50000, [&] { m_owner = owner; }},
        {50010, [&] {
             // Released with deleteLater: the controller may end inside its own event.
             m_edit = std::shared_ptr<IOM>(new IOM(), [](IOM* p) { p->deleteLater(); });
             m_edit->HoldOwner(shared_from_this());
             connect(m_edit.get(), &IOM::ButtonClick, this, &clsShowAnyRecord::mEdit_ButtonClick);
         }},
        {50020, [&] {
             QString caption;
             // The record set's name comes first; the mask's title serves only a record without a
             // set. The trimmed text also forms the "iom" name passed to InitIOM.
             if (const clsRecordSetPtr rs = record->RecordSet()) caption = rs->Name();
             else if (const clsControlPtr m = record->Maske()) caption = m->Titel();
             caption = caption.trimmed();
             m_edit->InitIOM(this, caption, QStringLiteral("iom") + caption, helpID, false, true);
         }},
        {50030, [&] {
             if (maske) m_edit->SetMaske(maske);
         }},
        {50040, [&] { m_edit->SetRecord(record); }},
        {50050, [&] { m_edit->Show(); }},
    });
    return 0;
}

void clsShowAnyRecord::SetFocusToIO(long index) {
    if (m_edit) m_edit->SetFocusField(index);
}

// Takes the same path as button 1, so the record is reset and not saved.
void clsShowAnyRecord::Abbrechen() { mEdit_ButtonClick(1); }

void clsShowAnyRecord::mEdit_ButtonClick(long index) {
    if (!m_edit) return;
    const clsTLRecordPtr record = m_edit->Record();
    AdressePtr kept;
    if (index == 0 && record && !record->ReadOnly()) {
        // A failed save keeps the mask open with the entries.
        if (!m_edit->UpdateRecord()) return;
        const clsControlPtr mask = record->Maske();
        // Saved is emitted only if the mask has an address object and the filled address has a
        // short name.
        if (mask && mask->ObjektFelder(QStringLiteral("Adresse")) >= 0) {
            auto adr = std::make_shared<Adresse>();
            if (record->ObjektFuellen(QStringLiteral("Adresse"), *adr, 0) && !adr->Kurzname.isEmpty()) kept = adr;
        }
        Q_EMIT ReadyToEdit(record);
    } else if (record) {
        record->Zuruecksetzen(false);
    }
    if (kept) Q_EMIT Saved(kept);
    // The controller's end closes the mask and ends the viewer.
    if (frmIOM* w = m_edit->Window()) w->OK = index == 0;
    // Emptying the member before closing makes a further click during Schliessen return at once,
    // while the local pointer keeps the controller alive until the call ends.
    std::shared_ptr<IOM> edit = std::move(m_edit);
    edit->Schliessen();
}
