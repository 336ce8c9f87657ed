// The sums wizard of the selected-records list: page 1 ticks the amount fields to add up, page 2
// chooses the printer, and Finish adds the fields of every listed record exactly and shows the
// totals in a print preview.
#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "lists/frmList.h"
#include "platform/base/Dezimal.h"
#include "platform/base/clsDates.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Feldform.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/print/Druck.h"
#include "wizard/frmTLAssistent.h"

#include <cmath>

namespace {


}  // namespace

// Hands out a reference, not a copy, so the assignment in AssiKumulieren_SaveResults changes the
// very string ListendruckLauf supplies, and the print step later reads the new printer from the
// same place.
QString& TLDatenbanken::ListenDrucker() { return ListendruckLauf::Drucker(); }

// Collects the amount fields of the mask into parallel vectors, then opens the wizard, whose
// signals drive the rest: LoadPage shows the ticks, SaveResults takes them back, Ready adds and
// prints, and AssTerminate empties the vectors again.
void TLDatenbanken::KumulierenZeigen() {
    const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
    // Slot 0 is a filler in each vector, so index i runs from 1 to mSummenAnzahl and matches the
    // wizard's elements, which also count from 1.
    mSummenFelder.assign(1, 0);
    mSummenNamen.assign(1, QString());
    mSummeGewaehlt.assign(1, false);
    mSummenAnzahl = 0;
    for (long f = 1; maske && f <= maske->Count(); ++f) {
        const TLIOPtr io = maske->Item(f);
        // Only the low three bits of Typ decide: 5 and 13 both pass (13 & 7 = 5), 6 does not.
        // Skipped fields still advance f, so with amounts in fields 3 and 7 mSummenFelder becomes
        // {0, 3, 7} and mSummenAnzahl 2.
        if (!io || (io->Typ & 7) != 5) continue;
        ++mSummenAnzahl;
        mSummenFelder.push_back(f);
        mSummenNamen.push_back(io->Caption);
        mSummeGewaehlt.push_back(true);
    }
    if (mSummenAnzahl < 1) {
        Common().MsgBox(QStringLiteral("In der Datenbank befinden sich keine Währungsfelder"), 64);
        return;
    }
    mSummen.assign(std::size_t(mSummenAnzahl + 1), 0.0);
    // An open wizard is brought forward instead of building a second one; connecting the signals
    // again would run each slot twice.
    if (AssiKumulieren) {
        Common().SafeSetFocus(AssiKumulieren);
        AssiKumulieren->Show();
        return;
    }
    auto* a = new frmTLAssistent();
    // The member is set before the signals are connected and the wizard is shown, because the page
    // slots dereference it without a test.
    AssiKumulieren = a;
    // With direct connections the slots run inside the wizard's emit, so the title that LoadPage
    // writes through its reference is there when the emit returns.
    connect(a, &frmTLAssistent::AssInitialize, this, &TLDatenbanken::AssiKumulieren_AssInitialize, Qt::DirectConnection);
    connect(a, &frmTLAssistent::LoadPage, this, &TLDatenbanken::AssiKumulieren_LoadPage, Qt::DirectConnection);
    connect(a, &frmTLAssistent::SaveResults, this, &TLDatenbanken::AssiKumulieren_SaveResults, Qt::DirectConnection);
    connect(a, &frmTLAssistent::Ready, this, &TLDatenbanken::AssiKumulieren_Ready, Qt::DirectConnection);
    connect(a, &frmTLAssistent::AssTerminate, this, &TLDatenbanken::AssiKumulieren_AssTerminate, Qt::DirectConnection);
    a->Show();
}

void TLDatenbanken::AssiKumulieren_AssInitialize() {
    frmTLAssistent& a = *AssiKumulieren;
    a.SetAnzahlSchritte(2);
    a.SetSchritt(1, QStringLiteral("Feldauswahl"));
    a.SetSchritt(2, QStringLiteral("Drucker"));
    const long zeilen = frmSelektierte ? frmSelektierte->AnzahlEintraege() : 0;
    a.SetFormCaption(QStringLiteral("Summenbildung aus ") + QString::number(zeilen) + QStringLiteral(" Datensätzen"));
}

void TLDatenbanken::AssiKumulieren_LoadPage(long Page, QString& Titel, QString&) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub AssiKumulieren_LoadPage(ByVal Page As Long, Titel As String, Hilfe As String)"));
    frmTLAssistent& a = *AssiKumulieren;
    const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
    Procedure(kModul, QStringLiteral("AssiKumulieren_LoadPage")).Run({
        {50000, [&] {
             if (Page == 1) {
                 Titel = QStringLiteral("Wählen Sie die zu kumulierenden Felder aus.");
                 // One check box per amount field; element i stands for field mSummenFelder[i],
                 // and SaveResults relies on the same order.
                 a.SetElemente(mSummenAnzahl);
                 for (long i = 1; i <= a.Elemente(); ++i) {
                     clsAssiElement* e = a.Data(i);
                     e->Typ = atCheckBox;
                     const TLIOPtr io = maske ? maske->Item(mSummenFelder[std::size_t(i)]) : nullptr;
                     // The caption comes from the mask as it is now; the name stored when the
                     // wizard was opened serves only if the field is no longer found.
                     e->Caption = io ? io->Caption : mSummenNamen[std::size_t(i)];
                     // A tick is the text "1" and no tick an empty text. SaveResults reads it back
                     // as a number above 0, so returning to page 1 shows the last saved choice.
                     e->Result = mSummeGewaehlt[std::size_t(i)] ? QStringLiteral("1") : QString();
                 }
             } else if (Page == 2) {
                 Titel = QStringLiteral("Wählen Sie den Drucker und den Papiereinzug aus.");
                 a.SetElemente(2);
                 clsAssiElement* e = a.Data(1);
                 e->Typ = atPrinter;
                 e->Result = ListenDrucker();
                 e = a.Data(2);
                 e->Typ = atLabel;
                 e->Caption = QStringLiteral("\r\rDie Ausgabe erfogt als Druckvorschau.");
             }
         }},
    });
}

