// The record binding of the mask: field texts whatever control shows them, filling the mask
// from the record, writing the entries back and storing them (a damaged index is rebuilt once),
// the markers of memo, chain and extra fields, the descriptors from a mask.
#include "masks/IOM.h"

#include "core/DataFromDB.h"
#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "masks/frmIOM.h"
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/base/ScopeGuard.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

bool IsRichText(const TLIO& io) { return (io.Typ & 0x100) != 0; }
bool IsCheckBox(const TLIO& io) { return !IsRichText(io) && (io.Typ & 0x77) == 0x46; }

// The key field of a damaged index from the runtime's error text: the three characters before
// the double quote that " hat die" follows, when that quote stands at position 26 or later.
std::optional<long> DamagedIndexField(const TLError& e) {
    if (e.Number != 6) return std::nullopt;
    const qsizetype q = e.Description.indexOf(QStringLiteral("\" hat die"));
    if (q < 0 || q + 1 < 26) return std::nullopt;
    return DataFromDB::Val(e.Description.mid(q - 3, 3));
}
}  // namespace

QString IOM::Text(long index) const {
    QString result;
    frmIOM* w = Loaded();
    if (!w || index < 1 || index > w->Felder()) return result;
    Fehlerwacht::Instance().Enter(QStringLiteral("[IOM] Public Property Get Text(Index As Long) As String"),
                                  {{QStringLiteral("Index"), qlonglong(index)}});
    Procedure(kModule, QStringLiteral("Text [GET]")).Run({{50000, [&] {
        const TLIO& io = *w->Feld(index);
        if (IsRichText(io)) {
            result = w->FieldRTF(index);
        } else if (IsCheckBox(io)) {
            const bool on = w->Check(index) && w->Check(index)->isChecked();
            const bool digits = (io.Flags & 7) == 0;
            result = on ? (digits ? QStringLiteral("1") : QStringLiteral("J")) : (digits ? QStringLiteral("0") : QStringLiteral("N"));
        } else if (TLText* t = w->IO(index)) {
            // The field's value: what the record gave it while untouched, what was typed in its
            // stored form after an edit.
            result = t->Value();
        }
    }}});
    return result;
}

void IOM::SetText(long index, const QString& text) {
    frmIOM* w = Loaded();
    if (!w || index < 1 || index > w->Felder()) return;
    Fehlerwacht::Instance().Enter(QStringLiteral("[IOM] Public Property Let Text(Index As Long, Value As String)"),
                                  {{QStringLiteral("Index"), qlonglong(index)}, {QStringLiteral("Value"), text}});
    Procedure(kModule, QStringLiteral("Text [LET]")).Run({{50000, [&] {
        const TLIO& io = *w->Feld(index);
        if (IsRichText(io)) {
            w->SetFieldRTF(index, text);
        } else if (IsCheckBox(io)) {
            const QString u = text.toUpper();
            if (QCheckBox* cb = w->Check(index)) cb->setChecked(!(u.isEmpty() || u == QLatin1String("N") || u == QLatin1String("0")));
        } else if (TLText* t = w->IO(index)) {
            t->SetText(text);
        }
    }}});
}

void IOM::SetFocusField(long index) {
    frmIOM* w = Loaded();
    if (!w) return;
    try {
        if (QCheckBox* cb = w->Check(index)) Common().SafeSetFocus(cb);
        else if (TLText* t = w->IO(index); t && index >= 1) Common().SafeSetFocus(t);
    } catch (...) {
    }
}

void IOM::SetFields(bool keepTyped) {
    frmIOM* w = Loaded();
    if (!w || m_io.isEmpty()) return;
    Fehlerwacht::Instance().Enter(QStringLiteral("[IOM] Private Sub SetFields()"));
    for (long i = 1; i <= m_io.size(); ++i) {
        if (!m_record) break;
        Procedure(kModule, QStringLiteral("SetFields")).Run({{50000, [&] {
            const TLIO& io = *m_io[i - 1];
            // Memo, chain and extra fields show their markers; reserve and starred fields (254,
            // 255) carry their text like any entry field, so that a save writes it back unchanged.
            if ((io.Typ & 7) == 6 && io.Typ < 254 && !IsRichText(io) && !IsCheckBox(io)) {
                if (io.Typ == 22) EintragVorhanden(m_record, i, 0);
                else if (io.Typ == 86) EintragVorhanden(m_record, i, 2);
                else if (io.Typ == 38) EintragVorhanden(m_record, i, 1);
                return;
            }
            if (const TLText* t = w->IO(i); keepTyped && t && t->Edited()) return;
            SetText(i, io.FeldNr < 0 ? m_record->Wert(io.ZusatzName) : m_record->Feld(io.FeldNr));
        }}});
    }
    w->ShowInfos();
}

