// The letter window: bodies stored by name in the letters database and loaded again.
#include "letter/frmBrief.h"

#include "core/StepRunner.h"
#include "platform/controls/tlRTF.h"
#include "platform/tlrtm.h"
#include "platform/tlrtm/Speicherform.h"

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

}  // namespace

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
        const clsTLRecordPtr r = Common().ChooseRecord(db, QStringLiteral("Brief laden"));
        if (!r) return;
        tlRTF->SetTextRTF(Common().TextToRtf(r->Feld(6), 0));
    }}});
}

void frmBrief::SaveLetter() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmBrief] Private Sub SaveLetter()"));
    QString name;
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
        // The record and its body are written together or not at all. The name is looked up
        // inside the write transaction: a letter of that name another program stores meanwhile
        // is found, never doubled. Its edit lock is the storage's: a letter another window or
        // program holds for editing is refused, not overwritten.
        clsTLRecordPtr r;
        db->BeginTrans();
        try {
            // The name index itself, whatever index another window has set on the shared
            // database. Names the German order holds equal ("Muller", "Müller") are neighbours
            // there; the letter of this name is the one among them that differs from it in case alone.
            for (const clsTLRecordPtr& c : db->RecordSet()->IndexObj(1)->FindenAlle(name))
                if (c->Feld(1).compare(name, Qt::CaseInsensitive) == 0) {
                    r = c;
                    break;
                }
            const bool neu = !r;
            if (neu) r = db->NeuerRecord();
            if (!r) throw TLError(3022, QStringLiteral("Die Datenbank nimmt keine weiteren Briefe auf."), QStringLiteral("TLRTM"));
            r->SetFeld(1, name);
            if (neu) {
                r->SetFeld(2, heute);
                r->SetFeld(3, jetzt);
            }
            r->SetFeld(4, heute);
            r->SetFeld(5, jetzt);
            r->SetFeld(6, tlRTF->TextRTF());
            r->Speichern();
            db->CommitTrans();
            m_gespeichert = true;
        } catch (...) {
            if (r) r->Zuruecksetzen();
            db->Rollback();
            throw;
        }
    }}});
}
