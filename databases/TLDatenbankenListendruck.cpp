// The whole database printed as a list: the print dialog, the display layout, and the index
// scan whose events lay out the page and print one line per record.
#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "letter/frmDruckDialog.h"
#include "platform/base/NumberText.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsDates.h"
#include "platform/storage/Feldform.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/print/Druck.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

namespace {

// The scan's extra value of the whole-database list print.
constexpr qlonglong kScanListe = 10;

}  // namespace

std::vector<ListenLayout::Feld> TLDatenbanken::ListenFelder() const {
    std::vector<ListenLayout::Feld> felder;
    const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
    if (!maske) return felder;
    for (long i = 1; i <= maske->Count(); ++i) {
        const TLIOPtr io = maske->Item(i);
        felder.push_back(io ? ListenLayout::Feld{io->Typ, io->Flags, io->Laenge} : ListenLayout::Feld{254, 0, 0});
    }
    return felder;
}

std::vector<long> TLDatenbanken::ListenViw() const { return mViwAktiv ? mSpaltenBreiten : std::vector<long>{}; }

long TLDatenbanken::ListenSpaltenBreite(long Spalte) const {
    return mDatenbank && Spalte >= 0 ? mDatenbank->SpaltenBreite(Spalte) : 0;
}

void TLDatenbanken::ListenLayoutBerechnen() {
    std::vector<long> viw = ListenViw();
    // A layout file read without any width still governs the columns: it hides them all.
    if (mViwAktiv && viw.empty()) viw.assign(1, 0);
    mListenFelder = ListenFelder();
    const ListenLayout::Ergebnis e = ListenLayout::Berechne(mListenFelder, viw);
    mZeilenBreite = e.Listenbreite;
    mSpaltenAnzahl = e.LetzteSpalte;
    mAusrichtung = e.Ausrichtung;
    mSchriftStil = e.Zeichendichte;
    const std::vector<long> breiten = ListenViw();
    mListenZellen.clear();
    for (const ListenLayout::Zelle& z : ListenLayout::Spalten(mListenFelder, mSpaltenAnzahl, mSchriftStil, breiten,
                                                              [this](long c) { return ListenSpaltenBreite(c); }))
        mListenZellen.push_back({z, mListenFelder[static_cast<size_t>(z.Feld - 1)],
                                 breiten.empty() ? -1 : breiten[static_cast<size_t>(z.Feld)], ListenSpaltenBreite(z.Feld - 1)});
}

void TLDatenbanken::Listendruck() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Listendruck()"));
    // The print lets the event loop turn between memo texts: a window closed meanwhile waits
    // until the print has ended.
    const WorkGuard::Scope druck(this, {});
    Procedure(kModul, QStringLiteral("Listendruck")).Run({
        {50000, [&] {
             mListenDruck = std::make_unique<Druck>();
             // The first list print of the program run sets the printer of list prints.
             if (ListenDrucker().isEmpty()) ListenDrucker() = Druck::DefaultPrinter();
             frmDruckDialog dlg;
             dlg.Drucker = mListenDruck.get();
             dlg.FormUeberschrift = QStringLiteral("Listendruck");
             dlg.frPapiereinzug->setVisible(false);
             dlg.chkA3->setVisible(false);
             dlg.txtAnzahl->setVisible(true);
             dlg.OhneVorschau = false;
             dlg.cmdButton[2]->setVisible(true);
             dlg.chkDuplex->setVisible(true);
             dlg.Zeigen();
             RunPulse::MitEingabe();
             const bool ok = dlg.OK;
             if (ok) {
                 GlobalDruck().SetDuplex(dlg.chkDuplex->isChecked());
                 mVorschau = dlg.Preview;
                 // The copies share the option word with the landscape and duplex bits.
                 mKopien = qBound(0L, static_cast<long>(NumberText::Val(dlg.txtAnzahl->Text())), 255L);
             }
             dlg.Unload();
             mDuplexBit = GlobalDruck().Duplex() ? 512 : 0;
             if (!ok) {
                 mListenDruck.reset();
                 Procedure::Leave();
             }
         }},
        {50010, [&] {
             UeberpruefenViw();
             bool abgebrochen = false;
             if (mViwAktiv) abgebrochen = LesenViw();
             if (mViwPfad.isEmpty()) {
                 mListenDruck.reset();
                 if (!abgebrochen)
                     Common().MsgBox(QStringLiteral("Es ist keine Anzeigedatei (*.VIW) vorhanden"), MB::Information);
                 Procedure::Leave();
             }
         }},
        {50020, [&] {
             mIndex = frmGrid ? frmGrid->IndexObj() : nullptr;
             if (!mIndex) {
                 mListenDruck.reset();
                 Procedure::Leave();
             }
             const QMetaObject::Connection start =
                 connect(mIndex.get(), &clsIndex::ActionStart, this, &TLDatenbanken::mIndex_ListeStart, Qt::DirectConnection);
             const QMetaObject::Connection zeile =
                 connect(mIndex.get(), &clsIndex::Action, this, &TLDatenbanken::mIndex_ListeZeile, Qt::DirectConnection);
             // After each row the pending events now and then, the user's input held back: the
             // window stays alive, and the session's end or a close stops the print between rows.
             struct Gestoppt {};
             RunPulse puls(druck);
             const QMetaObject::Connection takt = connect(
                 mIndex.get(), &clsIndex::Action, this,
                 [&](const clsTLRecordPtr&, QVariant&) {
                     if (!puls.Weiter()) throw Gestoppt{};
                 },
                 Qt::DirectConnection);
             QVariant zusatz = kScanListe;
             const auto trennen = [&] {
                 disconnect(start);
                 disconnect(zeile);
                 disconnect(takt);
                 mIndex.reset();
             };
             try {
                 mIndex->Durchlaufen(0, 0, 0, zusatz, 0);
             } catch (const Gestoppt&) {
                 // The job is dropped, not printed half.
                 trennen();
                 mListenDruck.reset();
                 Procedure::Leave();
             } catch (...) {
                 trennen();
                 throw;
             }
             trennen();
         }},
        // The job ends in a step of its own: a retry submits it again, without a second run
        // over the records. Ending a job that was never opened prints nothing.
        {50030, [&] {
             if (mListenDruck) mListenDruck->NewPage(true);
         }},
    });
    mListenDruck.reset();
}

