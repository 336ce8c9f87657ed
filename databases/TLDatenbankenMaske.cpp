// The record mask of a database window: built once with its buttons, then given each record
// to show with its caption and the additions of the special databases.
#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "databases/MaskenRegeln.h"
#include "databases/SpezialDatenbanken.h"
#include "lists/frmCheckBox.h"
#include "masks/IOM.h"
#include "masks/frmIOM.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/UnsavedWork.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/TLText.h"

#include <QPushButton>

namespace {


// The mask controller goes at the next turn of the event loop (it may be dropped inside its
// own event). Whenever it goes, the record it shows drops its unsaved entries and its edit
// lock: a mask that no longer shows a record holds nothing of it.
std::shared_ptr<IOM> NeueMaske() {
    return std::shared_ptr<IOM>(new IOM(), [](IOM* m) {
        // A changed chain table asks about its rows first, while the record is still held.
        m->Schliessen();
        if (const clsTLRecordPtr r = m->Record()) {
            r->Zuruecksetzen(false);
            r->Freigeben();
        }
        m->deleteLater();
    });
}

// Twips of an entry field's edges in its page.
long Rechts(const TLText* t) { return t ? t->Left() + t->Width() : 0; }
long Unten(const TLText* t) { return t ? t->Top() + t->Height() : 0; }
long Oben(const TLText* t) { return t ? t->Top() : 0; }

}  // namespace

