#include "databases/FeldinhaltLauf.h"
#include "databases/SelektierteLeser.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "lists/frmList.h"
#include "platform/base/TLError.h"
#include "platform/base/WorkGuard.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/Scheibenlauf.h"
#include "platform/storage/Speicherform.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "wizard/frmTLAssistent.h"
#include "platform/base/ScopeGuard.h"

#include <QScopedValueRollback>

namespace {
// The new content as the field stores it (a date with its full year, a German number with "."
// as decimal point); false with the message when the typed text cannot be read for the field.
bool NeuerInhaltGespeichert(const clsTLDBPtr& db, long feld, const QString& eingabe, QString& stored, QString& message) {
    const clsControlPtr maske = db ? db->Maske() : nullptr;
    const TLIOPtr io = maske ? maske->Item(feld) : nullptr;
    if (!io) {
        stored = eingabe;
        return true;
    }
    return Speicherform::AusEingabe(Speicherform::VonFeld(*io), eingabe, stored, message);
}

// Fields that page 2 can take a new content for: an entry field of every kind but the locked
// one (chains, property lists, special fields), and the text box of a memo.
bool Aenderbar(const TLIO& io) {
    if (io.IstMemo()) return !io.IstZusatzfelder();
    return io.Typ >= 254 || (io.Typ & 7) != 6;
}

bool AendernMemo(const clsTLDBPtr& db, long feld) {
    const clsControlPtr maske = db ? db->Maske() : nullptr;
    const TLIOPtr io = maske ? maske->Item(feld) : nullptr;
    return io && io->IstMemo();
}
}  // namespace

FeldinhaltLauf::FeldinhaltLauf(Fenster& fenster, QObject* eigner, long& laeufe)
    : QObject(eigner), m_fenster(fenster), m_eigner(eigner), m_laeufe(laeufe) {}

frmTLAssistent* FeldinhaltLauf::Assistent() const { return AssiFeldinhaltAendern; }

void FeldinhaltLauf::Schliessen() {
    const QPointer<frmTLAssistent> w = AssiFeldinhaltAendern;
    if (!w) return;
    bool cancel = false;
    w->Form_QueryUnload(cancel, frmTLAssistent::UnloadMainForm);
}

void FeldinhaltLauf::Zeigen() {
    if (AssiFeldinhaltAendern) {
        Common().SafeSetFocus(AssiFeldinhaltAendern);
        AssiFeldinhaltAendern->Show();
        return;
    }
    auto* a = new frmTLAssistent();
    AssiFeldinhaltAendern = a;
    connect(a, &frmTLAssistent::AssInitialize, this, &FeldinhaltLauf::AssiFeldinhaltAendern_AssInitialize, Qt::DirectConnection);
    connect(a, &frmTLAssistent::LoadPage, this, &FeldinhaltLauf::AssiFeldinhaltAendern_LoadPage, Qt::DirectConnection);
    // What is typed on page 2 must be readable for the chosen field; it is refused, not guessed.
    connect(a, &frmTLAssistent::AssValidate, this, [this, a](long page, bool& cancel, QString& msg, long& errObjNr) {
        if (page != 2) return;
        QString stored;
        if (!NeuerInhaltGespeichert(m_fenster.Datenbank(), mAendernFeld, a->Data(2)->Result, stored, msg)) {
            cancel = true;
            errObjNr = 2;
        }
    }, Qt::DirectConnection);
    connect(a, &frmTLAssistent::SaveResults, this, &FeldinhaltLauf::AssiFeldinhaltAendern_SaveResults, Qt::DirectConnection);
    connect(a, &frmTLAssistent::Ready, this, &FeldinhaltLauf::AssiFeldinhaltAendern_Ready, Qt::DirectConnection);
    connect(a, &frmTLAssistent::AssTerminate, this, &FeldinhaltLauf::AssiFeldinhaltAendern_AssTerminate, Qt::DirectConnection);
    a->Show();
}