void TLDatenbanken::mIndex_ListeStart(QVariant& Zusatz) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[TLDatenbanken] Private Sub mIndex_ActionStart(Zusatz As Variant)"),
                                  {{QStringLiteral("Zusatz"), Zusatz.toString()}});
    Procedure(kModul, QStringLiteral("mIndex_ActionStart")).Run({
        {50000, [&] {
             if (Zusatz.toLongLong() != kScanListe) return;
             mSeite = 0;
             mSatzZaehler = 0;
             mListeSelektierte = false;
             ListenLayoutBerechnen();
             GlobalTLIO().Spalte = 5;
         }},
    });
}

void TLDatenbanken::mIndex_ListeZeile(const clsTLRecordPtr& Record, QVariant& Zusatz) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[TLDatenbanken] Private Sub mIndex_Action(ByVal Record As clsTLRecord, Zusatz As Variant)"),
        {{QStringLiteral("Zusatz"), Zusatz.toString()}});
    Procedure(kModul, QStringLiteral("mIndex_Action")).Run({
        {50000, [&] {
             if (Zusatz.toLongLong() != kScanListe || !Record || !mListenDruck) return;
             if (mSpaltenAnzahl < 1) return;
             Druck& d = *mListenDruck;
             if (++mSatzZaehler == 1) {
                 const int optionen = static_cast<int>(mKopien | mDuplexBit | (mAusrichtung == 2 ? 256 : 0));
                 d.StartDoc(72, optionen, -7, QString(), mVorschau);
                 Listenkopf();
             }
             mDruckZeile += 4;
             if (mDruckZeile > ListenLayout::Zeilengrenze(mAusrichtung)) {
                 d.NewPage(false);
                 Listenkopf();
                 mDruckZeile += 4;
             }
             for (const ListenZelle& zelle : mListenZellen) {
                 const ListenLayout::Zelle& z = zelle.zelle;
                 const ListenLayout::Feld& f = zelle.feld;
                 const QString text = Record->Feld(z.Feld);
                 const long breite = zelle.breite;
                 if (ListenLayout::IstBetrag(f.Typ)) {
                     // The amount in the amount format, read in the field's forms (an older
                     // import's "1.500" is fifteen hundred); what is no number is printed as stored.
                     const QString wert = Feldform::VonDefinition(f.Typ, f.Flags, f.Laenge).Speicherwert(text);
                     const QString form = Common().IsNumeric(wert) ? Dezimal::AusText(wert).Text(2, true) : text;
                     const QString betrag = breite < 0 ? form : ListenLayout::Zuschneiden(form, breite, true);
                     const long rand = ListenLayout::RechterRand(z.Start, breite < 0 ? f.Laenge : breite, mSchriftStil);
                     d.PrintText(mDruckZeile, rand, static_cast<int>(mSchriftStil) + 32, betrag, true);
                 } else if (ListenLayout::IstDatum(f)) {
                     d.PrintText(mDruckZeile, z.Start, static_cast<int>(mSchriftStil),
                                 Feldform::VonDefinition(f.Typ, f.Flags, f.Laenge).Anzeige(text), true);
                 } else {
                     const QString zelle = breite < 0 ? text : ListenLayout::Zuschneiden(text, breite, false);
                     d.PrintText(mDruckZeile, z.Start, static_cast<int>(mSchriftStil), zelle, true);
                 }
             }
         }},
    });
}