void TLDatenbanken::ShowMask(const clsTLRecordPtr& Rec, bool Neuanlage) {
    if (!Rec) return;
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[TLDatenbanken] Public Sub ShowMask(ByVal Rec As clsTLRecord, ByVal Neuanlage As Boolean)"),
        {{QStringLiteral("Neuanlage"), Neuanlage}});
    const SpezialDatenbank kein;
    const SpezialDatenbank* gefunden = SpezialDatenbanken::Finde(mDBName);
    const SpezialDatenbank& spezial = gefunden ? *gefunden : kein;
    const MaskenRegeln::BildRegel bild = MaskenRegeln::Bild(mDBName);
    // While an editor of the shown record is open (memo, chain or extra-field table) the mask
    // keeps its record: the editor writes into it. The open table comes to the front instead.
    if (frmDaten && frmDaten->Record() != Rec && frmDaten->EditorOffen()) {
        if (QWidget* k = frmDaten->KettenFenster() ? static_cast<QWidget*>(frmDaten->KettenFenster())
                                                   : frmDaten->PropertiesFenster())
            Common().SafeSetFocus(k);
        return;
    }
    // The mask is to show another record while its entries differ from the one it shows: the
    // user decides whether they are stored first. Cancel, or a save that failed, keeps the mask
    // with its entries and gives the other record's lock back.
    if (frmDaten && frmDaten->Record() && frmDaten->Record() != Rec && frmDaten->EintraegeGeaendert()) {
        const int antwort = Common().MsgBox(QStringLiteral("Wollen Sie die Änderungen speichern?"),
                                            MB::YesNoCancel | MB::Question, QStringLiteral("Änderung"));
        if (antwort != MB::IdNo && (antwort != MB::IdYes || !frmDaten->UpdateRecord())) {
            Rec->Zuruecksetzen(false);
            Rec->Freigeben();
            frmDaten->SetFocus();
            return;
        }
    }
    Procedure(kModul, QStringLiteral("ShowMask")).Run({
        {50000, [&] { Rec->Zuruecksetzen(false); }},
        {50010, [&] {
             if (frmDaten) {
                 // The mask moves to another record: the one shown so far is given up.
                 if (const clsTLRecordPtr alt = frmDaten->Record(); alt && alt != Rec) {
                     alt->Zuruecksetzen(false);
                     alt->Freigeben();
                 }
                 return;
             }
             frmDaten = NeueMaske();
             IOM& m = *frmDaten;
             // Named before it loads: each database's mask opens at its own place.
             m.SetRegistryName(QStringLiteral("frmdatenbank") + mCaption);
             m.SetAutoSelect(mAutoSelect);
             m.SetBUTTONSRIGHT(mButtonsRight);
             m.SetHelpContextID(0);
             m.SetDaten(mDaten);
             m.SetOwner(this);
             // The program's end asks about entries typed and not stored, as moving to another
             // record does; "Abbrechen", or a store that fails, keeps the program running.
             UnsavedWork::Register(&m, [this, self = QPointer<TLDatenbanken>(this)] {
                 if (!self || !frmDaten || !frmDaten->Record() || !frmDaten->EintraegeGeaendert()) return true;
                 frmDaten->SetFocus();
                 const int antwort = Common().MsgBox(QStringLiteral("Wollen Sie die Änderungen speichern?"),
                                                     MB::YesNoCancel | MB::Question, QStringLiteral("Änderung"));
                 if (antwort == MB::IdNo) return true;
                 return antwort == MB::IdYes && frmDaten->UpdateRecord();
             });
             connect(&m, &IOM::ButtonClick, this, &TLDatenbanken::frmDaten_ButtonClick);
             connect(&m, &IOM::KeyDown, this, &TLDatenbanken::frmDaten_KeyDown);
             connect(&m, &IOM::ExtraFeldClick, this, &TLDatenbanken::frmDaten_ExtraFeldClick);
             connect(&m, &IOM::KetteShowRecord, this, &TLDatenbanken::frmDaten_KetteShowRecord);
             connect(&m, &IOM::Validate, this, &TLDatenbanken::frmDaten_Validate, Qt::DirectConnection);
             m.AddPrintButtons();
             FaxEMailButton();
             if (frmIOM* w = m.Window()) w->cmdButton(0)->setToolTip(QStringLiteral("Speichern und Fenster schließen"));
             if (!bild.Ordner.isEmpty()) {
                 BildSuchenButton = m.AnzahlButtons();
                 m.AddButton(BildSuchenButton, QStringLiteral("&Bild suchen"), QStringLiteral("Bild suchen"));
                 BildLoeschenButton = m.AnzahlButtons();
                 m.AddButton(BildLoeschenButton, QStringLiteral("&Bild löschen"), QStringLiteral("Bild löschen"));
             } else if (!MaskenRegeln::Dokumente(mDBName).Wort.isEmpty()) {
                 DokumenteButton = m.AnzahlButtons();
                 m.AddButton(DokumenteButton, QStringLiteral("&Dokumente "), QStringLiteral("Dokumente zu diesem Datensatz"));
             }
         }},
        {50020, [&] {
             if (AktiveCheckKette) AktiveCheckKette->Schliessen();
         }},
        {50030, [&] {
             if (frmGrid)
                 if (const clsControlPtr maske = frmGrid->Maske()) frmDaten->SetMaske(maske);
         }},
        {50040, [&] { frmDaten->SetRecord(Rec); }},
        {50050, [&] { frmDaten->SetCaption(MaskenRegeln::Beschriftung(mDBName, *Rec, Neuanlage)); }},
        {50060, [&] {
             // Memo captions of the resident databases.
             if (spezial.MemoTitelVersatz < 0) return;
             const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
             frmIOM* w = frmDaten->Window();
             if (!maske || !w) return;
             const long versatz = spezial.MemoTitelVersatz;
             long k = 0;
             for (long i = 1; i <= maske->Count(); ++i) {
                 if (maske->Item(i)->Typ != 22) continue;
                 const long t = ++k + versatz;
                 if (t <= 24 && !MemoTitel[static_cast<std::size_t>(t)].isEmpty())
                     if (TLText* io = w->IO(i)) io->SetCaption(MemoTitel[static_cast<std::size_t>(t)]);
             }
         }},
        {50070, [&] {
             // The record's picture of the resident and employee databases.
             if (bild.Ordner.isEmpty()) return;
             frmIOM* w = frmDaten->Window();
             if (!w) return;
             Bild = std::make_unique<clsBild>();
             const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : Rec->Maske();
             const QString ordner = TLPath::Join(TLPath::Folder(maske ? maske->Pfad() : QString()),
                                                 QStringLiteral("Bilder"), bild.Ordner);
             for (const auto& [feld, eintrag] : spezial.FeldTitel)
                 if (TLText* io = w->IO(feld); io && !MemoTitel[static_cast<std::size_t>(eintrag)].isEmpty())
                     io->SetCaption(MemoTitel[static_cast<std::size_t>(eintrag)]);
             const long links = Rechts(w->IO(spezial.BildLinks)) + 60;
             const long rechts = Rechts(w->IO(spezial.BildRechts));
             const long unten = Unten(w->IO(spezial.BildUnten));
             Bild->BildCreate(ordner, w, w->picSeite(1), links, Oben(w->IO(1)), rechts, unten, 0);
             ZeigeBild(Rec->Feld(bild.Schluesselfeld), frmDaten.get());
         }},
        {50080, [&] {
             if (!spezial.RechnungszusatzAuswahl) return;
             const QString liste =
                 MaskenRegeln::Rechnungszusatzliste(QStringList(Rechnungszusaetze.begin(), Rechnungszusaetze.end()));
             if (const TLIOPtr io = frmDaten->IO(13); io && !liste.isEmpty()) io->SetParam(2, liste);
         }},
        {50090, [&] {
             if (!spezial.KategorieVerweis) return;
             // The suite's programs share their data folder: the category database lies there.
             if (const TLIOPtr io = frmDaten->IO(2))
                 io->SetParam(1, TLPath::Join(Env().RtmDataDir(), QStringLiteral("Kalender\\Kategorie")) +
                                     QStringLiteral(":1::0=1,1=2"));
         }},
        {50100, [&] {
             frmDaten->Show();
             frmDaten->SetFocus();
         }},
    });
}