void IOM::SetRecord(const clsTLRecordPtr& record) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[IOM] Public Property Set Record(Value As clsTLRecord)"));
    // The chain table (and the extra-field table) of the shown record closes first, asking
    // about changed rows; while one stays open the mask keeps its record.
    if (record != m_record && !EditorenSchliessen()) return;
    Procedure(kModule, QStringLiteral("Record [SET]")).Run({
        {50000, [&] {
             m_record = record;
             QObject::disconnect(m_dbConn);
             m_db = record ? record->DatenBank() : nullptr;
             if (m_db) m_dbConn = connect(m_db.get(), &clsTLDB::RecordChange, this, &IOM::OnRecordChange);
         }},
        {50010, [&] {
             if (!m_mask && record) CreateTLIO(record->Maske(), record->ReadOnly());
         }},
        {50020, [&] { SetFields(); }},
        {50030, [&] { RunPulse::MitEingabe(); }},
    });
}

void IOM::OnRecordChange(long satzNr) {
    if (!m_record || m_saving || satzNr != m_record->SatzNr()) return;
    if (satzNr == 0) {
        // A record not stored yet keeps its chain rows until its own save: nothing stored
        // changed, only the markers of its chains follow the rows it keeps.
        for (long i = 1; i <= m_io.size(); ++i)
            if (m_io[i - 1]->Typ == 38) EintragVorhanden(m_record, i, 1);
        return;
    }
    // A record object keeps the state it was read with: it reads the stored record again, so
    // that the refill shows the change and a later save does not undo it. The object stays the
    // same, and with it the edit lock it holds for as long as the mask shows the record.
    m_record->Neuladen();
    SetFields(true);
}

void IOM::CopyEntries(clsTLRecord& rec) {
    for (long i = 1; i <= m_io.size(); ++i) {
        const TLIO& io = *m_io[i - 1];
        // A locked rich-text field is shown, never written: the box's rich text is not the
        // stored text character for character.
        if (IsRichText(io) && io.ReadOnly()) continue;
        if (!io.IstMemo() && !io.IstKette()) {
            if (io.FeldNr > 0) rec.SetFeld(io.FeldNr, Text(i));
            else if (!io.ZusatzName.isEmpty() && !io.ZusatzName.at(0).isDigit()) rec.SetWert(io.ZusatzName, Text(i));
        } else if (io.IstMemo() && IsRichText(io)) {
            rec.SetFeld(io.FeldNr, Text(i));
        }
    }
}

bool IOM::UpdateRecord(const clsTLRecordPtr& record) {
    if (m_io.isEmpty()) return false;
    const clsTLRecordPtr rec = record ? record : m_record;
    if (!rec || rec->ReadOnly()) return false;
    Fehlerwacht::Instance().Enter(QStringLiteral("[IOM] Public Function UpdateRecord(Optional Record As clsTLRecord = Nothing) As Boolean"));
    // A typed text the field cannot read (a date that is none) is never stored: the save is
    // refused with the field's message and the field gets the focus.
    if (frmIOM* w = Loaded())
        for (long i = 1; i <= w->Felder(); ++i)
            if (TLText* t = w->IO(i)) {
                QString message;
                if (t->Lesbar(message)) continue;
                Common().MsgBox(message, 48, Common().StripAccel(t->Caption()).trimmed());
                Common().SafeSetFocus(t);
                return false;
            }
    m_saving = true;
    const ScopeGuard saving([this] { m_saving = false; });
    bool stored = false;
    std::optional<long> damaged;
    // A save the system refuses (a full disk, a missing right) is told in plain words: the entries
    // stay in the mask, and a retry after room was made stores them.
    Procedure(kModule, QStringLiteral("UpdateRecord")).Schlicht({DbStorage::DatentraegerFehler}).Run({
        {50000, [&] { CopyEntries(*rec); }},
        {50010, [&] {
             try {
                 rec->Speichern();
                 stored = true;
             } catch (const TLError& e) {
                 damaged = DamagedIndexField(e);
                 if (!damaged) throw;
             }
         }},
        {50020, [&] {
             if (stored || !damaged) Procedure::Leave();
             const clsTLDBPtr db = rec->DatenBank();
             // An index that cannot be rebuilt is told with its cause; a retry rebuilds again.
             const QString grund = RebuildIndex(db, *damaged,
                                                QStringLiteral("Fehler 6 bei Update im Index ") + QString::number(*damaged) +
                                                    QStringLiteral(" auf ") + (db ? db->Pfad() : QString()));
             constexpr long kDateiFehler = 3043;  // the database engine's file error
             if (!grund.isEmpty()) throw TLError(kDateiFehler, grund, QStringLiteral("TLRTM"));
             // The failed save stored nothing and kept every pending change of the record: the
             // entries and the memo and extra-field edits that only the record object holds. A
             // reset before the second save would drop those.
         }},
        {50030, [&] {
             rec->Speichern();
             stored = true;
         }},
    });
    return stored;
}

