/*
 * Runs a selection by parsing the criteria mask once and testing record after record against the
 * result. Selektieren sets up the members of the run, then picks one of three routes: the rows of
 * the existing list, a fast pass that reads only the criteria fields, or an index scan that
 * reports records through signals. All routes end in WerteSelektieren, which counts, reports
 * progress and stores hits through pointers to the caller's variables. Those pointers are set only
 * for the run, so the test methods depend on Selektieren having prepared them.
 */
#include "databases/SelektionsLauf.h"
#include "databases/FortschrittsLauf.h"
#include "databases/SelektierteLeser.h"

#include "core/Fehlerwacht.h"
#include "lists/frmList.h"
#include "masks/IOM.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/widgets/DialogDriver.h"
#include "shell/frmProgress.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// The mark of a selection's scan along the index: its events belong to the selection.
constexpr long kScanSelektion = 20;

}  // namespace

SelektionsLauf::SelektionsLauf(Fenster& fenster, FortschrittsLauf& fortschritt, QObject* eigner)
    : QObject(eigner), m_fenster(fenster), m_fortschritt(fortschritt), m_eigner(eigner) {}

// Stops at the first criterion that cannot be read, so the user gets one message at a time.
// Without a mask or a database there is nothing to refuse and the result is true.
bool SelektionsLauf::KriterienPruefen() {
    IOM* frmSel = m_fenster.Kriterienmaske();
    const clsTLDBPtr db = m_fenster.Datenbank();
    if (!frmSel || !db) return true;
    const clsControlPtr maske = db->Maske();
    for (long f = 1; f <= frmSel->Felder(); ++f) {
        // A copy, because Parse rewrites its argument; the mask keeps what was typed during this
        // check.
        QString t = frmSel->Text(f);
        if (t.isEmpty()) continue;
        const TLIOPtr io = maske ? maske->Item(f) : nullptr;
        // A field without a definition is parsed with value type 8, which is compared as text.
        const Selektionskriterium k = Selektionskriterium::Parse(t, io ? io->VarTyp() : 8, io ? io->Flags : 0, io ? io->Typ : 0);
        if (k.Gueltig()) continue;
        const QString feld = io ? Common().StripAccel(io->Caption).trimmed() : QString::number(f);
        Common().MsgBox(QStringLiteral("Das Kriterium im Feld \"") + feld + QStringLiteral("\" kann nicht gelesen werden.\r") +
                            k.Fehler(),
                        MB::Exclamation, QStringLiteral("Selektionskriterien"));
        frmSel->SetFocusField(f);
        return false;
    }
    return true;
}

