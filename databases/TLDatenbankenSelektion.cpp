// The selection of a database window: the criteria mask, shaped like the record mask with one
// free-text entry per field, and the run that tests each visited record against the criteria
// typed into it.
#include "databases/TLDatenbanken.h"
#include "databases/SelektierteLeser.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "lists/frmList.h"
#include "masks/IOM.h"
#include "masks/frmIOM.h"
#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/db/clsIndex.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "platform/tlrtm/db/clsTLRecord.h"
#include "shell/frmProgress.h"
#include "platform/WorkGuard.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include <QScopedValueRollback>

namespace {

constexpr long kScanSelektion = 20;
// The widest a record mask lays out its fields, in columns.
constexpr long kMaskenSpalten = 80;

}  // namespace

QString TLDatenbanken::SelektionsHilfe() {
    const QChar cr(u'\r');
    const struct {
        const char* zeile;
        int crs;
    } zeilen[] = {
        {"Folgende Bedingungen können zur Selektion verwendet werden:", 2},
        {"<   heißt:  kleiner als...", 1},
        {" >  heißt:  größer als...", 1},
        {"=   heißt:  gleich ist... ", 1},
        {"#   heißt:  ungleich ist...", 3},
        {"Beispiele:", 2},
        {"1. < 10052004", 1},
        {"       alle Datensätze vor dem Datum vom (10.05.2004) werden angezeigt", 1},
        {"2. > 10052004", 1},
        {"       alle Datensätze nach dem Datum vom (10.05.2004) werden angezeigt", 1},
        {"3. 2004", 1},
        {"       alle Datensätze aus dem Jahr (2004) werden angezeigt", 1},
        {"4. =", 1},
        {"       alle Datensätze die keinen Wert beinhalten werden angezeigt ", 1},
        {"5. >", 1},
        {"       alle Datensätze die einen Wert beinhalten werden angezeigt ", 1},
        {"6. =deutsch ", 1},
        {"       alle Datensätze die den Wert (deutsch) beinhalten werden angezeigt ", 1},
        {"7. deutsch ", 1},
        {"       alle Datensätze die den Wert (deutsch oder Deutschland) beinhalten werden angezeigt ", 1},
        {"8. #deutsch ", 1},
        {"       alle Datensätze die nicht Wert (deutsch) beinhalten werden angezeigt ", 2},
        {"Wenn die Bedingungen in den Feldern gesetzt sind , den Button (Starten) anklicken.", 0},
    };
    QString text;
    for (const auto& z : zeilen) text += QString::fromUtf8(z.zeile) + QString(z.crs, cr);
    return text;
}

