// Memo texts printed below the lines of a selected-records list, and the page change of that
// list (running totals at the foot, the next page's header).
#include "databases/TLDatenbanken.h"

#include "platform/base/clsEnvironment.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/print/Druck.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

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

QString TLDatenbanken::ListenMemoText(long MemoZaehler, const std::vector<QString>& Satz) {
    if (!mDatenbank) return QString();
    const QString name = mDBName.toUpper();
    const MemoQuelle* quelle = nullptr;
    for (const MemoQuelle& q : kMemoQuellen)
        if (name == QLatin1String(q.Name)) quelle = &q;
    if (!quelle) return QString();
    long memo = 1;
    if (quelle->Gewaehlt) {
        // The chosen entry n of the wizard is memo n - 1; entry 1 prints none.
        if (MemoZaehler != mMemoNr - 1) return QString();
        memo = mMemoNr - 1;
    }
    const std::vector<ListenLayout::Feld> felder = ListenFelder();
    long memoFelder = 0;
    for (const ListenLayout::Feld& f : felder) memoFelder += ListenLayout::IstMemo(f.Typ) ? 1 : 0;
    if (memo < 1 || memo > memoFelder) return QString();
    auto feld = [&Satz](size_t i) { return i < Satz.size() ? Satz[i] : QString(); };
    mDatenbank->SetIndex(quelle->Index);
    // The row's own record, by the record number after its fields: a search by the key would
    // take the next record for one no longer there, and the first of several of the same key.
    const QString nummer = feld(felder.size()).trimmed();
    bool zahl = false;
    if (nummer.toLong(&zahl) < 1 || !zahl) return QString();
    if (!mDatenbank->Suchen(QLatin1Char('#') + nummer)) return QString();
    if (mDatenbank->Feld(1) != feld(0) || (quelle->NameVorname && mDatenbank->Feld(2) != feld(1))) return QString();
    return mDatenbank->Memo(memo);
}

void TLDatenbanken::ListenMemoDrucken(const QString& Text) {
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

void TLDatenbanken::ListenSeitenwechsel() {
    Endsumme();
    mListenDruck->NewPage(false);
    Listenkopf();
    mDruckZeile += 4;
}