void FeldinhaltLauf::AssiFeldinhaltAendern_AssInitialize() {
    frmTLAssistent& a = *AssiFeldinhaltAendern;
    a.SetOwner(m_fenster.AssistentenEigner(a));
    a.SetFormCaption(QStringLiteral("Ändern von Feldinhalten"));
    a.SetAnzahlSchritte(2);
    a.SetSchritt(1, QStringLiteral("Feldauswahl "));
    a.SetSchritt(2, QStringLiteral("Angabe"));
}

void FeldinhaltLauf::AssiFeldinhaltAendern_LoadPage(long Page, QString& Titel, QString&) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub AssiFeldinhaltAendern_LoadPage(ByVal Page As Long, Titel As String, Hilfe As String)"));
    frmTLAssistent& a = *AssiFeldinhaltAendern;
    const clsTLDBPtr db = m_fenster.Datenbank();
    const clsControlPtr maske = db ? db->Maske() : nullptr;
    Procedure(kModul, QStringLiteral("AssiFeldinhaltAendern_LoadPage")).Run({
        {50000, [&] {
             if (Page == 1) {
                 Titel = QStringLiteral("Feldinhalt ändern bei Feld (V...)");
                 a.SetElemente(1);
                 clsAssiElement* e = a.Data(1);
                 e->Typ = atListBox;
                 e->Hilfe = QStringLiteral("Auswahl um bei allen selektierten Datensätzen den Feldinhalt zu ändern");
                 e->Height = 6500;
                 QStringList eintraege;
                 mAendernFelder.clear();
                 for (long i = 1; maske && i <= maske->Count(); ++i) {
                     const TLIOPtr io = maske->Item(i);
                     if (io && !Aenderbar(*io)) continue;
                     mAendernFelder.push_back(i);
                     QString caption = Common().StripAccel(io ? io->Caption.trimmed() : QString());
                     if (const QString titel = m_fenster.FeldTitel(i); !titel.isEmpty()) caption = titel;
                     eintraege << QStringLiteral("V") + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).right(3) +
                                      QLatin1Char(' ') + caption;
                 }
                 e->Items = eintraege;
                 e->Result = QStringLiteral("1");
             } else if (Page == 2) {
                 Titel = QStringLiteral("Neuer Feldinhalt eingeben...");
                 a.SetElemente(2);
                 a.SetEditTitleWidth(3000);
                 clsAssiElement* e = a.Data(1);
                 e->Typ = atLabel;
                 e->Caption = QStringLiteral("Sie haben Feld: (") + mAendernText + QStringLiteral(") gewählt");
                 e = a.Data(2);
                 e->Typ = atEdit;
                 e->Caption = mAendernText;
                 const TLIOPtr io = maske ? maske->Item(mAendernFeld) : nullptr;
                 if (io && io->IstMemo()) {
                     // A memo gets a text box of several lines; it starts empty like every entry.
                     e->Typ = atMemo;
                     e->Height = 3000;
                     e->Hilfe = io->Hilfe;
                 } else if (io) {
                     e->EditTyp = io->Typ;
                     e->MaxLength = io->Laenge;
                     e->Hilfe = io->Hilfe;
                     // The low bits of the flags are the decimals; the others carry page and group.
                     // A text entry takes the field's case rule in the bit the wizard reads for it.
                     const Feldform form = Feldform::VonFeld(*io);
                     e->Nachkommastellen = form.IstText() ? (form.grossschrift ? 1 : 0) : io->Flags & 7;
                 }
                 // The entry reaches to the page's right edge: beside its title, a long field
                 // at its own width would run out of a small window.
                 e->Width = -1;
                 e->Result.clear();
             }
         }},
    });
}