void TLDatenbanken::SelektionStarten() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub SelektionStarten()"));
    // A list closed from outside (a purge) ends restrict mode with it.
    if (!frmSelektierte) mEinschraenken = false;
    Procedure(kModul, QStringLiteral("SelektionStarten")).Run({
        {50000, [&] {
             const long anzahl = mEinschraenken ? frmSelektierte->AnzahlEintraege() : (mDatenbank ? mDatenbank->Anzahl() : 0);
             if (anzahl > 0) return;
             Common().MsgBox(QStringLiteral("Es sind keine Datensätze in der Datenbank vorhanden."), 48,
                             QStringLiteral("Keine Datensätze"));
             if (frmGrid) Common().SafeSetFocus(frmGrid);
             Procedure::Leave();
         }},
        {50010, [&] {
             // A mask closed by its close box is built again.
             if (frmSel && !frmSel->Window()) frmSel.reset();
             if (frmSel) return;
             const clsControlPtr maske = mDatenbank->Maske();
             QList<TLIOPtr> felder;
             for (long i = 1; maske && i <= maske->Count(); ++i) {
                 TLIOPtr io = KopiereFeld(maske->Item(i));
                 if (!io) io = std::make_shared<TLIO>();
                 io->Inhalt.clear();
                 if (io->IstMemo()) {
                     // Shown as wide as the memo field is long, as far as the mask's 80 columns
                     // reach beside the caption; the mask takes the display width from
                     // parameter 6, which would otherwise follow the new length.
                     io->Breite = io->Laenge;
                     const long frei = kMaskenSpalten - io->Spalte - long(Common().StripAccel(io->Caption).size()) - 1;
                     io->SetParam(6, QString::number(std::clamp(std::min(io->Laenge, frei), 1L, 999L)));
                     io->Laenge = 32760;
                 } else {
                     const long wertTyp = io->VarTyp();
                     io->Laenge += 1;  // room for the operator
                     // Dates and amounts are typed as the mask shows them: "<10.05.2004",
                     // ">1.000.000,50", each perhaps with a "*".
                     if (wertTyp == 7) io->Laenge = std::max(io->Laenge, 12L);
                     else if (wertTyp == 5) io->Laenge += 1 + (io->Laenge - 1) / 3;
                 }
                 io->Typ = 0;
                 felder << io;
             }
             for (long f : {14L, 15L})
                 if (const QString titel = FeldTitel(f); felder.size() >= f && !titel.isEmpty()) felder[f - 1]->Caption = titel;
             // The mask may be dropped inside its own click: it goes at the next turn of the
             // event loop, or with the application when none comes.
             auto m = std::shared_ptr<IOM>(new IOM(), [](IOM* iom) { iom->deleteLater(); });
             m->SetOwner(this);
             m->SetRegistryName(QStringLiteral("frmSel") + mCaption);
             connect(m.get(), &IOM::ButtonClick, this, &TLDatenbanken::frmSel_ButtonClick);
             m->Create(felder, false, std::nullopt, 0);
             m->SetHelpContextID(0);
             if (frmIOM* w = m->Window()) {
                 w->cmdButton(0)->setToolTip(QStringLiteral("Selektionsvorgang starten und Fenster schließen"));
                 w->cmdButton(0)->setText(Common().RtmText(118));
             }
             m->AddButton(2, Common().RtmText(8), QStringLiteral("Hilfe zur Selektion"));
             frmSel = m;
             QCoreApplication::processEvents();
         }},
        {50020, [&] {
             if (!frmSel) return;
             frmSel->SetCaption(mDBName + QStringLiteral(": ") + QStringLiteral("Selektionskriterien"));
             frmSel->Show();
             frmSel->SetFocus();
         }},
    });
}

void TLDatenbanken::frmSel_ButtonClick(long Index) {
    if (KlickSperren.Sel) return;
    const QScopedValueRollback<bool> sperre(KlickSperren.Sel, true);
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub frmSel_ButtonClick(ByVal Index As Long)"));
    Procedure(kModul, QStringLiteral("frmSel_ButtonClick")).Run({
        {50000, [&] {
             if (Index != 0) return;
             // A value the test cannot read is refused before anything runs; the mask stays open
             // with everything typed, on the field to correct.
             if (!KriterienPruefen()) Procedure::Leave();
             // The selection reads the criteria from the mask, so it runs while the mask is open.
             mFortschritt->FortschrittInit(FortschrittsLauf::ftSelektieren);
         }},
        {50010, [&] {
             if (Index != 0 && Index != 1) return;
             if (!frmSel) return;
             // The mask goes away once its click has returned; the next opening is empty.
             std::shared_ptr<IOM> alt = std::move(frmSel);
             if (frmIOM* w = alt->Window()) w->OK = Index == 0;
             alt->Schliessen();
         }},
        {50020, [&] {
             if (Index == 2)
                 Common().ShowText(SelektionsHilfe(), 0, QStringLiteral("Hilfe zur Selektion"), 0, false);
         }},
    });
}

