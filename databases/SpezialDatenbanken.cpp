/*
 * Builds one fixed table of database names with their special treatment and looks captions up in
 * it. The table is made on the first lookup and never changed afterwards, so a row pointer handed
 * out by Finde stays valid.
 */
#include "databases/SpezialDatenbanken.h"

#include <vector>

namespace {

const std::vector<SpezialDatenbank>& Tabelle() {
    static const std::vector<SpezialDatenbank> t = [] {
        std::vector<SpezialDatenbank> v;
        // The reference returned holds only until the next add, because push_back may move the
        // rows; set a row's flags before adding another.
        auto add = [&v](const char* name) -> SpezialDatenbank& {
            v.push_back(SpezialDatenbank{});
            v.back().Name = QString::fromUtf8(name);
            return v.back();
        };
        SpezialDatenbank& bewohner = add("BEWOHNER");
        bewohner.MemoTitelLesen = true;
        bewohner.MitrechtPruefen = true;
        bewohner.RechtKommando = 5;  // "&Memo/Ketten"
        SpezialDatenbank& memo = add("BEWOHNER-MEMODATENBANK");
        memo.MemoTitelLesen = true;
        memo.MitrechtPruefen = true;
        memo.RechtKommando = 5;
        add("MITARBEITER");
        add("AUSGESCHIEDENE MITARBEITER");
        add("ZEM-DATENBANK");
        add("ZEM-WERBEDATENBANK");
        add("GRUPPEN");
        add("FREUNDENSKREIS");
        add("KATEGORIEN");
        add("ANFRAGENDATENBANK");
        add("RECHNUNGSZUSÄTZE").RechnungszusaetzeLesen = true;
        add("ANLASS");
        return v;
    }();
    return t;
}

}  // namespace

const SpezialDatenbank* SpezialDatenbanken::Finde(const QString& datenbankName) {
    // "Bewohner" finds the row "BEWOHNER"; a longer caption that merely begins with it does not.
    const QString name = datenbankName.toUpper();
    for (const SpezialDatenbank& s : Tabelle())
        if (s.Name == name) return &s;
    return nullptr;
}
