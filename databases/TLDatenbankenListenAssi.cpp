// The list print wizard of the selected-records list: one page with printer, duplex, number of
// lists and, for the databases that print memo texts, the memo choice; Finish lays out the page
// and prints every listed row, the final column totals and ends the job.
#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "databases/SelektierteLeser.h"
#include "databases/TLDatenbankenAssiEigner.h"
#include "lists/frmList.h"
#include "platform/base/NumberText.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/print/Druck.h"
#include "wizard/frmTLAssistent.h"

#include <QCoreApplication>

#include <optional>

namespace {


// The databases whose list prints offer memo texts: the one with a choice of memos, and those
// with one memo that is printed or not.
const QString kMemoAuswahl = QStringLiteral("BEWOHNER");
const QStringList kMitMemo{QStringLiteral("FREUNDENSKREIS"), QStringLiteral("GRUPPEN"), QStringLiteral("MITARBEITER"),
                           QStringLiteral("AUSGESCHIEDENE MITARBEITER"), QStringLiteral("KATEGORIEN")};

// The memos offered by the option group besides "kein Memoausdruck".
constexpr long kMemoOptionen = 11;

}  // namespace

void TLDatenbanken::ListenAssiZeigen(bool Vorschau) {
    mListendruck->Einstellungen().Vorschau = Vorschau;
    if (Assi) {
        Common().SafeSetFocus(Assi);
        Assi->Show();
        return;
    }
    auto* a = new frmTLAssistent();
    Assi = a;
    connect(a, &frmTLAssistent::AssInitialize, this, &TLDatenbanken::Assi_AssInitialize, Qt::DirectConnection);
    connect(a, &frmTLAssistent::LoadPage, this, &TLDatenbanken::Assi_LoadPage, Qt::DirectConnection);
    connect(a, &frmTLAssistent::SaveResults, this, &TLDatenbanken::Assi_SaveResults, Qt::DirectConnection);
    connect(a, &frmTLAssistent::Ready, this, &TLDatenbanken::Assi_Ready, Qt::DirectConnection);
    connect(a, &frmTLAssistent::AssTerminate, this, &TLDatenbanken::Assi_AssTerminate, Qt::DirectConnection);
    a->Show();
}

void TLDatenbanken::Assi_AssInitialize() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Assi_AssInitialize()"));
    if (!Assi) return;
    frmTLAssistent& a = *Assi;
    Procedure(kModul, QStringLiteral("Assi_AssInitialize")).Run({
        {50000, [&] {
             a.SetRegistryName(QStringLiteral("assiDatenbank") + (mDatenbank ? mDatenbank->Pfad() : QString()));
             a.SetOwner(new TLDatenbankenAssiEigner(this, &a));
             a.SetAnzahlSchritte(1);
             a.SetSchritt(1, QStringLiteral("Drucken"));
             a.SetFormCaption(QStringLiteral("Listendruck"));
         }},
    });
}

void TLDatenbanken::Assi_LoadPage(long Page, QString& Titel, QString& Hilfe) {
    Fehlerwacht::Instance().CallStack(
        QStringLiteral("[TLDatenbanken] Private Sub Assi_LoadPage(ByVal Page As Long, Titel As String, Hilfe As String)"));
    if (!Assi) return;
    frmTLAssistent& a = *Assi;
    QString optionen;
    ListendruckLauf::Vorgaben& vorgaben = mListendruck->Einstellungen();
    Procedure(kModul, QStringLiteral("Assi_LoadPage")).Run({
        {50000, [&] {
             vorgaben.MemoDruck = false;
             const QString name = mDBName.toUpper();
             if (name == kMemoAuswahl) {
                 vorgaben.MemoDruck = true;
                 optionen = QStringLiteral("kein Memoausdruck");
                 for (long n = 1; n <= kMemoOptionen; ++n) {
                     const QString& titel = MemoTitel[std::size_t(n)];
                     optionen += Env().ListSep() + (titel.isEmpty() ? QStringLiteral("Memo ") + QString::number(n) : titel);
                 }
             } else if (kMitMemo.contains(name)) {
                 vorgaben.MemoDruck = true;
             }
         }},
        {50010, [&] {
             if (Page != 1) return;
             Titel = QStringLiteral("Einstellungen");
             Hilfe = QStringLiteral("Hier können Sie einen Drucker auswählen und Einstellungen vornehmen");
             a.SetElemente(3);
             clsAssiElement* e = a.Data(1);
             e->Typ = atPrinter;
             e->Hilfe = QStringLiteral("Wählen Sie den Drucker und den Papiereinzug aus");
             e->Result = ListenDrucker();
             e = a.Data(2);
             e->Typ = atCheckBox;
             e->Caption = QStringLiteral("Duple&xdruck");
             e->Result = QStringLiteral("0");
             e = a.Data(3);
             e->Typ = atEdit;
             e->Caption = QStringLiteral("An&zahl der Listen");
             e->Hilfe = QStringLiteral("Geben Sie die Anzahl der zu druckenden Listen ein");
             e->MaxLength = 1;
             e->EditTyp = 4;
             e->Result = QStringLiteral("1");
         }},
        {50020, [&] {
             if (!vorgaben.MemoDruck) return;
             a.SetElemente(a.Elemente() + 1);
             clsAssiElement* e = a.Data(a.Elemente());
             if (!optionen.isEmpty()) {
                 e->Typ = atOptionGroup;
                 e->Caption = optionen;
                 e->Hilfe = QStringLiteral("Wahlen Sie das zu druckende Memo aus");
                 e->Extras = QStringLiteral("@8/Backcolor:") + QString::number(16374467) + QStringLiteral(" /Fontsize:12");
             } else {
                 e->Typ = atCheckBox;
                 e->Caption = QStringLiteral("mit Memo-Ausdruck");
             }
             e->Result = optionen.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
         }},
    });
}