bool TLDatenbanken::KriterienPruefen() {
    if (!frmSel || !mDatenbank) return true;
    const clsControlPtr maske = mDatenbank->Maske();
    for (long f = 1; f <= frmSel->Felder(); ++f) {
        QString t = frmSel->Text(f);
        if (t.isEmpty()) continue;
        const TLIOPtr io = maske ? maske->Item(f) : nullptr;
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

long TLDatenbanken::Selektieren(std::vector<long>& Saetze) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Function Selektieren(SelArray() As Long) As Long"));
    if (!frmSelektierte) mEinschraenken = false;
    const long n = frmSel ? frmSel->Felder() : 0;
    mSelWerte.assign(std::size_t(n + 1), QString());
    mSelOperatoren.assign(std::size_t(n + 1), 0);
    mSelFelder.assign(std::size_t(n + 1), 0);
    const long moeglich = mEinschraenken ? frmSelektierte->AnzahlEintraege() : (mDatenbank ? mDatenbank->Anzahl() : 0);
    Saetze.assign(std::size_t(std::max(0L, moeglich) + 1), 0);
    mSelZiel = &Saetze;
    mSelGesamt = moeglich;
    SelAnzahl = 0;
    mGeprueftAnzahl = 0;
    mKriterienAnzahl = 0;
    mSelProzent = -1;
    mKriterien.clear();
    for (long f = 1; f <= n; ++f)
        if (!frmSel->Text(f).isEmpty()) mSelFelder[std::size_t(++mKriterienAnzahl)] = f;
    const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
    for (long i = 1; i <= mKriterienAnzahl; ++i) {
        const long f = mSelFelder[std::size_t(i)];
        QString t = frmSel->Text(f);
        const QString getippt = t;
        const TLIOPtr io = maske ? maske->Item(f) : nullptr;
        mKriterien.push_back(Selektionskriterium::Parse(t, io ? io->VarTyp() : 8, io ? io->Flags : 0, io ? io->Typ : 0));
        if (t != getippt) frmSel->SetText(f, t);
        mSelOperatoren[std::size_t(i)] = mKriterien.back().Code();
        mSelWerte[std::size_t(i)] = mKriterien.back().Wert();
    }
    if (mDatenbank && mKriterienAnzahl > 0) {
        if (mEinschraenken) {
            const long zeilen = frmSelektierte->AnzahlEintraege();
            // The rows' record numbers are taken first: the run lets clicks through.
            std::vector<long> nummern;
            for (long r = 1; r <= zeilen; ++r) {
                long satz = 0;
                if (SelektierteLeser::SatzAusSchluessel(frmSelektierte->RowKey(r), satz)) nummern.push_back(satz);
            }
            for (long satz : nummern) {
                if (WorkGuard::Stopping(this)) break;
                if (const clsTLRecordPtr rec = mDatenbank->Record(satz)) AusDatenbankSelektieren(rec, zeilen);
            }
        } else {
            mIndex = frmGrid ? frmGrid->IndexObj() : nullptr;
            // A chained database's rows are its chains' rows: they go the careful way.
            if (mIndex && !mIndex->RecordSet()->KettenFeld() && SelektionInEinemGang()) mIndex.reset();
            if (mIndex) {
                const QMetaObject::Connection start = connect(mIndex.get(), &clsIndex::ActionStart, this,
                                                              &TLDatenbanken::mIndex_SelektionStart, Qt::DirectConnection);
                const QMetaObject::Connection c =
                    connect(mIndex.get(), &clsIndex::Action, this, &TLDatenbanken::mIndex_Action, Qt::DirectConnection);
                const QMetaObject::Connection ende = connect(mIndex.get(), &clsIndex::ActionEnd, this,
                                                             &TLDatenbanken::mIndex_SelektionEnde, Qt::DirectConnection);
                QVariant zusatz = qlonglong(kScanSelektion);
                try {
                    mIndex->Durchlaufen(0, 0, 0, zusatz, 0);
                } catch (...) {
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
    mSelZiel = nullptr;
    if (SelAnzahl < 1 || WorkGuard::Stopping(this)) return 0;
    SelektierteFuellen();
    return SelAnzahl;
}

void TLDatenbanken::Selektieren() { SelAnzahl = Selektieren(SelSaetze); }

void TLDatenbanken::mIndex_SelektionStart(QVariant& Zusatz) {
    mGeprueftAnzahl = 0;
    if (Zusatz.toLongLong() != kScanSelektion) return;
    SelAnzahl = 0;
    if (frmProgress* Fortschritt = mFortschritt->Fortschritt()) {
        Fortschritt->SetHinweistext(QStringLiteral("Selektion wird durchgeführt"));
        QCoreApplication::processEvents();
    }
}

void TLDatenbanken::mIndex_SelektionEnde(QVariant& Zusatz) {
    mGeprueftAnzahl = 0;
    frmProgress* Fortschritt = mFortschritt->Fortschritt();
    if (Zusatz.toLongLong() != kScanSelektion || !Fortschritt) return;
    Fortschritt->SetProzent(0);
    Fortschritt->SetHinweistext(QStringLiteral("Daten werden zur Anzeige fertiggestellt."));
    QCoreApplication::processEvents();
}

void TLDatenbanken::mIndex_Action(const clsTLRecordPtr& Record, QVariant& Zusatz) {
    // The selection goes to its end unless the window or the program is to close: then the
    // rest of the scan tests nothing.
    if (WorkGuard::Stopping(this)) return;
    if (Zusatz.toLongLong() == kScanSelektion && Record) AusDatenbankSelektieren(Record);
}

bool TLDatenbanken::SelektionInEinemGang() {
    DbStorage& s = mDatenbank->Storage();
    const long ix = mIndex->IndexNr();
    std::vector<int> felder;
    for (long i = 1; i <= mKriterienAnzahl; ++i) felder.push_back(int(mSelFelder[std::size_t(i)]));
    const long long version = s.DataVersion();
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
    for (bool first = true;; first = false) {
        // The rows are read before any is tested: the tests let events through, which may read.
        if (s.ReadFields(int(ix), first, key, nr, kBatch, felder, nrs, geloescht, werte) == 0) break;
        bool ende = false;
        for (std::size_t i = 0; i < nrs.size(); ++i) {
            if (ix == 0 && nrs[i] > letzte) {
                ende = true;
                break;
            }
            if (geloescht[i]) continue;
            if (WorkGuard::Stopping(this)) break;
            WerteSelektieren(nrs[i], werte.data() + i * k);
        }
        if (ende || WorkGuard::Stopping(this) || nrs.size() < std::size_t(kBatch)) break;
    }
    if (s.DataVersion() != version && !WorkGuard::Stopping(this)) return false;
    mIndex_SelektionEnde(zusatz);
    return true;
}

void TLDatenbanken::AusDatenbankSelektieren(const clsTLRecordPtr& Rec, long Gesamtanzahl) {
    std::vector<QString> werte;
    for (std::size_t i = 0; i < mKriterien.size(); ++i) werte.push_back(Rec->Feld(mSelFelder[i + 1]));
    WerteSelektieren(Rec->SatzNr(), werte.data(), Gesamtanzahl);
}

void TLDatenbanken::WerteSelektieren(long satz, const QString* werte, long Gesamtanzahl) {
    ++mGeprueftAnzahl;
    if (frmProgress* Fortschritt = mFortschritt->Fortschritt()) {
        const long gesamt = Gesamtanzahl == -1 ? mSelGesamt : Gesamtanzahl;
        // Reported at every record: the window lets the events through on the run's clock.
        const long p = gesamt > 0 ? std::lrint(double(mGeprueftAnzahl) * (100.0 / double(gesamt))) : 0;
        mSelProzent = p;
        Fortschritt->SetProzent(double(p));
    }
    for (std::size_t i = 0; i < mKriterien.size(); ++i)
        if (!mKriterien[i].Erfuellt(werte[i])) return;
    if (!mSelZiel) return;
    ++SelAnzahl;
    if (std::size_t(SelAnzahl) >= mSelZiel->size()) mSelZiel->resize(std::size_t(SelAnzahl) + 1);
    (*mSelZiel)[std::size_t(SelAnzahl)] = satz;
}