void FeldinhaltLauf::AssiFeldinhaltAendern_SaveResults(long Page) {
    frmTLAssistent& a = *AssiFeldinhaltAendern;
    const clsTLDBPtr db = m_fenster.Datenbank();
    if (Page == 1) {
        // The list offers the fields that can be edited here, so an entry's position names
        // its field through the list built with the page.
        const long pos = a.Data(1)->Result.toLong();
        mAendernFeld = pos >= 1 && pos <= long(mAendernFelder.size()) ? mAendernFelder[std::size_t(pos - 1)] : 0;
        mAendernText = a.Data(1)->Result2;
    } else if (Page == 2 && AendernMemo(db, mAendernFeld)) {
        // A rich-text memo keeps its formatting; a plain one its lines. A box left without
        // text empties the memo, also of a rich-text one.
        const TLIOPtr io = db->Maske()->Item(mAendernFeld);
        mAendernLeert = a.Data(2)->Result.trimmed().isEmpty();
        mNeuerInhalt = mAendernLeert ? QString() : (io->Flags & 0x20) ? a.Data(2)->Result2 : a.Data(2)->Result;
    } else if (Page == 2) {
        // Stored in the field's own form: the entry field shows dates and numbers for reading.
        QString stored, message;
        mNeuerInhalt = NeuerInhaltGespeichert(db, mAendernFeld, a.Data(2)->Result, stored, message)
                           ? stored
                           : a.Data(2)->Result;
        mAendernLeert = mNeuerInhalt.isEmpty();
    }
}