void TLDatenbanken::FaxEMailButton() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub FaxEMailButton()"));
    Procedure(kModul, QStringLiteral("FaxEMailButton")).Run({
        {50000, [&] {
             const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
             if (!maske || !frmDaten) return;
             const auto felder = MaskenRegeln::FindeFaxEMailFelder(*maske, mMitFaxButton, mMitEMailButton);
             // In field order, as the buttons stand in the mask.
             const auto fax = [&] {
                 FaxFeld = felder.Fax;
                 FaxButton = frmDaten->AnzahlButtons();
                 frmDaten->AddButton(FaxButton, QStringLiteral("&Fax"), QStringLiteral("Ein Fax verschicken"));
             };
             const auto mail = [&] {
                 EMailFeld = felder.EMail;
                 EMailButton = frmDaten->AnzahlButtons();
                 frmDaten->AddButton(EMailButton, QStringLiteral("&E-Mail"), QStringLiteral("Eine E-Mail verschicken"));
             };
             if (felder.Fax > 0 && (felder.EMail == 0 || felder.Fax < felder.EMail)) {
                 fax();
                 if (felder.EMail > 0) mail();
             } else {
                 if (felder.EMail > 0) mail();
                 if (felder.Fax > 0) fax();
             }
         }},
    });
}

void TLDatenbanken::ZeigeBild(const QString& Key, IOM* Mask) {
    if (!Bild) return;
    Bild->BildLoad(Key, QString());
    if (Mask && BildLoeschenButton > 0) Mask->SetButtonEnabled(BildLoeschenButton, Bild->HasBild());
}

TLIOPtr TLDatenbanken::KopiereFeld(const TLIOPtr& Feld) {
    if (!Feld) return nullptr;
    auto io = std::make_shared<TLIO>();
    io->Zeile = Feld->Zeile;
    io->Spalte = Feld->Spalte;
    io->Laenge = Feld->Laenge;
    io->Typ = Feld->Typ;
    io->Flags = Feld->Flags;
    io->SetText(Feld->Text());
    io->Zaehler = Feld->Zaehler;
    io->FeldNr = Feld->FeldNr;
    io->ZusatzName = Feld->ZusatzName;
    io->Breite = Feld->Breite;
    for (int n = 0; n < 9; ++n) io->SetParam(n, Feld->Param(n));
    io->Inhalt = Feld->Inhalt;
    return io;
}
