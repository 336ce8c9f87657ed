// The page header of a printed list: title, date and page (and the count of a selected-records
// print), the frame with its two rules, and the column captions over the list's cells.
#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/base/TLError.h"
#include "platform/base/clsDates.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/print/Druck.h"

namespace {


// A number with a leading sign position: a blank before a positive value.
QString MitVorzeichen(long n) { return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n); }

}  // namespace

// Runs at the first printed row and after each page change, using the orientation, column count
// and type style that the layout step has already put into the members. The captions have a step
// of their own, so a retry there does not count the page again.
void TLDatenbanken::Listenkopf() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Listenkopf()"));
    Procedure(kModul, QStringLiteral("Listenkopf")).Run({
        {50000, [&] {
             if (!mListenDruck) return;
             Druck& d = *mListenDruck;
             // Both kinds of print set the counter to 0 before their first header, so the first
             // page shows 1.
             ++mSeite;
             const ListenLayout::Kopfrahmen k = ListenLayout::KopfrahmenFuer(mAusrichtung);
             d.PrintText(12, k.Spalte1 + 1, 1, mCaption, true);
             QString rechts;
             // Only the selected-records print states its count. For 12 rows the text begins
             // "Anzahl  12", with two blanks, since the sign position adds one.
             if (mListeSelektierte)
                 rechts = QStringLiteral("Anzahl ") + MitVorzeichen(mListenAnzahl) + QStringLiteral("  ");
             rechts += Dates().ToDisplay(Env().DateText()) + QStringLiteral(" Seite ") + MitVorzeichen(mSeite);
             // The added 32 goes with a right edge as the position, as it does for the amounts, so
             // the text ends at Spalte2 however long it grows.
             d.PrintText(12, k.Spalte2, 1 + 32, rechts, true);
             RahmenNeu(k.Zeile1, k.Spalte1, k.Zeile2, k.Spalte2, k.Waagerecht, QString(), 10, 6);
         }},
        {50010, [&] {
             if (!mListenDruck || !mDatenbank) return;
             const std::vector<ListenLayout::Feld> felder = ListenFelder();
             const std::vector<long> viw = ListenViw();
             // Converts a frame row to millimetres at 4.25 per row: a Zeile1 of 3 would give 4 *
             // 4.25 - 2 = 15.
             const double zeile = (ListenLayout::KopfrahmenFuer(mAusrichtung).Zeile1 + 1) * 17.0 / 4.0 - 2.0;
             GlobalTLIO().Spalte = 5;
             for (const ListenLayout::Zelle& z : ListenLayout::Spalten(felder, mSpaltenAnzahl, mSchriftStil, viw,
                                                                       [this](long c) { return ListenSpaltenBreite(c); })) {
                 GlobalTLIO().Spalte = z.Start;
                 // The view widths are indexed by the field number, the database's columns from
                 // zero: field 3 takes viw[3] or column 2.
                 const long breite = viw.empty() ? ListenSpaltenBreite(z.Feld - 1) : viw[static_cast<size_t>(z.Feld)];
                 // The accelerator mark goes before the cut, so it uses up none of the width. A
                 // negative width must become 0, because left() would return the whole caption for
                 // it.
                 const QString titel = Common().StripAccel(mDatenbank->SpaltenTitel(z.Feld - 1)).left(qMax(0L, breite));
                 mListenDruck->PrintTextMM(zeile, z.Start * 25.0 / 10.0 + 1.0, titel, mSchriftStil == 3 ? 7 : 10, 0, false);
             }
             // Callers add 4 before they print, so the first line below the header lands on row
             // 26.
             mDruckZeile = 22;
         }},
    });
}

void TLDatenbanken::RahmenNeu(long Zeile1, long Spalte1, long Zeile2, long SPALTE2, const QString& Waagerecht,
                              const QString& Senkrecht, long CPI, long LPI) {
    Fehlerwacht::Instance().CallStack(QStringLiteral(
        "[TLDatenbanken] Public Sub RahmenNeu(ByVal Zeile1 As Long, ByVal Spalte1 As Long, ByVal Zeile2 As Long, "
        "ByVal SPALTE2 As Long, ByVal Waagerecht As String, ByVal Senkrecht As String, ByVal CPI As Long, "
        "ByVal LPI As Long)"));
    Procedure(kModul, QStringLiteral("RahmenNeu")).Run({
        {50000, [&] {
             // Listenkopf has checked the job before it calls; any other caller without an open
             // job gets this error instead of a silent return.
             if (!mListenDruck) throw TLError(91, QStringLiteral("Objektvariable nicht festgelegt"));
             for (const ListenLayout::Linie& l :
                  ListenLayout::Rahmen(Zeile1, Spalte1, Zeile2, SPALTE2, Waagerecht, Senkrecht, CPI, LPI))
                 mListenDruck->DrawLine(l.y1, l.x1, l.y2, l.x2, l.box, -1, -1);
         }},
    });
}

// Has to run before NewPage, while the finished page is still current. The sums are not reset
// here, so each foot shows the total of all rows printed so far.
void TLDatenbanken::Endsumme() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Endsumme()"));
    Procedure(kModul, QStringLiteral("Endsumme")).Run({
        {50000, [&] {
             GlobalTLIO().Spalte = 5;
             if (!mListenDruck || !mDatenbank) return;
             const std::vector<ListenLayout::Feld> felder = ListenFelder();
             const std::vector<long> viw = ListenViw();
             // The totals row lies on the frame's bottom row.
             const long zeile = ListenLayout::KopfrahmenFuer(mAusrichtung).Zeile2 * 4 - 3;
             for (const ListenLayout::Zelle& z : ListenLayout::Spalten(felder, mSpaltenAnzahl, mSchriftStil, viw,
                                                                       [this](long c) { return ListenSpaltenBreite(c); })) {
                 GlobalTLIO().Spalte = z.Start;
                 if (!ListenLayout::IstBetrag(felder[static_cast<size_t>(z.Feld - 1)].Typ)) continue;
                 // The sums are sized when the first row prints, with slot 0 unused: field 3 needs
                 // at least four entries.
                 if (static_cast<size_t>(z.Feld) >= mSpaltenSummen.size()) continue;
                 const Dezimal& summe = mSpaltenSummen[static_cast<size_t>(z.Feld)];
                 if (summe == Dezimal()) continue;  // a zero total prints nothing
                 const long breite = viw.empty() ? ListenSpaltenBreite(z.Feld - 1) : viw[static_cast<size_t>(z.Feld)];
                 // Uses the same width as the amounts in ListenZeileSelektiert, which keeps each
                 // total flush right beneath its column.
                 mListenDruck->PrintText(zeile, ListenLayout::RechterRand(z.Start, breite, mSchriftStil),
                                         static_cast<int>(mSchriftStil) + 32, summe.Text(2, true), true);
             }
         }},
    });
}
