/*
 * Lays out a printed list and its page frame by pure calculation: the functions share no state, so
 * results pass from one to the next only through the caller. Berechne settles the last column,
 * orientation and pitch, and Spalten takes that last column and pitch to place the cells of a
 * line. Both walk the fields from 1 upwards and read a layout width of 0 as hidden. Rahmen turns
 * character cells into twips, reading its rules from comma-separated text through Werte.
 */
#include "databases/ListenLayout.h"

#include <algorithm>
#include <cmath>

namespace ListenLayout {

namespace {

// The widest list a landscape page holds at 17 characters per inch, plus one.
constexpr long kGrenzeBreite = 190;

// The numeric value of the text's leading number ("12abc" 12, "7.5" 7.5, "" 0).
double FuehrendeZahl(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i).isSpace()) ++i;
    const int start = i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) ++i;
    while (i < n && text.at(i).isDigit()) ++i;
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (i < n && text.at(i).isDigit()) ++i;
    }
    // A lone sign or point fails to convert and gives 0. Exponents are not scanned, so "1e3" reads
    // as 1.
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

// An inch has 1440 twips. The offset is added before the division, so 720 is half a cell at every
// pitch: row 4 at 6 lines per inch with -720 gives (5760 - 720) / 6 = 840.
long Twips(long zelle, long proZoll, long versatz) { return (zelle * 1440 + versatz) / proZoll; }

}  // namespace

bool NieSpalte(long Typ) { return Typ == 254 || Typ == 255 || Typ == 38 || Typ == 46; }
bool IstMemo(long Typ) { return Typ == 22; }
bool IstBetrag(long Typ) { return Typ == 5 || Typ == 37; }
bool IstDatum(const Feld& f) { return (f.Typ == 7 || f.Typ == 15 || f.Typ == 31) && f.Flags == 0; }
bool HatDatumVersatz(const Feld& f) { return f.Typ == 7 && f.Flags == 0; }

Ergebnis Berechne(const std::vector<Feld>& felder, const std::vector<long>& viw) {
    Ergebnis e;
    const bool mitViw = !viw.empty();
    for (long i = 1; i <= static_cast<long>(felder.size()); ++i) {
        const Feld& f = felder[static_cast<size_t>(i - 1)];
        if (NieSpalte(f.Typ)) continue;
        long w = f.Laenge;
        if (mitViw) {
            // A field beyond the end of the layout widths counts as width 0 and is hidden.
            w = i < static_cast<long>(viw.size()) ? viw[static_cast<size_t>(i)] : 0;
            if (w <= 0) continue;
        }
        // The first field that does not fit ends the walk, even if a narrower one follows. After a
        // field of width 100 (sum 101), width 88 would reach 190 and stops, while 87 still fits.
        if (e.Listenbreite + w + 1 >= kGrenzeBreite) break;
        e.Listenbreite += w + 1;
        e.LetzteSpalte = i;
    }
    // The limits themselves belong to the smaller format: 128 stays portrait, 75 stays at pitch 1.
    if (e.Listenbreite > 128) {
        e.Ausrichtung = 2;
        e.Zeichendichte = 3;
    } else if (e.Listenbreite > 75) {
        e.Ausrichtung = 1;
        e.Zeichendichte = 3;
    } else {
        e.Ausrichtung = 1;
        e.Zeichendichte = 1;
    }
    return e;
}

long Zellenbreite(long n, long zeichendichte) { return zeichendichte == 3 ? (n * 10) / 17 : n; }

