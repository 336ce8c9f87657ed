// The events of the record mask and its dialogs that the database window answers: the chain
// button of a catalogue field, the end of the check-box dialog, a chain's record, the check of a
// new record's number and the end of the label window.
#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "databases/MaskenRegeln.h"
#include "letter/frmPrintAdresse.h"
#include "lists/frmCheckBox.h"
#include "masks/IOM.h"
#include "masks/clsShowAnyRecord.h"
#include "masks/frmIOM.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QPointer>

#include <utility>

void TLDatenbanken::frmDaten_ExtraFeldClick(long FeldNummer, long Typ) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[TLDatenbanken] Private Sub frmDaten_ExtraFeldClick(ByVal FeldNummer As Long, ByVal Typ As eButtonTyp)"),
        {{QStringLiteral("FeldNummer"), qlonglong(FeldNummer)}, {QStringLiteral("Typ"), qlonglong(Typ)}});
    Procedure(QStringLiteral("TLDatenbanken"), QStringLiteral("frmDaten_ExtraFeldClick")).Run({
        {50000, [&] {
             if (Typ != 1 || !frmDaten || !mDatenbank || !mDatenbank->Maske()) Procedure::Leave();
             const TLIOPtr io = mDatenbank->Maske()->Item(FeldNummer);
             if (!io || io->Param(5).isEmpty()) Procedure::Leave();
             auto* dlg = new frmCheckBox();
             AktiveCheckKette = dlg;
             auto args = std::make_shared<ArgDict>();
             args->Set(QStringLiteral("Record"), QVariant::fromValue(frmDaten->Record()));
             args->Set(QStringLiteral("Feld"), QVariant::fromValue(qlonglong(FeldNummer)));
             // The user works in the dialog only until it reports its end.
             if (frmIOM* w = frmDaten->Window()) w->setEnabled(false);
             dlg->Owner = this;
             connect(dlg, &frmCheckBox::Fertig, this, &TLDatenbanken::AktiveCheckKette_Fertig);
             const QPointer<frmCheckBox> gezeigt = dlg;
             dlg->Go(mHelpContextID, args);
             // A dialog that did not show never reports its end: the mask is the user's again.
             if (gezeigt && !gezeigt->Loaded() && AktiveCheckKette == gezeigt) {
                 AktiveCheckKette = nullptr;
                 if (frmIOM* w = frmDaten ? frmDaten->Window() : nullptr) w->setEnabled(true);
                 delete gezeigt.data();
             }
         }},
    });
}

void TLDatenbanken::AktiveCheckKette_Fertig() {
    if (frmDaten)
        if (frmIOM* w = frmDaten->Window()) w->setEnabled(true);
    // The ended dialog is released once its own handler has returned: a dialog of thousands of
    // options holds as many controls.
    if (AktiveCheckKette) AktiveCheckKette->deleteLater();
    AktiveCheckKette = nullptr;
}

void TLDatenbanken::frmDaten_KetteShowRecord(const clsTLRecordPtr& Record) {
    if (!Record || !frmDaten) return;
    // The viewer lives as long as its own mask.
    const std::shared_ptr<clsShowAnyRecord> zeiger = clsShowAnyRecord::New();
    std::erase_if(KettenMasken, [](const std::weak_ptr<clsShowAnyRecord>& m) { return m.expired(); });
    KettenMasken.push_back(zeiger);
    zeiger->Go(Record, this, frmDaten->HelpContextID());
}

void TLDatenbanken::KettenMaskenAbbrechen() {
    const std::vector<std::weak_ptr<clsShowAnyRecord>> offen = std::exchange(KettenMasken, {});
    for (const std::weak_ptr<clsShowAnyRecord>& m : offen)
        if (const std::shared_ptr<clsShowAnyRecord> zeiger = m.lock()) zeiger->Abbrechen();
}

void TLDatenbanken::frmDaten_Validate(long Index, bool& Cancel) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[TLDatenbanken] Private Sub frmDaten_Validate(ByVal Index As Long, Cancel As Boolean)"),
        {{QStringLiteral("Index"), qlonglong(Index)}});
    Procedure(QStringLiteral("TLDatenbanken"), QStringLiteral("frmDaten_Validate")).Run({
        {50000, [&] {
             if (Index != 1 || !frmDaten) Procedure::Leave();
             const clsTLRecordPtr rec = frmDaten->Record();
             if (!rec) Procedure::Leave();
             const QString text = frmDaten->Text(1);
             if (!MaskenRegeln::NummerVergeben(*rec, text)) Procedure::Leave();
             Common().MsgBox(MaskenRegeln::NummerVergebenText(text), MB::Exclamation);
             frmDaten->SetText(1, QString());
             Cancel = true;
         }},
    });
}

void TLDatenbanken::frmDruckeAdresse_BearbeitungBeendet(bool& Done) {
    const QPointer<frmPrintAdresse> w = qobject_cast<frmPrintAdresse*>(sender());
    if (w) {
        w->Unload();
        w->deleteLater();
    }
    if (w == frmDruckeAdresse) frmDruckeAdresse = nullptr;
    Done = true;
}
