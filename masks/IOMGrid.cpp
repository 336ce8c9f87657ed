// The record-chain grid: a chain whose rows are records is shown in the grid window beside the
// mask, which stays usable. The grid asks the mask's owner to show an existing or a new record;
// a second record chain replaces an open grid.
#include "masks/IOM.h"

#include "lists/frmDatengridMDI.h"
#include "masks/frmIOM.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QPushButton>

frmDatengridMDI* IOM::GridFenster() const { return m_frmGrid; }

void IOM::OpenGrid(long feldNummer, long recordField, const TLIOPtr& io) {
    frmIOM* w = m_window;
    clsRecordSetPtr kette = m_record->Kette(recordField);
    if (!kette || !w) return;
    m_kette = kette;
    m_kettenIndex = feldNummer;
    const QString title = io->Param(3).isEmpty() ? Common().StripAccel(io->Caption) : io->Param(3);
    if (m_frmGrid) m_frmGrid->Schliessen();
    CloseGrid();
    auto* g = new frmDatengridMDI;
    m_frmGrid = g;
    g->SetHideMasks(true);
    // The grid asks the mask's owner, not the mask, for its objects.
    g->SetOwner(dynamic_cast<IGridOwner*>(m_owner));
    g->SetRegistryName(w->RegistryName() + QString::number(recordField));
    connect(g, &frmDatengridMDI::ButtonClick, this, &IOM::frmGrid_ButtonClick);
    connect(g, &frmDatengridMDI::GridDblClick, this, [this] {
        if (m_frmGrid) Q_EMIT KetteShowRecord(m_frmGrid->Record());
    });
    connect(g, &frmDatengridMDI::Tastendruck, this, &IOM::frmGrid_Tastendruck);
    g->Load();
    g->SetRecordSet(kette);
    g->setWindowTitle(title);
    g->ButtonCaption(1, Common().RtmText(122), g->cmdButton(1) ? g->cmdButton(1)->toolTip() : QString());
    g->ButtonCaption(0, Common().RtmText(7), g->cmdButton(0) ? g->cmdButton(0)->toolTip() : QString());
    if (!m_record->ReadOnly()) g->AddButton(Common().RtmText(106), QStringLiteral("Neuer Eintrag"), frmDatengridMDI::btNormal);
    g->Show();
}

// Unloads the grid window (when one is open) and lets it go.
void IOM::CloseGrid() {
    frmDatengridMDI* g = m_frmGrid;
    m_frmGrid = nullptr;
    if (!g) return;
    g->disconnect(this);
    g->Unload();
    g->deleteLater();
}

void IOM::frmGrid_ButtonClick(long index) {
    switch (index) {
    case 0:
        CloseGrid();
        SetFocus();
        break;
    case 1:
        if (m_frmGrid) Q_EMIT KetteShowRecord(m_frmGrid->Record());
        break;
    case 2:
        GridNewRecord();
        break;
    default:
        break;
    }
}

void IOM::GridNewRecord() {
    if (!m_frmGrid || !m_record || m_record->ReadOnly()) return;
    const clsRecordSetPtr rs = m_frmGrid->RecordSet();
    if (!rs) return;
    bool flag = false;
    if (rs->KettenFeld() != 0) {
        const clsTLRecordPtr parent = rs->ParentRecord();
        const clsControlPtr mask = parent ? parent->Maske() : nullptr;
        const TLIOPtr io = mask ? mask->Item(rs->KettenFeld()) : nullptr;
        flag = io && (io->Typ & 0x04);
    }
    Q_EMIT KetteShowRecord(rs->NeuerRecord(flag));
}

void IOM::frmGrid_Tastendruck(int keyCode, int shift) {
    if (keyCode == 45) {
        GridNewRecord();
    } else if (keyCode == 121 && shift == 0) {
        if (m_kette && m_kettenIndex > 0) frmGrid_ButtonClick(0);
    }
}