std::vector<Zelle> Spalten(const std::vector<Feld>& felder, long letzteSpalte, long zeichendichte,
                           const std::vector<long>& viw, const std::function<long(long)>& spaltenBreite) {
    std::vector<Zelle> zellen;
    const bool mitViw = !viw.empty();
    const long bis = std::min<long>(letzteSpalte, static_cast<long>(felder.size()));
    auto viwBreite = [&](long v) { return v < static_cast<long>(viw.size()) ? viw[static_cast<size_t>(v)] : 0; };
    long x = 5;
    long vorher = 0;  // field of the previous printed cell
    for (long v = 1; v <= bis; ++v) {
        const Feld& f = felder[static_cast<size_t>(v - 1)];
        if (NieSpalte(f.Typ) || IstMemo(f.Typ)) continue;
        bool erste = false;
        if (mitViw) {
            if (viwBreite(v) < 1) continue;
            // Once a cell exists, vorher names a printed field, so the width lookup for the next
            // start never uses field 0.
            erste = zellen.empty();
            if (erste) x = 5;
            else x += Zellenbreite(viwBreite(vorher), zeichendichte) + 2;
        } else {
            // Without a layout file each field starts after the display width of the field
            // before it, whether or not that field printed a cell.
            erste = v == 1;
            // Field v - 1 is the zero-based column v - 2; field 1 takes the first branch, so the
            // index never goes negative.
            if (erste) x = 5;
            else x += Zellenbreite(spaltenBreite ? spaltenBreite(v - 2) : 0, zeichendichte) + 2;
        }
        // The extra column stays in x, so the cells after it shift too.
        if (!erste && HatDatumVersatz(f)) x += 1;
        zellen.push_back({v, x});
        vorher = v;
    }
    return zellen;
}

long RechterRand(long start, long breite, long zeichendichte) {
    return start + Zellenbreite(breite, zeichendichte) + 1;
}

QString Zuschneiden(const QString& text, long breite, bool betrag) {
    // Qt's left and right return the whole text for a negative count, so it must become 0 first.
    if (breite < 0) breite = 0;
    return betrag ? text.right(static_cast<int>(breite)) : text.left(static_cast<int>(breite));
}

std::vector<long> Werte(const QString& liste) {
    std::vector<long> werte;
    QString item;
    for (int i = 0; i < liste.size(); ++i) {
        const QChar c = liste.at(i);
        const bool letztes = i == liste.size() - 1;
        if (letztes || c == u',') {
            // The last character has no comma after it, so it joins its item before the item is
            // stored: "6,46" gives 6 and 46.
            if (letztes && c != u',') item += c;
            werte.push_back(std::lrint(FuehrendeZahl(item)));  // halves to the even number
            item.clear();
        } else {
            item += c;
        }
    }
    return werte;
}

std::vector<Linie> Rahmen(long zeile1, long spalte1, long zeile2, long spalte2, const QString& waagerecht,
                          const QString& senkrecht, long cpi, long lpi) {
    std::vector<Linie> linien;
    // Both values are divisors in Twips; zero or less yields no lines at all.
    if (cpi <= 0 || lpi <= 0) return linien;
    const long oben = Twips(zeile1, lpi, -720), links = Twips(spalte1, cpi, 720);
    const long unten = Twips(zeile2, lpi, -720), rechts = Twips(spalte2, cpi, 720);
    linien.push_back({oben, links, unten, rechts, true});
    for (long r : Werte(waagerecht)) {
        const long y = Twips(r, lpi, -720);
        linien.push_back({y, links, y, rechts, false});
    }
    const std::vector<long> s = Werte(senkrecht);
    // An incomplete triple at the end is dropped. "0,0,20" draws column 20 over the frame's full
    // height.
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
        const long von = s[i] == 0 ? zeile1 : s[i];
        const long bis = s[i + 1] == 0 ? zeile2 : s[i + 1];
        const long x = Twips(s[i + 2], cpi, 720);
        linien.push_back({Twips(von, lpi, -720), x, Twips(bis, lpi, -720), x, false});
    }
    return linien;
}

// Any orientation other than 2 gets the portrait frame.
Kopfrahmen KopfrahmenFuer(long ausrichtung) {
    if (ausrichtung == 2) return {4, 4, 47, 113, QStringLiteral("6,46")};
    return {4, 4, 67, 77, QStringLiteral("6,66")};
}

long Zeilengrenze(long ausrichtung) { return ausrichtung == 2 ? 180 : 256; }

}  // namespace ListenLayout