void SelektionsLauf::Selektieren(std::vector<long>& Saetze, long& Anzahl, bool Einschraenken) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Function Selektieren(SelArray() As Long) As Long"));
    IOM* frmSel = m_fenster.Kriterienmaske();
    frmList* frmSelektierte = m_fenster.Liste();
    mDatenbank = m_fenster.Datenbank();
    const long n = frmSel ? frmSel->Felder() : 0;
    // The three arrays are used from index 1, hence the extra element; slot 0 stays unused.
    mSelWerte.assign(std::size_t(n + 1), QString());
    mSelOperatoren.assign(std::size_t(n + 1), 0);
    mSelFelder.assign(std::size_t(n + 1), 0);
    // The number of records that can be visited sizes the hit list and is the base of the
    // percentage.
    const long moeglich = Einschraenken ? frmSelektierte->AnzahlEintraege() : (mDatenbank ? mDatenbank->Anzahl() : 0);
    Saetze.assign(std::size_t(std::max(0L, moeglich) + 1), 0);
    mSelZiel = &Saetze;
    mSelAnzahl = &Anzahl;
    mSelGesamt = moeglich;
    Anzahl = 0;
    mGeprueftAnzahl = 0;
    mKriterienAnzahl = 0;
    mSelProzent = -1;
    mKriterien.clear();
    // Packs the filled fields together: with entries in fields 2 and 5, mSelFelder[1] is 2,
    // mSelFelder[2] is 5 and mKriterienAnzahl is 2.
    for (long f = 1; f <= n; ++f)
        if (!frmSel->Text(f).isEmpty()) mSelFelder[std::size_t(++mKriterienAnzahl)] = f;
    const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
    for (long i = 1; i <= mKriterienAnzahl; ++i) {
        const long f = mSelFelder[std::size_t(i)];
        QString t = frmSel->Text(f);
        const QString getippt = t;
        const TLIOPtr io = maske ? maske->Item(f) : nullptr;
        mKriterien.push_back(Selektionskriterium::Parse(t, io ? io->VarTyp() : 8, io ? io->Flags : 0, io ? io->Typ : 0));
        // Written back only when Parse changed the text, for example by putting a blank before a
        // value without an operator.
        if (t != getippt) frmSel->SetText(f, t);
        mSelOperatoren[std::size_t(i)] = mKriterien.back().Code();
        mSelWerte[std::size_t(i)] = mKriterien.back().Wert();
    }
    // With no criterion filled in no record is visited and Anzahl stays 0; an empty mask does not
    // select everything.
    if (mDatenbank && mKriterienAnzahl > 0) {
        if (Einschraenken) {
            const long zeilen = frmSelektierte->AnzahlEintraege();
            // The rows' record numbers are taken first: the run lets clicks through.
            std::vector<long> nummern;
            for (long r = 1; r <= zeilen; ++r) {
                long satz = 0;
                if (SelektierteLeser::SatzAusSchluessel(frmSelektierte->RowKey(r), satz)) nummern.push_back(satz);
            }
            for (long satz : nummern) {
                if (WorkGuard::Stopping(m_eigner)) break;
                // A row whose record can no longer be fetched is passed over without being counted
                // as tested.
                if (const clsTLRecordPtr rec = mDatenbank->Record(satz)) AusDatenbankSelektieren(rec, zeilen);
            }
        } else {
            mIndex = m_fenster.GridIndex();
            // A chained database's rows are its chains' rows: they go the careful way.
            if (mIndex && !mIndex->RecordSet()->KettenFeld() && SelektionInEinemGang()) mIndex.reset();
            // mIndex is still set here when the database is chained or when the fast pass returned
            // false. In the second case the scan starts from the beginning, and
            // mIndex_SelektionStart clears the hits counted so far.
            if (mIndex) {
                // Direct connections run the slots within the emitting call, so the hits are
                // recorded while the scan is under way and the run's members are still set.
                const QMetaObject::Connection start = connect(mIndex.get(), &clsIndex::ActionStart, this,
                                                              &SelektionsLauf::mIndex_SelektionStart, Qt::DirectConnection);
                const QMetaObject::Connection c =
                    connect(mIndex.get(), &clsIndex::Action, this, &SelektionsLauf::mIndex_Action, Qt::DirectConnection);
                const QMetaObject::Connection ende = connect(mIndex.get(), &clsIndex::ActionEnd, this,
                                                             &SelektionsLauf::mIndex_SelektionEnde, Qt::DirectConnection);
                QVariant zusatz = qlonglong(kScanSelektion);
                try {
                    mIndex->Durchlaufen(0, 0, 0, zusatz, 0);
                } catch (...) {
                    // The connections must go on failure too; otherwise a later scan of the same
                    // index would still call into this run.
                    disconnect(start);
                    disconnect(c);
                    disconnect(ende);
                    mIndex.reset();
                    throw;
                }
                disconnect(start);
                disconnect(c);
                disconnect(ende);
                mIndex.reset();
            }
        }
    }
    // Both point to variables of the caller and must not outlast this call. WerteSelektieren takes
    // no hits once they are null.
    mSelZiel = nullptr;
    mSelAnzahl = nullptr;
    mDatenbank.reset();
}

// Called by the index scan through its signal and directly by SelektionInEinemGang. Resetting the
// hit count matters when a second pass follows the first: its hits then overwrite the list from
// slot 1, and only the entries up to Anzahl count.
void SelektionsLauf::mIndex_SelektionStart(QVariant& Zusatz) {
    mGeprueftAnzahl = 0;
    if (Zusatz.toLongLong() != kScanSelektion) return;
    if (mSelAnzahl) *mSelAnzahl = 0;
    if (frmProgress* Fortschritt = m_fortschritt.Fortschritt()) {
        Fortschritt->SetHinweistext(QStringLiteral("Selektion wird durchgeführt"));
        RunPulse::MitEingabe();
    }
}

void SelektionsLauf::mIndex_SelektionEnde(QVariant& Zusatz) {
    mGeprueftAnzahl = 0;
    frmProgress* Fortschritt = m_fortschritt.Fortschritt();
    // A scan with another mark, or a run without a progress window, leaves the display alone.
    if (Zusatz.toLongLong() != kScanSelektion || !Fortschritt) return;
    Fortschritt->SetProzent(0);
    Fortschritt->SetHinweistext(QStringLiteral("Daten werden zur Anzeige fertiggestellt."));
    RunPulse::MitEingabe();
}

void SelektionsLauf::mIndex_Action(const clsTLRecordPtr& Record, QVariant& Zusatz) {
    // The selection goes to its end unless the window or the program is to close: then the
    // rest of the scan tests nothing.
    if (WorkGuard::Stopping(m_eigner)) return;
    if (Zusatz.toLongLong() == kScanSelektion && Record) AusDatenbankSelektieren(Record);
}

