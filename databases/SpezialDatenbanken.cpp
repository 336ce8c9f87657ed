#include "databases/SpezialDatenbanken.h"

#include <vector>

namespace {

const std::vector<SpezialDatenbank>& Tabelle() {
    static const std::vector<SpezialDatenbank> t = [] {
        std::vector<SpezialDatenbank> v;
        auto add = [&v](const char* name) -> SpezialDatenbank& {
            v.push_back(SpezialDatenbank{});
            v.back().Name = QString::fromUtf8(name);
            return v.back();
        };
        SpezialDatenbank& bewohner = add("BEWOHNER");
        bewohner.MemoTitelLesen = true;
        bewohner.MitrechtPruefen = true;
        bewohner.RechtKommando = 5;  // "&Memo/Ketten"
        bewohner.Beschriftung = {{QString(), 2}, {QStringLiteral(", "), 3}};
        bewohner.MemoTitelVersatz = 0;
        bewohner.BildOrdner = QStringLiteral("Bewohner");
        bewohner.BildSchluesselfeld = 1;
        bewohner.BildLinks = 2;
        bewohner.BildRechts = 16;
        bewohner.BildUnten = 6;
        bewohner.FeldTitel = {{14, 23}, {15, 24}};
        SpezialDatenbank& memo = add("BEWOHNER-MEMODATENBANK");
        memo.MemoTitelLesen = true;
        memo.MitrechtPruefen = true;
        memo.RechtKommando = 5;
        memo.MemoTitelVersatz = 11;
        for (const char* name : {"MITARBEITER", "AUSGESCHIEDENE MITARBEITER"}) {
            SpezialDatenbank& m = add(name);
            m.Beschriftung = {{QString(), 1}, {QStringLiteral(" "), 5}, {QStringLiteral(" "), 6}};
            m.BildOrdner = QStringLiteral("Mitarbeiter");
            m.BildSchluesselfeld = 2;
            m.BildLinks = 5;
            m.BildRechts = 11;
            m.BildUnten = 8;
        }
        SpezialDatenbank& zem = add("ZEM-DATENBANK");
        zem.DokumenteWort = QStringLiteral("Kinder");
        zem.DokumenteTitelFelder = {2, 3, 4, 6, 7, 11};
        SpezialDatenbank& werbung = add("ZEM-WERBEDATENBANK");
        werbung.DokumenteWort = QStringLiteral("Hvadress");
        werbung.DokumenteTitelFelder = {2, 3, 4, 5, 6};
        SpezialDatenbank& gruppen = add("GRUPPEN");
        gruppen.DokumenteWort = QStringLiteral("Gruppen");
        gruppen.DokumenteTitelFelder = {1, 2};
        add("FREUNDENSKREIS");
        add("KATEGORIEN");
        add("ANFRAGENDATENBANK").Beschriftung = {
            {QString(), 3}, {QStringLiteral(", "), 6}, {QStringLiteral(" * "), 18}, {QStringLiteral(", "), 19}};
        SpezialDatenbank& zusaetze = add("RECHNUNGSZUSÄTZE");
        zusaetze.RechnungszusaetzeLesen = true;
        zusaetze.RechnungszusatzAuswahl = true;
        add("ANLASS").KategorieVerweis = true;
        return v;
    }();
    return t;
}

}  // namespace

const SpezialDatenbank* SpezialDatenbanken::Finde(const QString& datenbankName) {
    const QString name = datenbankName.toUpper();
    for (const SpezialDatenbank& s : Tabelle())
        if (s.Name == name) return &s;
    return nullptr;
}