void TLDatenbanken::AssiKumulieren_SaveResults(long Page) {
    frmTLAssistent& a = *AssiKumulieren;
    if (Page == 1) {
        // Bounded by both counts, so neither the tick vector nor the page's elements are read past
        // their end.
        for (long i = 1; i <= mSummenAnzahl && i <= a.Elemente(); ++i)
            mSummeGewaehlt[std::size_t(i)] = Common().TextToDouble(a.Data(i)->Result) > 0;
    } else if (Page == 2) {
        ListenDrucker() = a.Data(1)->Result;
    }
}

// Works in steps that share the locals declared before them: the first adds up, the second opens
// the document, the third prints one line per ticked field and the last closes the page. Without
// amount fields or without the list nothing is printed.
void TLDatenbanken::AssiKumulieren_Ready() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub AssiKumulieren_Ready()"));
    if (mSummenAnzahl <= 0 || !frmSelektierte) return;
    const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
    // Amounts are added as decimals: binary doubles would drift in the last places.
    std::vector<Dezimal> summen(std::size_t(mSummenAnzahl + 1));
    QStringList schluessel;
    if (mDatenbank)
        for (long r = 1; r <= frmSelektierte->GridRows(); ++r) schluessel << frmSelektierte->RowKey(r);
    Druck druck;
    Procedure(kModul, QStringLiteral("AssiKumulieren_Ready")).Run({
        {50000, [&] {
             for (const QString& key : schluessel) {
                 // Characters 2 to 10 of the key, read as a number; a key without one adds nothing.
                 const long satz = std::lround(Common().TextToDouble(key.mid(1, 9)));
                 if (satz < 1) continue;
                 const clsTLRecordPtr rec = mDatenbank->Record(satz, 0);
                 // A row whose record cannot be fetched is left out of the sums, and the run goes
                 // on with the next key.
                 if (!rec) continue;
                 // Each amount by the value its field shows: one an older import stored in
                 // German form ("1.500") is read the German way, as the mask reads it.
                 for (long i = 1; i <= mSummenAnzahl; ++i) {
                     // An unticked field keeps the sum 0 and is passed over again when printing.
                     if (!mSummeGewaehlt[std::size_t(i)]) continue;
                     const long feld = mSummenFelder[std::size_t(i)];
                     const TLIOPtr io = maske ? maske->Item(feld) : nullptr;
                     const QString wert = rec->Feld(feld);
                     summen[std::size_t(i)] += Dezimal::AusText(io ? Feldform::VonFeld(*io).Speicherwert(wert) : wert);
                 }
             }
             // The member receives the totals as doubles; the printed lines below use the exact
             // decimals instead.
             for (long i = 1; i <= mSummenAnzahl; ++i) mSummen[std::size_t(i)] = summen[std::size_t(i)].ToDouble();
         }},
        {50010, [&] {
             druck.SetPrinter(ListenDrucker());
             druck.StartDoc(72, 1, -7, QString(), true);
         }},
        {50020, [&] {
             druck.PrintText(12, 5, 1, mCaption + QStringLiteral("   vom ") + Dates().ToDisplay(Env().DateText()), true);
             double zeile = 20;
             for (long i = 1; i <= mSummenAnzahl; ++i) {
                 if (!mSummeGewaehlt[std::size_t(i)]) continue;
                 // The position moves before printing, so the first total stands at 28, the second
                 // at 36. Unticked fields take no line and leave no gap.
                 zeile += 8;
                 druck.PrintText(zeile, 5, 1, Common().StripAccel(mSummenNamen[std::size_t(i)].trimmed()), true);
                 const TLIOPtr io = maske ? maske->Item(mSummenFelder[std::size_t(i)]) : nullptr;
                 // The low bits of the flags are the decimals; the others carry page and group.
                 const int stellen = io ? int(io->Flags & 7) : 0;
                 // Flags of 18, for example, give 18 & 7 = 2 decimals; a field missing from the
                 // mask is printed with none.
                 druck.PrintText(zeile, 60, 33, summen[std::size_t(i)].Text(stellen, true), true);
             }
         }},
        {50030, [&] { druck.NewPage(true); }},
    });
}

void TLDatenbanken::AssiKumulieren_AssTerminate() {
    mSummeGewaehlt.clear();
    mSummenFelder.clear();
    mSummenNamen.clear();
    mSummen.clear();
    if (AssiKumulieren) {
        // The wizard's signals are cut first, so none can reach a slot that would dereference the
        // cleared pointer. As this runs from the wizard's own signal, deleting is left to the
        // event loop.
        AssiKumulieren->disconnect(this);
        AssiKumulieren->deleteLater();
    }
    // A null pointer makes the next KumulierenZeigen build a new wizard.
    AssiKumulieren = nullptr;
}
