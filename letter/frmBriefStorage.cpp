// The letter window: bodies stored by name in the letters database and loaded again.
#include "letter/frmBrief.h"

#include "core/StepRunner.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLError.h"
#include "platform/base/clsDates.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Speicherform.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/rtf/TextToRtf.h"

namespace {

// The length of a field of the letters database; 0 when the definition does not give it.
long FeldLaenge(const clsTLDBPtr& db, long feld) {
    const clsControlPtr maske = db->Maske();
    const TLIOPtr io = maske ? maske->Item(feld) : nullptr;
    return io ? io->Laenge : 0;
}

// A value the program makes itself (the time of day) in the form the field stores: the time
// fields keep hours and minutes.
QString Gespeichert(const clsTLDBPtr& db, long feld, const QString& wert) {
    const clsControlPtr maske = db->Maske();
    const TLIOPtr io = maske ? maske->Item(feld) : nullptr;
    QString stored, message;
    if (io && Speicherform::AusEingabe(Speicherform::VonFeld(*io), wert, stored, message)) return stored;
    return wert;
}

// The stored letter of this name: the one the name index holds under it that differs from it in
// case alone. Names the German order holds equal ("Muller", "Müller") are neighbours there.
// The name index itself, whatever index another window has set on the shared database.
clsTLRecordPtr BriefNamens(const clsTLDBPtr& db, const QString& name) {
    for (const clsTLRecordPtr& c : db->RecordSet()->IndexObj(1)->FindenAlle(name))
        if (c->Feld(1).compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

// What the user is told when the letter changed since it was read.
QString GeaendertMeldung(const QString& name) {
    return QStringLiteral("Der Brief „%1“ wurde inzwischen in einem anderen Fenster oder Programm geändert und wurde "
                          "nicht überschrieben. Ihr Text bleibt in diesem Fenster; Sie können ihn unter einem anderen "
                          "Namen speichern.")
        .arg(name);
}

}  // namespace

// Whether r (found by its name) is the stored letter this window's body came from: the same
// record, still under the name read then.
bool frmBrief::IstGeoeffneterBrief(const clsTLRecordPtr& r) const {
    return m_brief && r && r->SatzNr() == m_brief->SatzNr() && r->Feld(1).compare(m_brief->Feld(1), Qt::CaseInsensitive) == 0;
}

void frmBrief::LoadLetter() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Sub LoadLetter()"));
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("LoadLetter")).Run({{50000, [&] {
        const clsTLDBPtr& db = State().Briefe;
        if (!db || !db->IsOpen()) return;
        if (db->Anzahl() < 1) {
            Common().MsgBox(QStringLiteral("Es sind noch keine Briefe gespeichert worden."), MB::Information,
                            QStringLiteral("Brief laden"));
            return;
        }
        // By the name index, whatever index another window set on the shared database.
        const clsTLRecordPtr r = Common().ChooseRecord(db, QStringLiteral("Brief laden"), QString(), QString(), 1);
        if (!r) return;
        tlRTF->SetTextRTF(Common().TextToRtf(r->Feld(6), 0));
        m_brief = r;
    }}});
}

