// The editors of a mask's memo and chain fields: the large text editor for a memo, the chain
// table window for a chain. Memo edits stay in the record object until the mask's save; a chain
// is stored when its table saves.
#include "masks/IOM.h"

#include "core/DataFromDB.h"
#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "lists/frmKettenTab.h"
#include "masks/frmIOM.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlTabelle.h"
#include "platform/base/ScopeGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTableWidget>

void IOM::mIOM_MemoketteClick(long index, long typ) {
    frmIOM* w = m_window;
    long feldNummer = 0;
    TLIOPtr io;
    if (m_mask && w) {
        feldNummer = w->FeldNr(index, typ);
        io = feldNummer > 0 ? w->Feld(feldNummer) : nullptr;
        if (!io) feldNummer = 0;
    }
    if (!m_record || !io) {
        if (feldNummer >= 1) Q_EMIT ExtraFeldClick(feldNummer, typ);
        else Q_EMIT MemoKetteClick(index, typ);
        return;
    }
    const long recordField = io->FeldNr > 0 ? io->FeldNr : feldNummer;
    if (io->IstMemo()) {
        if ((io->Typ & 0x70) == 0x50) OpenProperties(feldNummer, io);
        else EditMemo(feldNummer, recordField, io);
    } else if (io->IstKette() && io->Param(5).isEmpty()) {
        if (io->Flags & 0x02) OpenGrid(feldNummer, recordField, io);
        else OpenKette(feldNummer, recordField, io);
    } else {
        Q_EMIT ExtraFeldClick(feldNummer, typ);
    }
}

void IOM::EditMemo(long feldNummer, long recordField, const TLIOPtr& io) {
    const QString stored = m_record->Feld(recordField);
    QString text = stored;
    long selStart = long(text.size());
    const int mode = m_record->ReadOnly() || io->ReadOnly() ? 2 : 0;
    const QString title = Common().StripAccel(io->Caption);
    // The mask keeps this record while the editor runs (EditorOffen), so the text goes to the
    // record it was read from.
    const clsTLRecordPtr record = m_record;
    bool store = false;
    {
        const QScopedValueRollback<bool> offen(m_memoOffen, true);
        store = Common().BigEdit(title, text, selStart, bool(io->Flags & 0x20), QString(), 0, QStringList(), mode, this);
        if (!store && mode == 0 && text != stored)
            store = Common().MsgBox(QStringLiteral("Möchten Sie die Änderungen speichern?"), MB::YesNo | MB::Question, title) == MB::IdYes;
    }
    if (!store || mode != 0) return;
    record->SetFeld(recordField, text);
    if (record != m_record) return;
    Q_EMIT Change(feldNummer);
    EintragVorhanden(m_record, feldNummer, 0);
}

// The keys of the chain table control: Down on the last row adds a row, F2 edits the row,
// Ctrl+Del deletes it.
QString IOM::KettenLegende() {
    const auto part = [](const QString& key, int text) {
        return key + QLatin1Char('=') + Common().StripAccel(Common().RtmText(text));
    };
    return part(QStringLiteral("Pfeil unten"), 124) + QStringLiteral(", ") + part(QStringLiteral("F2"), 130) + QStringLiteral(", ") +
           part(Common().KeyName(11) + QStringLiteral("+Entf"), 108) + QStringLiteral(", F10=Speichern und Ende");
}