void TLDatenbanken::Assi_SaveResults(long Page) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Assi_SaveResults(ByVal Page As Long)"));
    if (!Assi || Page != 1) return;
    frmTLAssistent& a = *Assi;
    ListendruckLauf::Vorgaben& vorgaben = mListendruck->Einstellungen();
    Procedure(kModul, QStringLiteral("Assi_SaveResults")).Run({
        {50000, [&] {
             // The paper bin the element also returns is not used: list prints take the
             // automatic feed.
             ListenDrucker() = a.Data(1)->Result;
             vorgaben.DuplexBit = a.Data(2)->Result == QLatin1String("1") ? 512 : 0;
             mAnzahlListen = NumberText::RoundedVal(a.Data(3)->Result);
             vorgaben.Kopien = mAnzahlListen;
         }},
        {50010, [&] {
             if (a.Elemente() < 4) return;
             const clsAssiElement* e = a.Data(a.Elemente());
             const long v = NumberText::RoundedVal(e->Result);
             vorgaben.MemoDruck = v != 0;
             if (e->Typ == atOptionGroup) vorgaben.MemoNr = v;
         }},
    });
}

void TLDatenbanken::Assi_Ready() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Assi_Ready()"));
    // The print lets the event loop turn between rows: the program's end or this database's
    // close stops it, and the closing waits until it has returned; other windows' closes wait
    // without stopping it.
    const WorkGuard::Scope druck(this, {});
    // A local reference: the list stays the controller's and keeps working after the print.
    // The rows listed when the print starts: a selection made while it runs refills the list,
    // not the print.
    QList<ListModel::Row> liste;
    qsizetype spalten = 0;
    long zeilen = 0;
    long r = 1;  // the row being printed; a retried step goes on with it
    Procedure(kModul, QStringLiteral("Assi_Ready")).Run({
        {50000, [&] {
             UeberpruefenViw();
             if (mViwAktiv) LesenViw();
         }},
        {50010, [&] { mListendruck->Auslegen(); }},
        {50020, [&] {
             if (!frmSelektierte) Procedure::Leave();
             liste = SelektierteZeilen();
             spalten = frmSelektierte->Model()->Columns().size();
             zeilen = long(liste.size());
             if (zeilen <= 0) Procedure::Leave();
         }},
        {50030, [&] { mListendruck->Beginnen(zeilen); }},
        {50040, [&] {
             RunPulse puls(druck);
             // Each row printed as its record is now, the records read a portion at a time; without
             // the database or its mask the rows are printed as listed.
             std::optional<SelektierteLeser> leser;
             if (mDatenbank) {
                 const clsControlPtr maske = mDatenbank->Maske();
                 leser.emplace(mDatenbank->Storage(), std::size_t(zeilen),
                               [&liste, mitMaske = bool(maske)](std::size_t k) {
                                   long satz = 0;
                                   if (mitMaske) (void)SelektierteLeser::SatzAusSchluessel(liste.at(qsizetype(k)).key, satz);
                                   return satz;
                               },
                               maske ? maske->Count() : 0);
             }
             QStringList jetzt, gelistet;
             for (; r <= zeilen; ++r) {
                 // The pending events now and then, the user's input held back: the session's
                 // end or a close is seen while the rows are laid out, not only after the job
                 // has gone to the printer. It stops the print between rows: the job is
                 // dropped below, not printed half.
                 if (!puls.Weiter()) Procedure::Leave();
                 // Printed as the record is now; a record gone meanwhile as it was listed.
                 const bool neu = leser && leser->Lesen(std::size_t(r - 1), jetzt);
                 if (!neu) {
                     // One text per column, as the list showed the row.
                     gelistet = liste.at(r - 1).cells;
                     if (gelistet.size() != spalten) gelistet.resize(spalten);
                 }
                 const QStringList& texte = neu ? jetzt : gelistet;
                 std::vector<QString> satz(texte.cbegin(), texte.cend());
                 mListendruck->Listendruck_Selektierte(r, satz);
             }
         }},
        {50050, [&] { mListendruck->Summen(); }},
        // Its own step: a retry submits the job again without adding the totals twice. Ending a
        // job that no row opened prints nothing.
        {50060, [&] { mListendruck->Beenden(); }},
    });
    // A job left open by an abandoned run is dropped, not printed half.
    mListendruck->Verwerfen();
    liste.clear();
    SelAnzahl = 0;
}

void TLDatenbanken::Assi_AssTerminate() {
    if (Assi) {
        Assi->disconnect(this);
        Assi->deleteLater();
    }
    Assi = nullptr;
}