// Reads the criteria fields in batches along the index and tests them without building record
// objects. The state of the data is compared before and after; if it changed, the hits may mix old
// and new data, so false asks the caller for another pass.
bool SelektionsLauf::SelektionInEinemGang() {
    DbStorage& s = mDatenbank->Storage();
    const long ix = mIndex->IndexNr();
    std::vector<int> felder;
    for (long i = 1; i <= mKriterienAnzahl; ++i) felder.push_back(int(mSelFelder[std::size_t(i)]));
    // Must be taken before the first read, so that a write during the pass shows up in the
    // comparison at the end.
    const long long version = s.Datenstand();
    QVariant zusatz = qlonglong(kScanSelektion);
    mIndex_SelektionStart(zusatz);
    // In record order the records appended meanwhile are not visited (as in an index's pass).
    const long letzte = ix == 0 ? s.Anzahl() : 0;
    constexpr int kBatch = 256;
    QString key;
    long nr = 0;
    std::vector<long> nrs;
    std::vector<bool> geloescht;
    std::vector<QString> werte;
    const std::size_t k = felder.size();
    // key and nr carry the position from one batch to the next, and first marks the call that
    // starts the pass.
    for (bool first = true;; first = false) {
        // The rows are read before any is tested: the tests let events through, which may read.
        if (s.FelderLesen(int(ix), first, key, nr, kBatch, felder, nrs, geloescht, werte) == 0) break;
        bool ende = false;
        for (std::size_t i = 0; i < nrs.size(); ++i) {
            if (ix == 0 && nrs[i] > letzte) {
                ende = true;
                break;
            }
            // Deleted records are skipped before the test, so they do not advance the progress
            // either.
            if (geloescht[i]) continue;
            if (WorkGuard::Stopping(m_eigner)) break;
            // werte is one flat list with k texts per record: with two criteria, the texts of the
            // record at i = 3 stand at 6 and 7.
            WerteSelektieren(nrs[i], werte.data() + i * k);
        }
        // A batch that is not full was the last one, which saves a further read that would bring
        // nothing.
        if (ende || WorkGuard::Stopping(m_eigner) || nrs.size() < std::size_t(kBatch)) break;
    }
    // A run that is being stopped returns true despite changed data, since a second pass would be
    // pointless.
    if (s.Datenstand() != version && !WorkGuard::Stopping(m_eigner)) return false;
    mIndex_SelektionEnde(zusatz);
    return true;
}

void SelektionsLauf::AusDatenbankSelektieren(const clsTLRecordPtr& Rec, long Gesamtanzahl) {
    std::vector<QString> werte;
    // mKriterien counts from 0 and mSelFelder from 1, hence the shift by one.
    for (std::size_t i = 0; i < mKriterien.size(); ++i) werte.push_back(Rec->Feld(mSelFelder[i + 1]));
    WerteSelektieren(Rec->SatzNr(), werte.data(), Gesamtanzahl);
}

void SelektionsLauf::WerteSelektieren(long satz, const QString* werte, long Gesamtanzahl) {
    ++mGeprueftAnzahl;
    if (frmProgress* Fortschritt = m_fortschritt.Fortschritt()) {
        // -1 stands for the total set at the start of the run; the restricting route passes its
        // row count instead. With 50 of 200 records tested the window shows 25, and a total of 0
        // gives 0 instead of a division by zero.
        const long gesamt = Gesamtanzahl == -1 ? mSelGesamt : Gesamtanzahl;
        // Reported at every record: the window lets the events through on the run's clock.
        const long p = gesamt > 0 ? std::lrint(double(mGeprueftAnzahl) * (100.0 / double(gesamt))) : 0;
        mSelProzent = p;
        Fortschritt->SetProzent(double(p));
    }
    // All criteria must hold; the first one that fails ends the test of this record.
    for (std::size_t i = 0; i < mKriterien.size(); ++i)
        if (!mKriterien[i].Erfuellt(werte[i])) return;
    if (!mSelZiel || !mSelAnzahl) return;
    long& SelAnzahl = *mSelAnzahl;
    // Counted up before storing, so the first hit lands in slot 1.
    ++SelAnzahl;
    // Records may have been added since the list was sized, so it grows when the hits exceed the
    // expected number.
    if (std::size_t(SelAnzahl) >= mSelZiel->size()) mSelZiel->resize(std::size_t(SelAnzahl) + 1);
    (*mSelZiel)[std::size_t(SelAnzahl)] = satz;
}