void IOM::OpenKette(long feldNummer, long recordField, const TLIOPtr& io) {
    frmIOM* w = m_window;
    m_kette = m_record->Kette(recordField);
    if (!m_kette || !w) return;
    m_kettenIndex = feldNummer;
    const QString title = io->Param(3).isEmpty() ? Common().StripAccel(io->Caption) : io->Param(3);
    auto* k = new frmKettenTab;
    m_frmKette = k;
    k->Load();
    k->SetUeberschrift(w->Caption() + QStringLiteral(": ") + title);
    k->MyClass = this;
    k->SetReadOnly(m_record->ReadOnly());
    const clsControlPtr cols = m_kette->Maske();
    if (!cols || !k->Tabelle()->FelderSetzen(cols->Felder())) {
        k->Unload();
        m_frmKette = nullptr;
        Common().MsgBox(QStringLiteral("Es ist ein Fehler beim Öffnen der Kette aufgetreten.\rBitte melden Sie sich bei der Hotline."),
                        MB::Critical | MB::OK, QStringLiteral("Fehler beim Öffnen"));
        return;
    }
    k->Tabelle()->DatenSetzen(m_kette->Lesen());
    k->Tabelle()->SetTastenhinweis(KettenLegende());
    connect(k, &frmKettenTab::ButtonClick, this, [this](long index, bool) { frmKette_ButtonClick(index); });
    connect(k, &frmKettenTab::FTaste, this, &IOM::frmKette_FTaste);
    w->setEnabled(false);
    k->Show();
    Common().SafeSetFocus(k->Tabelle());
    // Ctrl+Down: the table starts on its last row.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Down, Qt::ControlModifier);
        QCoreApplication::sendEvent(k->Tabelle()->Table(), &key);
    }
    Q_EMIT KetteStarted(k, m_kette);
}

void IOM::frmKette_ButtonClick(long index) {
    if (index != 0 && index != 1) return;
    frmKettenTab* k = m_frmKette;
    if (!k) return;
    Fehlerwacht::Instance().Enter(QStringLiteral("[IOM] Private Sub frmKette_ButtonClick(Index As Long, OK As Boolean)"),
                                  {{QStringLiteral("Index"), qlonglong(index)}, {QStringLiteral("OK"), k->OK}});
    bool written = false;
    if (k->Changed && k->OK && m_kette) {
        // A chain that cannot be written (another program writing to the database) is reported;
        // leaving keeps the table open with its rows, so that they can be saved again.
        const bool ok = Procedure(kModule, QStringLiteral("frmKette_ButtonClick")).Run({{50000, [&] {
            // Writing the chain reports the record as changed; this mask must not refill its
            // fields from the stored record then, or entries not yet saved would be lost.
            const bool was = m_saving;
            m_saving = true;
            const ScopeGuard restore([this, was] { m_saving = was; });
            m_kette->Schreiben(k->Tabelle()->Daten());
            written = true;
        }}});
        if ((!ok && !written) || m_frmKette != k) return;
        if (written) Q_EMIT KetteChanged(m_kette);
    }
    if (frmIOM* w = m_window) w->setEnabled(true);
    k->Unload();
    Q_EMIT KetteEnded(k, m_kette);
    k->deleteLater();
    RunPulse::MitEingabe();
    m_frmKette = nullptr;
    m_kette.reset();
    if (m_record && written) EintragVorhanden(m_record, m_kettenIndex, 1);
    m_kettenIndex = 0;
}

void IOM::frmKette_FTaste(long pointer, long spalte, long fTaste) {
    if (fTaste != 3 || !m_kette || !m_frmKette) return;
    const clsControlPtr cols = m_kette->Maske();
    const TLIOPtr io = cols ? cols->Item(spalte + 1) : nullptr;
    if (!io || io->Param(1).isEmpty()) return;
    tlTabelle* tab = m_frmKette->Tabelle();
    FelderArray found;
    found.LBound = 0;
    for (long i = 0; i < cols->Count(); ++i) found.Items << QString();
    QLineEdit* box = tab->EditBox();
    const QString such = box ? box->text() : tab->TextMatrix(pointer, spalte);
    long versatz = 0;
    if (!DataFromDB::GetDataFromDB(io->Param(1), spalte, such, found, versatz) || !m_frmKette) return;
    for (long i = 0; i < cols->Count(); ++i) {
        const QString text = found.At(i);
        if (text.isEmpty()) continue;
        tab->SetTextMatrix(pointer, i, text);
        if (i == spalte && (box = tab->EditBox())) {
            box->setText(text);
            box->setCursorPosition(int(text.size()));
        }
    }
}
