// The list print of a database window: the whole database in the grid index's order, the rows
// of the selected-records list, the page header with frame and captions, the totals, the memo
// texts below a row and the page change.
#include "databases/ListendruckLauf.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "letter/frmDruckDialog.h"
#include "platform/base/NumberText.h"
#include "platform/base/TLError.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsDates.h"
#include "platform/base/clsEnvironment.h"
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
#include <cmath>

namespace {

// The scan's extra value of the whole-database list print.
constexpr qlonglong kScanListe = 10;

// A number with a leading sign position: a blank before a positive value.
QString MitVorzeichen(long n) { return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n); }

// Where a row's memo text comes from, by the upper-cased database name; the databases of
// other names print no memo texts.
struct MemoQuelle {
    const char* Name;
    long Index;         // index used to find the row's record
    bool NameVorname;   // the key is field 2, a blank and field 1 (else field 1)
    bool Gewaehlt;      // only the memo chosen in the wizard prints (else memo 1)
};

constexpr MemoQuelle kMemoQuellen[] = {
    {"BEWOHNER", 1, false, true},
    {"FREUNDENSKREIS", 1, false, false},
    {"GRUPPEN", 1, false, false},
    {"KATEGORIEN", 1, false, false},
    {"MITARBEITER", 2, true, false},
    {"AUSGESCHIEDENE MITARBEITER", 2, true, false},
};

// The left edge of a memo block: one inch.
constexpr double kMemoLinks = 1440;

}  // namespace

ListendruckLauf::ListendruckLauf(Fenster& fenster, QObject* eigner) : QObject(eigner), m_fenster(fenster), m_eigner(eigner) {}

ListendruckLauf::~ListendruckLauf() = default;

QString& ListendruckLauf::Drucker() {
    static QString drucker;
    return drucker;
}

std::vector<ListenLayout::Feld> ListendruckLauf::ListenFelder() const {
    std::vector<ListenLayout::Feld> felder;
    const clsTLDBPtr db = m_fenster.Datenbank();
    const clsControlPtr maske = db ? db->Maske() : nullptr;
    if (!maske) return felder;
    for (long i = 1; i <= maske->Count(); ++i) {
        const TLIOPtr io = maske->Item(i);
        felder.push_back(io ? ListenLayout::Feld{io->Typ, io->Flags, io->Laenge} : ListenLayout::Feld{254, 0, 0});
    }
    return felder;
}

std::vector<long> ListendruckLauf::ListenViw() const {
    return m_fenster.LayoutAktiv() ? m_fenster.LayoutBreiten() : std::vector<long>{};
}

long ListendruckLauf::ListenSpaltenBreite(long Spalte) const {
    const clsTLDBPtr db = m_fenster.Datenbank();
    return db && Spalte >= 0 ? db->SpaltenBreite(Spalte) : 0;
}