void frmBrief::SaveLetter() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Sub SaveLetter()"));
    QString name;
    // The record number of another letter of the name that the user agreed to replace (a retry
    // of the write does not ask again).
    long ersetzen = 0;
    Procedure(QStringLiteral("frmBrief"), QStringLiteral("SaveLetter")).Run({{50000, [&] {
        const clsTLDBPtr& db = State().Briefe;
        if (!db || !db->IsOpen()) {
            Common().MsgBox(QStringLiteral("Es wurde keine Datenbank gefunden."), MB::Critical, Env().AppTitle());
            Procedure::Leave();
        }
        if (tlRTF->Text().isEmpty()) {
            Common().MsgBox(QStringLiteral("Das Textfeld dieses Briefes ist leer."), MB::Information, Env().AppTitle());
            Procedure::Leave();
        }
        if (!Dialogs().InputBox(QStringLiteral("Bitte geben Sie einen Briefnamen an"), QStringLiteral("Brief speichern"),
                                name) ||
            name.isEmpty())
            Procedure::Leave();
        // A name is never cut to its field: the user is told, and the letter stays in the window.
        const long laenge = FeldLaenge(db, 1);
        if (laenge > 0 && name.size() > laenge) {
            Common().MsgBox(QStringLiteral("Der Briefname ist %1 Zeichen lang; gespeichert werden können höchstens %2 Zeichen. "
                                           "Bitte speichern Sie den Brief unter einem kürzeren Namen.")
                                .arg(name.size())
                                .arg(laenge),
                            MB::Exclamation, QStringLiteral("Brief speichern"));
            name.clear();
            Procedure::Leave();
        }
    }}, {50010, [&] {
        // A retry after a failed write (another program writing, say) writes again under the
        // name given, without asking for it once more.
        const clsTLDBPtr& db = State().Briefe;
        if (!db || !db->IsOpen() || name.isEmpty()) return;
        const QString heute = Dates().ToStorage(Env().DateText());
        const QString jetzt = Gespeichert(db, 3, Env().TimeText());
        // The stored letter of this name, looked up before the write so that the user is asked
        // before another letter is replaced (never while the write holds the database).
        clsTLRecordPtr ziel = BriefNamens(db, name);
        for (int runde = 1;; ++runde) {
            if (ziel && !IstGeoeffneterBrief(ziel) && ziel->SatzNr() != ersetzen) {
                if (Common().MsgBox(QStringLiteral("Es ist bereits ein Brief mit dem Namen „%1“ gespeichert.\r"
                                                   "Möchten Sie ihn durch diesen Brief ersetzen?")
                                        .arg(ziel->Feld(1)),
                                    MB::YesNo | MB::Question | MB::DefaultButton2,
                                    QStringLiteral("Brief speichern")) != MB::IdYes) {
                    name.clear();
                    Procedure::Leave();
                }
                ersetzen = ziel->SatzNr();
            }
            // The record and its body are written together or not at all. The name is looked
            // up again inside the write transaction: a letter of that name another program
            // stored meanwhile is found, never doubled, and asked about first. Its edit lock is
            // the storage's: a letter another window or program holds for editing is refused,
            // not overwritten. A stored letter is written onto the version read when it was
            // opened or asked about: one changed since is refused.
            clsTLRecordPtr r, gefunden;
            bool anders = false, geschrieben = false;
            db->BeginTrans();
            try {
                gefunden = BriefNamens(db, name);
                // Another letter of the name than the one the user was asked about (or none):
                // nothing is written, and the user is asked about that one.
                anders = (gefunden ? gefunden->SatzNr() : 0) != (ziel ? ziel->SatzNr() : 0);
                if (!anders) {
                    const bool neu = !ziel;
                    r = neu ? db->NeuerRecord() : IstGeoeffneterBrief(ziel) ? m_brief : ziel;
                    if (!r)
                        throw TLError(3022, QStringLiteral("Die Datenbank nimmt keine weiteren Briefe auf."), QStringLiteral("TLRTM"));
                    r->SetFeld(1, name);
                    if (neu) {
                        r->SetFeld(2, heute);
                        r->SetFeld(3, jetzt);
                    }
                    r->SetFeld(4, heute);
                    r->SetFeld(5, jetzt);
                    r->SetFeld(6, tlRTF->TextRTF());
                    r->Speichern();
                    geschrieben = true;
                    db->CommitTrans();
                } else {
                    db->Rollback();
                }
            } catch (const TLError& e) {
                if (r) r->Zuruecksetzen();
                db->Rollback();
                // The window's letter is no longer what it read: changed elsewhere, or its own
                // write undone after the record took the new version. A later save under its
                // name asks before it replaces it.
                if (r && r == m_brief && (geschrieben || e.Number == TLErr::RecordChanged)) m_brief.reset();
                if (e.Number != TLErr::RecordChanged) throw;
                throw TLError(TLErr::RecordChanged, GeaendertMeldung(r ? r->Feld(1) : name), e.Source);
            } catch (...) {
                if (r) r->Zuruecksetzen();
                db->Rollback();
                if (r && r == m_brief && geschrieben) m_brief.reset();
                throw;
            }
            if (anders) {
                if (runde >= 3) throw TLError(TLErr::RecordChanged, GeaendertMeldung(name), QStringLiteral("frmBrief"));
                ziel = gefunden;
                continue;
            }
            m_brief = r;
            m_gespeichert = true;
            return;
        }
    }}});
}
