// Selecting records by criteria into the selected-records list, on real databases: the criteria
// mask, the record test over text, date, decimal and whole-number fields, restrict mode and the
// list's rows, keys and buttons.
#include "DatenbankenTestSupport.h"

#include "masks/frmIOM.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>
#include <map>

namespace {

using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;

ArgDictPtr Args(const QString& path, const QString& caption = QStringLiteral("Kunden")) {
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("DB"), path);
    a->Set(QStringLiteral("Caption"), caption);
    return a;
}

struct Feld {
    const char* caption;
    long typ;
    long flags;
    long laenge;
};

// A database of the given fields (index on field 1) and records; its path without ".DBD".
QString Datenbank(const QString& name, const std::vector<Feld>& felder, const QList<QStringList>& saetze) {
    TldDefinition def;
    for (std::size_t i = 0; i < felder.size(); ++i) {
        TldField f;
        f.Zeile = long(i) + 1;
        f.Spalte = 2;
        f.Laenge = felder[i].laenge;
        f.Typ = felder[i].typ;
        f.Flags = felder[i].flags;
        ControlTld::SplitItems(QString::fromUtf8(felder[i].caption), f);
        def.Felder << f;
    }
    TldIndex ix;
    ix.Felder = {1, 0, 0};
    def.Indexe << ix;
    const QString folder = TestEnv::Folder(name);
    QDir().mkpath(folder + QLatin1Char('/') + name + QStringLiteral(".DBD"));
    QFile f(folder + QLatin1Char('/') + name + QStringLiteral(".DBD/Control.tld"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ControlTld::Write(def));
    f.close();
    const QString path = folder + QLatin1Char('/') + name;
    clsTLDBPtr db = DatenbankenTest::Open(path);
    for (const QStringList& rec : saetze) {
        clsTLRecordPtr r = db->NeuerRecord();
        for (int i = 0; i < rec.size(); ++i) r->SetFeld(i + 1, rec.at(i));
        r->Speichern();
    }
    return path;
}

// Text, date, decimal, whole number and a second text.
const std::vector<Feld> kFelder = {{"&Text", 1, 0, 30}, {"Datum", 7, 0, 8}, {"Betrag", 5, 2, 12}, {"Anzahl", 4, 0, 6}, {"Land", 1, 0, 30}};

QString Gemischt() {
    return Datenbank(QStringLiteral("Gemischt"), kFelder,
                     {{"deutsch", "09052004", "99,5", "10", ""},
                      {"Deutsch", "10052004", "100", "050", "Neu Land"},
                      {"Deutschland", "", "150", "99", "Bayern"},
                      {"", "11052004", "200", "100", ""},
                      {"Holland", "01012005", "100,00", "1000", "Nord Holland"},
                      {"Das Deutsche Eck", "31122003", "1.234,50", "7", "x"}});
}

using Kriterien = std::map<long, QString>;

// Presses the mask's button as the user does: the save button with the focus on it.
void Druecke(IOM& mask, long index) {
    QPushButton* b = mask.Window()->cmdButton(index);
    b->setFocus();
    QApplication::processEvents();
    b->click();
}
void Starte(IOM& mask) { Druecke(mask, 0); }

// Types the criteria into the mask of command 9 and presses Start.
void Selektiere(TLDatenbanken& c, const Kriterien& k) {
    c.frmGrid_Command(9);
    const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(c).frmSel();
    ASSERT_TRUE(sel);
    for (const auto& [feld, text] : k) sel->SetText(feld, text);
    Starte(*sel);
}

// The record numbers of the list's rows in display order (from the keys).
std::vector<long> Zeilen(TLDatenbanken& c) {
    std::vector<long> out;
    frmList* l = TLDatenbankenPruefung(c).frmSelektierte();
    for (long r = 1; l && r <= l->GridRows(); ++r) out.push_back(l->RowKey(r).mid(1).toLong());
    return out;
}

std::vector<long> Sortiert(std::vector<long> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(TLDatenbankenSelektion, CriteriaFindTheRecordsByValueType) {
    const QString path = Gemischt();
    QPointer<TLDatenbanken> c = Oeffne(Args(path));
    ASSERT_TRUE(c);
    struct Fall {
        const char* name;
        Kriterien k;
        std::vector<long> treffer;
    } faelle[] = {
        {"contains, any case", {{1, "deutsch"}}, {1, 2, 3, 6}},
        {"equal", {{1, "=deutsch"}}, {1}},
        {"not equal", {{1, "#deutsch"}}, {2, 3, 4, 5, 6}},
        {"begins with", {{1, "=Deutsch*"}}, {2, 3}},
        {"does not begin with", {{1, "#Deutsch*"}}, {1, 4, 5, 6}},
        {"contains with star", {{1, "deutsch*"}}, {1, 2, 3, 6}},
        {"empty text", {{1, "="}}, {4}},
        {"text not empty", {{1, "#"}}, {1, 2, 3, 5, 6}},
        {"text after nothing", {{1, ">"}}, {1, 2, 3, 5, 6}},
        {"date before", {{2, "<10052004"}}, {1, 6}},
        {"date after", {{2, ">10052004"}}, {4, 5}},
        {"any date", {{2, ">"}}, {1, 2, 4, 5, 6}},
        {"any date after a date test", {{1, "#"}, {2, ">"}}, {1, 2, 5, 6}},
        {"year in the stored date", {{2, "2004"}}, {1, 2, 4}},
        {"empty date", {{2, "="}}, {3}},
        {"decimal below", {{3, "<100"}}, {1}},
        {"decimal equal", {{3, "=100"}}, {2, 5}},
        {"whole numbers as texts", {{4, "<100"}}, {1, 2}},
        {"no blank", {{5, "^"}}, {1, 3, 4, 6}},
        {"does not contain", {{5, "^x"}}, {1, 2, 3, 4, 5}},
        {"two criteria", {{1, "deutsch"}, {3, ">100"}}, {3, 6}},
    };
    for (const Fall& f : faelle) {
        Kriterien k;
        for (const auto& [feld, text] : f.k) k[feld] = text;
        Selektiere(*c, k);
        EXPECT_EQ(Sortiert(Zeilen(*c)), f.treffer) << f.name;
        EXPECT_FALSE(TLDatenbankenPruefung(*c).Fortschritt()) << f.name;
    }
    // Criteria without a hit leave the list as it was, caption included.
    frmList* l = TLDatenbankenPruefung(*c).frmSelektierte();
    ASSERT_TRUE(l);
    const QString caption = l->FRMCAPTION();
    Selektiere(*c, {{1, "<"}});
    EXPECT_EQ(TLDatenbankenPruefung(*c).frmSelektierte(), l);
    EXPECT_EQ(Sortiert(Zeilen(*c)), (std::vector<long>{3, 6}));
    EXPECT_EQ(l->FRMCAPTION(), caption);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    Schliesse(c);
}