void ListendruckLauf::ListenLayoutBerechnen() {
    std::vector<long> viw = ListenViw();
    // A layout file read without any width still governs the columns: it hides them all.
    if (m_fenster.LayoutAktiv() && viw.empty()) viw.assign(1, 0);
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

void ListendruckLauf::Listendruck() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Listendruck()"));
    // The print lets the event loop turn between memo texts: a window closed meanwhile waits
    // until the print has ended.
    const WorkGuard::Scope druck(m_eigner, {});
    Procedure(kModul, QStringLiteral("Listendruck")).Run({
        {50000, [&] {
             mListenDruck = std::make_unique<Druck>();
             // The first list print of the program run sets the printer of list prints.
             if (Drucker().isEmpty()) Drucker() = Druck::DefaultPrinter();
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
                 mVorgaben.Kopien = qBound(0L, static_cast<long>(NumberText::Val(dlg.txtAnzahl->Text())), 255L);
             }
             dlg.Unload();
             mVorgaben.DuplexBit = GlobalDruck().Duplex() ? 512 : 0;
             if (!ok) {
                 mListenDruck.reset();
                 Procedure::Leave();
             }
         }},
        {50010, [&] {
             bool abgebrochen = false;
             if (!m_fenster.LayoutLaden(abgebrochen)) {
                 mListenDruck.reset();
                 if (!abgebrochen)
                     Common().MsgBox(QStringLiteral("Es ist keine Anzeigedatei (*.VIW) vorhanden"), MB::Information);
                 Procedure::Leave();
             }
         }},
        {50020, [&] {
             mIndex = m_fenster.GridIndex();
             if (!mIndex) {
                 mListenDruck.reset();
                 Procedure::Leave();
             }
             const QMetaObject::Connection start =
                 connect(mIndex.get(), &clsIndex::ActionStart, this, &ListendruckLauf::mIndex_ActionStart, Qt::DirectConnection);
             const QMetaObject::Connection zeile =
                 connect(mIndex.get(), &clsIndex::Action, this, &ListendruckLauf::mIndex_Action, Qt::DirectConnection);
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

void ListendruckLauf::Auslegen() {
    mSeite = 0;
    mZeilenBreite = 0;
    ListenLayoutBerechnen();
    GlobalTLIO().Spalte = 5;
}

void ListendruckLauf::Beginnen(long anzahl) {
    mListenAnzahl = anzahl;
    mSpaltenSummen.assign(std::size_t(std::max(mSpaltenAnzahl, 0L) + 1), Dezimal());
    mListeSelektierte = true;
}

void ListendruckLauf::Summen() {
    Endsumme();
    mSeite = 0;
}

void ListendruckLauf::Beenden() {
    if (mListenDruck) mListenDruck->NewPage(true);
}

void ListendruckLauf::Verwerfen() {
    mListenDruck.reset();
    mListeSelektierte = false;
}

void ListendruckLauf::mIndex_ActionStart(QVariant& Zusatz) {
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

void ListendruckLauf::mIndex_Action(const clsTLRecordPtr& Record, QVariant& Zusatz) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[TLDatenbanken] Private Sub mIndex_Action(ByVal Record As clsTLRecord, Zusatz As Variant)"),
        {{QStringLiteral("Zusatz"), Zusatz.toString()}});
    Procedure(kModul, QStringLiteral("mIndex_Action")).Run({
        {50000, [&] {
             if (Zusatz.toLongLong() != kScanListe || !Record || !mListenDruck) return;
             if (mSpaltenAnzahl < 1) return;
             Druck& d = *mListenDruck;
             if (++mSatzZaehler == 1) {
                 const int optionen = static_cast<int>(mVorgaben.Kopien | mVorgaben.DuplexBit | (mAusrichtung == 2 ? 256 : 0));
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

void ListendruckLauf::Listendruck_Selektierte(long Nummer, std::vector<QString>& Satz) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[TLDatenbanken] Private Sub Listendruck_Selektierte(ByVal Nummer As Long, Satz() As String)"),
        {{QStringLiteral("Nummer"), Nummer}, {QStringLiteral("Satz"), Satz}});
    Procedure(kModul, QStringLiteral("Listendruck_Selektierte")).Run({
        {50000, [&] {
             if (Nummer != 1) return;
             // The first row opens the job on the printer of list prints.
             mListenDruck = std::make_unique<Druck>();
             mListenDruck->SetPrinter(Drucker());
             mListeSelektierte = true;
             mSeite = 0;
             // Without columns the job stays empty: ending it prints nothing.
             if (mSpaltenAnzahl < 1) return;
             const int optionen = static_cast<int>(mVorgaben.Kopien | mVorgaben.DuplexBit | (mAusrichtung == 2 ? 256 : 0));
             mListenDruck->StartDoc(72, optionen, -7, QString(), mVorgaben.Vorschau);
             Listenkopf();
         }},
        {50010, [&] {
             if (!mListenDruck || mSpaltenAnzahl < 1) Procedure::Leave();
             mDruckZeile += 4;
             if (mDruckZeile > ListenLayout::Zeilengrenze(mAusrichtung)) ListenSeitenwechsel();
             ListenZeileSelektiert(Satz);
         }},
        {50020, [&] {
             if (!mVorgaben.MemoDruck) return;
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

void ListendruckLauf::ListenZeileSelektiert(std::vector<QString>& Satz) {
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

void ListendruckLauf::Listenkopf() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Listenkopf()"));
    Procedure(kModul, QStringLiteral("Listenkopf")).Run({
        {50000, [&] {
             if (!mListenDruck) return;
             Druck& d = *mListenDruck;
             ++mSeite;
             const ListenLayout::Kopfrahmen k = ListenLayout::KopfrahmenFuer(mAusrichtung);
             d.PrintText(12, k.Spalte1 + 1, 1, m_fenster.Listentitel(), true);
             QString rechts;
             if (mListeSelektierte)
                 rechts = QStringLiteral("Anzahl ") + MitVorzeichen(mListenAnzahl) + QStringLiteral("  ");
             rechts += Dates().ToDisplay(Env().DateText()) + QStringLiteral(" Seite ") + MitVorzeichen(mSeite);
             d.PrintText(12, k.Spalte2, 1 + 32, rechts, true);
             RahmenNeu(k.Zeile1, k.Spalte1, k.Zeile2, k.Spalte2, k.Waagerecht, QString(), 10, 6);
         }},
        {50010, [&] {
             const clsTLDBPtr db = m_fenster.Datenbank();
             if (!mListenDruck || !db) return;
             const std::vector<ListenLayout::Feld> felder = ListenFelder();
             const std::vector<long> viw = ListenViw();
             const double zeile = (ListenLayout::KopfrahmenFuer(mAusrichtung).Zeile1 + 1) * 17.0 / 4.0 - 2.0;
             GlobalTLIO().Spalte = 5;
             for (const ListenLayout::Zelle& z : ListenLayout::Spalten(felder, mSpaltenAnzahl, mSchriftStil, viw,
                                                                       [this](long c) { return ListenSpaltenBreite(c); })) {
                 GlobalTLIO().Spalte = z.Start;
                 const long breite = viw.empty() ? ListenSpaltenBreite(z.Feld - 1) : viw[static_cast<size_t>(z.Feld)];
                 const QString titel = Common().StripAccel(db->SpaltenTitel(z.Feld - 1)).left(qMax(0L, breite));
                 mListenDruck->PrintTextMM(zeile, z.Start * 25.0 / 10.0 + 1.0, titel, mSchriftStil == 3 ? 7 : 10, 0, false);
             }
             mDruckZeile = 22;
         }},
    });
}

void ListendruckLauf::RahmenNeu(long Zeile1, long Spalte1, long Zeile2, long SPALTE2, const QString& Waagerecht,
                              const QString& Senkrecht, long CPI, long LPI) {
    Fehlerwacht::Instance().CallStack(QStringLiteral(
        "[TLDatenbanken] Public Sub RahmenNeu(ByVal Zeile1 As Long, ByVal Spalte1 As Long, ByVal Zeile2 As Long, "
        "ByVal SPALTE2 As Long, ByVal Waagerecht As String, ByVal Senkrecht As String, ByVal CPI As Long, "
        "ByVal LPI As Long)"));
    Procedure(kModul, QStringLiteral("RahmenNeu")).Run({
        {50000, [&] {
             if (!mListenDruck) throw TLError(91, QStringLiteral("Objektvariable nicht festgelegt"));
             for (const ListenLayout::Linie& l :
                  ListenLayout::Rahmen(Zeile1, Spalte1, Zeile2, SPALTE2, Waagerecht, Senkrecht, CPI, LPI))
                 mListenDruck->DrawLine(l.y1, l.x1, l.y2, l.x2, l.box, -1, -1);
         }},
    });
}

void ListendruckLauf::Endsumme() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Endsumme()"));
    Procedure(kModul, QStringLiteral("Endsumme")).Run({
        {50000, [&] {
             GlobalTLIO().Spalte = 5;
             if (!mListenDruck || !m_fenster.Datenbank()) return;
             const std::vector<ListenLayout::Feld> felder = ListenFelder();
             const std::vector<long> viw = ListenViw();
             // The totals row lies on the frame's bottom row.
             const long zeile = ListenLayout::KopfrahmenFuer(mAusrichtung).Zeile2 * 4 - 3;
             for (const ListenLayout::Zelle& z : ListenLayout::Spalten(felder, mSpaltenAnzahl, mSchriftStil, viw,
                                                                       [this](long c) { return ListenSpaltenBreite(c); })) {
                 GlobalTLIO().Spalte = z.Start;
                 if (!ListenLayout::IstBetrag(felder[static_cast<size_t>(z.Feld - 1)].Typ)) continue;
                 if (static_cast<size_t>(z.Feld) >= mSpaltenSummen.size()) continue;
                 const Dezimal& summe = mSpaltenSummen[static_cast<size_t>(z.Feld)];
                 if (summe == Dezimal()) continue;  // a zero total prints nothing
                 const long breite = viw.empty() ? ListenSpaltenBreite(z.Feld - 1) : viw[static_cast<size_t>(z.Feld)];
                 mListenDruck->PrintText(zeile, ListenLayout::RechterRand(z.Start, breite, mSchriftStil),
                                         static_cast<int>(mSchriftStil) + 32, summe.Text(2, true), true);
             }
         }},
    });
}

QString ListendruckLauf::ListenMemoText(long MemoZaehler, const std::vector<QString>& Satz) {
    const clsTLDBPtr db = m_fenster.Datenbank();
    if (!db) return QString();
    const QString name = m_fenster.DatenbankName().toUpper();
    const MemoQuelle* quelle = nullptr;
    for (const MemoQuelle& q : kMemoQuellen)
        if (name == QLatin1String(q.Name)) quelle = &q;
    if (!quelle) return QString();
    long memo = 1;
    if (quelle->Gewaehlt) {
        // The chosen entry n of the wizard is memo n - 1; entry 1 prints none.
        if (MemoZaehler != mVorgaben.MemoNr - 1) return QString();
        memo = mVorgaben.MemoNr - 1;
    }
    const std::vector<ListenLayout::Feld> felder = ListenFelder();
    long memoFelder = 0;
    for (const ListenLayout::Feld& f : felder) memoFelder += ListenLayout::IstMemo(f.Typ) ? 1 : 0;
    if (memo < 1 || memo > memoFelder) return QString();
    auto feld = [&Satz](size_t i) { return i < Satz.size() ? Satz[i] : QString(); };
    db->SetIndex(quelle->Index);
    // The row's own record, by the record number after its fields: a search by the key would
    // take the next record for one no longer there, and the first of several of the same key.
    const QString nummer = feld(felder.size()).trimmed();
    bool zahl = false;
    if (nummer.toLong(&zahl) < 1 || !zahl) return QString();
    if (!db->Suchen(QLatin1Char('#') + nummer)) return QString();
    if (db->Feld(1) != feld(0) || (quelle->NameVorname && db->Feld(2) != feld(1))) return QString();
    return db->Memo(memo);
}

void ListendruckLauf::ListenMemoDrucken(const QString& Text) {
    Druck& d = *mListenDruck;
    const double faktor = Env().UnitFactor();
    const bool quer = mAusrichtung == 2;
    const long grenze = ListenLayout::Zeilengrenze(mAusrichtung);
    const long w184 = std::lround(faktor * 184), w256 = std::lround(faktor * 256);
    const double breite = (quer ? w256 : w184) - kMemoLinks;
    const long unten = quer ? w184 : w256;
    int start = 0;
    bool fortsetzung = false;
    for (;;) {
        // The label stands 8 mm below the record's line; a continuation starts at the first
        // line of the next page.
        if (!fortsetzung) mDruckZeile += 8;
        if (mDruckZeile > grenze) ListenSeitenwechsel();
        d.PrintText(mDruckZeile, 5, 3, QStringLiteral("(Memo)"), true);
        const long memoZeile = mDruckZeile;
        // Rows and twips share one scale, so that the block stays where its label is and the
        // next line comes below it.
        const long oben = std::lround((memoZeile - 2) * faktor);
        double hoehe = unten - oben;
        const int rest = d.PrintTextBox(Text, kMemoLinks, oben, breite, hoehe, start);
        if (rest < 0) {
            // The next line follows the height the text took.
            mDruckZeile = std::lround(hoehe / faktor) + memoZeile + 4;
            RunPulse::MitEingabe();
            return;
        }
        // The block filled the page: the rest follows on the next page, below its header.
        if (rest <= start) return;
        start = rest;
        ListenSeitenwechsel();
        fortsetzung = true;
    }
}

void ListendruckLauf::ListenSeitenwechsel() {
    Endsumme();
    mListenDruck->NewPage(false);
    Listenkopf();
    mDruckZeile += 4;
}
