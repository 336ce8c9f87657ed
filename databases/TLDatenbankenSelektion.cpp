// The selection of a database window: the criteria mask, shaped like the record mask with one
// free-text entry per field; its start button runs the record test (SelektionsLauf) in the
// progress window, and the hits fill the selected-records list.
#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "lists/frmList.h"
#include "masks/IOM.h"
#include "masks/frmIOM.h"
#include "platform/base/WorkGuard.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "shell/frmProgress.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include <QScopedValueRollback>

namespace {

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
             RunPulse::MitEingabe();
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
             if (!mSelektion->KriterienPruefen()) Procedure::Leave();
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

void TLDatenbanken::Selektieren() {
    if (!frmSelektierte) mEinschraenken = false;
    mSelektion->Selektieren(SelSaetze, SelAnzahl, mEinschraenken);
    if (SelAnzahl < 1 || WorkGuard::Stopping(this)) {
        SelAnzahl = 0;
        return;
    }
    SelektierteFuellen();
}