void FeldinhaltLauf::AssiFeldinhaltAendern_Ready() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub AssiFeldinhaltAendern_Ready()"));
    if (!m_fenster.Liste() || m_fenster.Liste()->GridRows() < 1) return;
    const clsTLDBPtr db = m_fenster.Datenbank();
    if (!db) {
        Common().MsgBox(QStringLiteral("Die Datenbank konnte nicht geöffnet werden! "), 16, QStringLiteral("Hinweis"));
        return;
    }
    if (db->ReadOnly()) {
        Common().MsgBox(QStringLiteral("Die Datenbank ist schreibgeschützt. Es wurden keine Feldinhalte geändert."), 48,
                        QStringLiteral("Hinweis"));
        return;
    }
    db->SetIndex(0);
    if (mAendernFeld < 1) return;
    // An empty entry would empty the field in every listed record: only on the user's yes.
    if (mAendernLeert) {
        const TLIOPtr io = db->Maske() ? db->Maske()->Item(mAendernFeld) : nullptr;
        const QString feld = io ? Common().StripAccel(io->Caption).trimmed() : mAendernText;
        if (Common().MsgBox(QStringLiteral("Das Feld \"%1\" wird in allen %2 selektierten Datensätzen geleert.\rSoll es geleert werden?")
                                .arg(feld, QString::number(m_fenster.Liste()->GridRows())),
                            MB::YesNo | MB::Question | MB::DefaultButton2, QStringLiteral("Ändern von Feldinhalten")) != MB::IdYes ||
            !m_fenster.Liste())
            return;
    }
    // The keys are taken first: the list may change while errors are answered.
    QStringList schluessel;
    frmList* liste = m_fenster.Liste();
    for (long r = 1; r <= liste->GridRows(); ++r) schluessel << liste->RowKey(r);
    // The run lets the pending events through now and then, the user's input held back, so that
    // the windows repaint and the session's end or the window's close is seen: it then stops
    // after a whole record, and what it stored is committed. While such a request waits, no run
    // begins.
    WorkGuard::Scope scope(m_eigner, {});
    if (scope.Cancelled()) return;
    RunPulse puls(scope);
    // The records are stored in slices (Scheibenlauf), so that another program's save waits only
    // a moment, and no slice is held while the error reporter asks: a failing record is undone by
    // its own savepoint, the slice before it is committed, and then the reporter asks. Retrying
    // takes the record again, going on continues after it, leaving keeps what was committed.
    // When a commit fails, the records of that slice are taken again from its first one (setting
    // a field twice gives the same content).
    Scheibenlauf lauf(db);
    lauf.SetLuecke([&puls](int ms) { puls.Warten(ms); });
    qsizetype i = 0;
    qsizetype scheibeAb = 0;
    bool verlassen = false;
    bool gestoppt = false;
    const QScopedValueRollback<long> laufZaehler(m_laeufe, m_laeufe + 1);
    // The last step commits the slice still open; a commit that fails is reported like a record
    // that fails, and retrying takes that slice's records again.
    while (i < schluessel.size() || lauf.Offen()) {
        // Stopped: the last step commits the slice under way.
        if (i < schluessel.size() && !puls.Weiter()) {
            i = schluessel.size();
            gestoppt = true;
        }
        bool vonVorn = false;
        const bool weiter = Procedure(kModul, QStringLiteral("AssiFeldinhaltAendern_Ready")).Run({
            {50040, [&] {
                 vonVorn = false;
                 const long verloren = lauf.Verloren();
                 try {
                     if (i >= schluessel.size()) {
                         lauf.Speichern();
                         return;
                     }
                     if (!lauf.Offen()) {
                         lauf.Beginnen();
                         scheibeAb = i;
                     }
                     const QString& key = schluessel[i];
                     long satz = 0;
                     if (!SelektierteLeser::SatzAusSchluessel(key, satz))
                         throw TLError(13, QStringLiteral("Typen unverträglich: der Schlüssel \"%1\" nennt keine Satznummer.").arg(key));
                     const clsTLRecordPtr rec = db->Record(satz, 0);
                     if (!rec) throw TLError(TLErr::ObjectMissing, QStringLiteral("Der Datensatz %1 ist nicht vorhanden.").arg(satz));
                     // A record that a mask or another program holds for editing keeps its
                     // content: skipped and counted as every run does.
                     if (!rec->Sperren(1)) {
                         // A storage that can lock no record at all ends the run with its cause.
                         if (const QString grund = db->Storage().SperrGrund(); !grund.isEmpty())
                             throw TLError(TLErr::RecordLocked, grund);
                         lauf.Ueberspringen();
                     } else {
                         lauf.Satz([&] {
                             // A change that could not be stored is dropped, so that the record
                             // is not stored again unasked, without its lock, when it goes.
                             const ScopeGuard freigabe([rec] {
                                 rec->Zuruecksetzen();
                                 rec->Freigeben();
                             });
                             rec->SetFeld(mAendernFeld, mNeuerInhalt);
                             rec->Speichern();
                             return true;
                         });
                     }
                 } catch (...) {
                     try {
                         lauf.Speichern();
                     } catch (...) {
                     }
                     if (lauf.Verloren() != verloren) {
                         // The slice's commit failed: its records are taken again.
                         i = scheibeAb;
                         vonVorn = true;
                     }
                     throw;
                 }
             }},
        });
        if (!weiter) {
            verlassen = true;
            break;
        }
        if (!vonVorn && i < schluessel.size()) ++i;
    }
    // Left after an error: what the committed slices changed stays, and the user is told how much;
    // so is a run that skipped records held elsewhere, and a run stopped by the program's end or
    // the window's close (what its committed slices changed).
    const long geaendert = lauf.Gespeichert();
    const QString wieviele = QString::number(geaendert);
    const QString von = QString::number(schluessel.size());
    QString bericht;
    if (verlassen && (geaendert > 0 || lauf.Uebersprungen() > 0)) {
        bericht = QStringLiteral("Der Feldinhalt wurde in %1 der %2 selektierten Datensätze geändert; die übrigen sind unverändert.").arg(wieviele, von);
        if (lauf.Uebersprungen() > 0) bericht += QLatin1Char(' ') + Scheibenlauf::GehaltenText(lauf.Uebersprungen());
    } else if (!verlassen) {
        bericht = lauf.Bericht(QStringLiteral("Der Feldinhalt wurde in %1 der %2 selektierten Datensätze geändert.").arg(wieviele, von), gestoppt);
    }
    if (!bericht.isEmpty()) Common().MsgBox(bericht, 48, QStringLiteral("Hinweis"));
}

void FeldinhaltLauf::AssiFeldinhaltAendern_AssTerminate() {
    if (AssiFeldinhaltAendern) {
        AssiFeldinhaltAendern->disconnect(this);
        AssiFeldinhaltAendern->deleteLater();
    }
    AssiFeldinhaltAendern = nullptr;
}