void TLDatenbanken::Listendruck_Selektierte(long Nummer, std::vector<QString>& Satz) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[TLDatenbanken] Private Sub Listendruck_Selektierte(ByVal Nummer As Long, Satz() As String)"),
        {{QStringLiteral("Nummer"), Nummer}, {QStringLiteral("Satz"), Satz}});
    Procedure(kModul, QStringLiteral("Listendruck_Selektierte")).Run({
        {50000, [&] {
             if (Nummer != 1) return;
             // The first row opens the job on the printer of list prints.
             mListenDruck = std::make_unique<Druck>();
             mListenDruck->SetPrinter(ListenDrucker());
             mListeSelektierte = true;
             mSeite = 0;
             // Without columns the job stays empty: ending it prints nothing.
             if (mSpaltenAnzahl < 1) return;
             const int optionen = static_cast<int>(mKopien | mDuplexBit | (mAusrichtung == 2 ? 256 : 0));
             mListenDruck->StartDoc(72, optionen, -7, QString(), mListenVorschau);
             Listenkopf();
         }},
        {50010, [&] {
             if (!mListenDruck || mSpaltenAnzahl < 1) Procedure::Leave();
             mDruckZeile += 4;
             if (mDruckZeile > ListenLayout::Zeilengrenze(mAusrichtung)) ListenSeitenwechsel();
             ListenZeileSelektiert(Satz);
         }},
        {50020, [&] {
             if (!mMemoDruck) return;
             const long bis = std::min<long>(mSpaltenAnzahl, static_cast<long>(mListenFelder.size()));
             long memoZaehler = 0;
             for (long i = 1; i <= bis; ++i) {
                 if (!ListenLayout::IstMemo(mListenFelder[static_cast<size_t>(i - 1)].Typ)) continue;
                 const QString text = ListenMemoText(++memoZaehler, Satz);
                 if (!text.isEmpty()) ListenMemoDrucken(text);
             }
         }},
    });
}

void TLDatenbanken::ListenZeileSelektiert(std::vector<QString>& Satz) {
    Druck& d = *mListenDruck;
    if (mSpaltenSummen.size() < static_cast<size_t>(mSpaltenAnzahl + 1))
        mSpaltenSummen.resize(static_cast<size_t>(mSpaltenAnzahl + 1));
    for (const ListenZelle& zelle : mListenZellen) {
        const ListenLayout::Zelle& z = zelle.zelle;
        const ListenLayout::Feld& f = zelle.feld;
        const size_t stelle = static_cast<size_t>(z.Feld - 1);
        const QString wert = stelle < Satz.size() ? Satz[stelle] : QString();
        const long breite = zelle.breite;
        if (ListenLayout::IstBetrag(f.Typ)) {
            // The amount in the amount format, printed whole and kept in the row; the total
            // adds exactly the amount printed.
            // An amount an older import stored in German form ("1.500") is read as it was meant.
            const QString betrag =
                Dezimal::AusText(Feldform::VonDefinition(f.Typ, f.Flags, f.Laenge).Speicherwert(wert)).Text(2, true);
            if (stelle < Satz.size()) Satz[stelle] = betrag;
            const long rand =
                ListenLayout::RechterRand(z.Start, breite < 0 ? zelle.spaltenBreite : breite, mSchriftStil);
            d.PrintText(mDruckZeile, rand, static_cast<int>(mSchriftStil) + 32, betrag, true);
            mSpaltenSummen[static_cast<size_t>(z.Feld)] += Dezimal::AusText(betrag);
        } else if (ListenLayout::IstDatum(f)) {
            d.PrintText(mDruckZeile, z.Start, static_cast<int>(mSchriftStil),
                        Feldform::VonDefinition(f.Typ, f.Flags, f.Laenge).Anzeige(wert), true);
        } else {
            const QString zelle = breite < 0 ? wert : ListenLayout::Zuschneiden(wert, breite, false);
            d.PrintText(mDruckZeile, z.Start, static_cast<int>(mSchriftStil), zelle, true);
        }
    }
}