QString IOM::RebuildIndex(const clsTLDBPtr& db, long feldNr, const QString& logText) {
    if (!db) return QStringLiteral("Die Datenbank ist nicht geöffnet.");
    QString caption;
    if (const clsControlPtr mask = db->Maske())
        if (const TLIOPtr io = mask->Item(feldNr)) caption = Common().StripAccel(io->Caption).trimmed();
    const QString name = QFileInfo(db->Pfad()).fileName();
    QString grund;
    bool ok = false;
    TLStart::Hourglass(true);
    try {
        auto note = std::make_unique<clsInfoWindow>();
        note->SetText(QStringLiteral("Der Index \"") + caption + QStringLiteral("\" in der Datenbank \"") + name +
                      QStringLiteral("\" wird neu aufgebaut. Bitte einen Moment Geduld..."));
        try {
            note->Show(0);
        } catch (...) {
        }
        TLStart::WriteLog(logText, QStringLiteral("Sortierung wird erneuert"));
        ok = db->Reorganisieren(db->IndexVonFeld(feldNr), &grund);
        note->Close();
    } catch (const TLError& e) {
        grund = e.Description;
    } catch (...) {
    }
    TLStart::Hourglass(false);
    if (ok) return QString();
    // Without a cause of its own, the database could not be had alone: another program has it open.
    if (grund.isEmpty()) grund = QStringLiteral("Die Datenbank ist an einem anderen Arbeitsplatz in Benutzung.");
    return QStringLiteral("Der Index \"") + caption + QStringLiteral("\" in der Datenbank \"") + name +
           QStringLiteral("\" konnte nicht neu aufgebaut werden: ") + grund;
}

void IOM::EintragVorhanden(const clsTLRecordPtr& record, long feldnummer, long typ) {
    frmIOM* w = Loaded();
    if (feldnummer <= 0 || !w || !record) return;
    Fehlerwacht::Instance().Enter(QStringLiteral("[IOM] Public Sub EintragVorhanden(Record As clsTLRecord, Feldnummer As Long, Typ As eButtonTyp)"),
                                  {{QStringLiteral("Feldnummer"), qlonglong(feldnummer)}, {QStringLiteral("Typ"), qlonglong(typ)}});
    Procedure(kModule, QStringLiteral("EintragVorhanden")).Run({{50000, [&] {
        long feld = feldnummer;
        if (m_mask) {
            const TLIOPtr io = m_mask->Item(feldnummer);
            feld = io ? io->FeldNr : 0;
        }
        if (feld <= 0) return;
        w->SetMemoKetteVorhanden(feldnummer, typ, !record->HatKeineEintraege(feld));
    }}});
}

void IOM::SetMaske(const clsControlPtr& mask) {
    if (mask) CreateTLIO(mask, false);
}

bool IOM::CreateTLIO(const clsControlPtr& ctrl, bool readOnly, const std::optional<QStringList>& records, long recordWidth) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[IOM] Public Function CreateTLIO(Ctrl As clsControl, Optional ReadOnly As Boolean = False, Optional Records As Variant, Optional RecordWidth As Long = 0) As Boolean"),
                                  {{QStringLiteral("ReadOnly"), readOnly}, {QStringLiteral("RecordWidth"), qlonglong(recordWidth)}});
    bool result = false;
    Procedure(kModule, QStringLiteral("CreateTLIO")).Run({{50000, [&] {
        if (!ctrl) {
            Common().MsgBox(QStringLiteral("Keine Feldinformation für eine Datenmaske vorhanden."), 16, QStringLiteral("IOM-Create"));
            return;
        }
        m_mask = ctrl;
        m_io = ctrl->Felder();
        m_ioDimensioned = true;
        frmIOM* w = Window();
        result = w && w->Create(m_io, readOnly, records, recordWidth);
    }}});
    return result;
}

bool IOM::Changed(long dbFeld) const {
    if (!m_record) return false;
    long i = 0;
    if (!m_useMask) i = dbFeld;
    else
        for (long k = 1; k <= m_io.size(); ++k)
            if (m_io[k - 1]->FeldNr == dbFeld) {
                i = k;
                break;
            }
    return i >= 1 && Text(i) != m_record->Feld(dbFeld);
}

bool IOM::EintraegeGeaendert() const {
    frmIOM* w = Loaded();
    if (!w || !m_record) return false;
    for (long i = 1; i <= m_io.size() && i <= w->Felder(); ++i) {
        const TLIO& io = *m_io[i - 1];
        const QString stored = io.FeldNr < 0 ? m_record->Wert(io.ZusatzName) : m_record->Feld(io.FeldNr);
        if (IsCheckBox(io)) {
            // The same rule as the record's text: empty, "N" or "0" in any case is unticked.
            const QString u = stored.toUpper();
            const bool on = !(u.isEmpty() || u == QLatin1String("N") || u == QLatin1String("0"));
            if (const QCheckBox* cb = w->Check(i); cb && cb->isChecked() != on) return true;
        } else if (IsRichText(io)) {
            // An untouched box gives back what the record gave it; a locked one is never stored.
            if (!io.ReadOnly() && w->FieldRTF(i) != stored) return true;
        } else if (const TLText* t = w->IO(i); t && t->Edited() && t->Value() != stored) {
            return true;
        }
    }
    return false;
}
