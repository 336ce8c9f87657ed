// Selecting records by criteria into the selected-records list, on real databases: the criteria
// mask, the record test over text, date, decimal and whole-number fields, restrict mode and the
// list's rows, keys and buttons.
#include "DatenbankenTestSupport.h"
#include "wizard/frmTLAssistent.h"

#include "AdressenMitSaetzen.h"
#include "TaktProbe.h"
#include "masks/frmIOM.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/TLText.h"
#include "support/TestStorage.h"

#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <map>

namespace {

using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;

using DatenbankenTest::KundenArgs;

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
    return TestDb::MakeDb(TestEnv::Folder(name), name, def, saetze);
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
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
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

TEST(TLDatenbankenSelektion, CriteriaMaskIsBuiltFromTheRecordFields) {
    const QString path = Datenbank(QStringLiteral("Maske"), {{"Name", 1, 0, 30}, {"Geburt", 7, 0, 8}, {"Notiz", 22, 0, 20}},
                                   {{"Berg", "01012000", ""}, {"Adler", "", ""}});
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    c->frmGrid_Command(9);
    std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
    ASSERT_TRUE(sel && sel->Window());
    frmIOM* w = sel->Window();
    EXPECT_EQ(sel->Caption(), TLDatenbankenPruefung(*c).DBName() + QStringLiteral(": Selektionskriterien"));
    // Lengths plus one for the operator, a date room for an operator, a dotted date and a star;
    // a memo takes 32760 characters; every entry is plain text.
    EXPECT_EQ(w->IO(1)->MaxLength(), 31);
    EXPECT_EQ(w->IO(2)->MaxLength(), 12);
    EXPECT_EQ(w->IO(3)->MaxLength(), 32760);
    for (long i = 1; i <= 3; ++i) EXPECT_EQ(sel->IO(i)->Typ, 0) << i;
    EXPECT_EQ(w->cmdButton(0)->text(), Common().RtmText(118));
    EXPECT_EQ(w->cmdButton(0)->toolTip(), QStringLiteral("Selektionsvorgang starten und Fenster schließen"));
    EXPECT_EQ(w->cmdButton(2)->text(), Common().RtmText(8));
    EXPECT_EQ(w->cmdButton(2)->toolTip(), QStringLiteral("Hilfe zur Selektion"));
    sel->SetText(1, QStringLiteral("=Berg"));
    sel->SetText(2, QStringLiteral("<10052004"));
    EXPECT_EQ(sel->Text(2), QStringLiteral("<10052004"));

    // The command again shows the same mask with what was typed.
    c->frmGrid_Command(9);
    EXPECT_EQ(TLDatenbankenPruefung(*c).frmSel(), sel);
    EXPECT_EQ(sel->Text(1), QStringLiteral("=Berg"));

    // Help leaves the mask open with its criteria.
    TestEnv::Dialogs() << MB::IdOK;
    Druecke(*sel, 2);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("ShowText"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Hilfe zur Selektion"));
    EXPECT_EQ(TLDatenbankenPruefung(*c).frmSel(), sel);
    EXPECT_EQ(sel->Text(1), QStringLiteral("=Berg"));

    // Cancel closes it; the next one is empty.
    Druecke(*sel, 1);
    EXPECT_FALSE(TLDatenbankenPruefung(*c).frmSel());
    EXPECT_FALSE(TLDatenbankenPruefung(*c).frmSelektierte());
    c->frmGrid_Command(9);
    ASSERT_TRUE(TLDatenbankenPruefung(*c).frmSel());
    EXPECT_EQ(TLDatenbankenPruefung(*c).frmSel()->Text(1), QString());
    Schliesse(c);

    // An empty database says so and opens no mask.
    TestEnv::Dialogs().Clear();
    c = Oeffne(KundenArgs(Datenbank(QStringLiteral("Leer"), {{"Name", 1, 0, 30}}, {})));
    ASSERT_TRUE(c);
    TestEnv::Dialogs() << MB::IdOK;
    c->frmGrid_Command(9);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Es sind keine Datensätze in der Datenbank vorhanden."));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Keine Datensätze"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags, 48);
    EXPECT_FALSE(TLDatenbankenPruefung(*c).frmSel());
    Schliesse(c);
}

TEST(TLDatenbankenSelektion, HelpTextWithItsCarriageReturns) {
    EXPECT_EQ(TLDatenbanken::SelektionsHilfe(),
              QStringLiteral("Folgende Bedingungen können zur Selektion verwendet werden:\r\r"
                             "<   heißt:  kleiner als...\r"
                             " >  heißt:  größer als...\r"
                             "=   heißt:  gleich ist... \r"
                             "#   heißt:  ungleich ist...\r\r\r"
                             "Beispiele:\r\r"
                             "1. < 10052004\r"
                             "       alle Datensätze vor dem Datum vom (10.05.2004) werden angezeigt\r"
                             "2. > 10052004\r"
                             "       alle Datensätze nach dem Datum vom (10.05.2004) werden angezeigt\r"
                             "3. 2004\r"
                             "       alle Datensätze aus dem Jahr (2004) werden angezeigt\r"
                             "4. =\r"
                             "       alle Datensätze die keinen Wert beinhalten werden angezeigt \r"
                             "5. >\r"
                             "       alle Datensätze die einen Wert beinhalten werden angezeigt \r"
                             "6. =deutsch \r"
                             "       alle Datensätze die den Wert (deutsch) beinhalten werden angezeigt \r"
                             "7. deutsch \r"
                             "       alle Datensätze die den Wert (deutsch oder Deutschland) beinhalten werden angezeigt \r"
                             "8. #deutsch \r"
                             "       alle Datensätze die nicht Wert (deutsch) beinhalten werden angezeigt \r\r"
                             "Wenn die Bedingungen in den Feldern gesetzt sind , den Button (Starten) anklicken."));
}

namespace {

// 15 records over the five fields; records 1-12 have "ja" in field 5, 13-15 "nein".
QString Fuenfzehn() {
    QList<QStringList> saetze;
    for (int i = 1; i <= 15; ++i)
        saetze << QStringList{QStringLiteral("Name %1").arg(char('A' + (i * 7) % 15)), QStringLiteral("0%1012004").arg(i % 9 + 1),
                              QStringLiteral("%1,25").arg(i * 3 % 11), QString::number(i), i <= 12 ? QStringLiteral("ja") : QStringLiteral("nein")};
    return Datenbank(QStringLiteral("Fuenfzehn"), kFelder, saetze);
}

}  // namespace

TEST(TLDatenbankenSelektion, ListRowsKeysButtonsAndRestrictMode) {
    const QString path = Fuenfzehn();
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    Selektiere(*c, {{5, "=ja"}});
    frmList* l = TLDatenbankenPruefung(*c).frmSelektierte();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->FRMCAPTION(), QStringLiteral("12 Selektierte Datensätze Kunden"));
    ASSERT_EQ(l->GridRows(), 12);
    ASSERT_EQ(l->GridCols(), 6);
    EXPECT_EQ(l->ColumnHeader(1), QStringLiteral("Text"));  // without its access-key mark
    EXPECT_EQ(l->ColumnHeader(3), QStringLiteral("Betrag"));
    EXPECT_EQ(l->ColumnHeader(6), QStringLiteral("Satznummer"));
    clsTLDBPtr db = DatenbankenTest::Open(path);
    for (long r = 1; r <= 12; ++r) {
        const QString nr = l->CellText(r, 6);
        EXPECT_EQ(l->RowKey(r), QStringLiteral("R") + nr);
        const clsTLRecordPtr rec = db->Record(nr.toLong());
        ASSERT_TRUE(rec);
        for (long f = 1; f <= 5; ++f) EXPECT_EQ(l->CellText(r, f), rec->Feld(f)) << r << '/' << f;
    }
    EXPECT_EQ(Sortiert(Zeilen(*c)), (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_EQ(l->ButtonCount(), 10);
    const QStringList captions{QStringLiteral("MS &WORD"), QStringLiteral("MS &EXCEL"), QStringLiteral("MS &ACCESS"),
                               QStringLiteral("Inhalt ändern"), Common().RtmText(108), QStringLiteral("Einschränken"),
                               QStringLiteral("Summe bilden")};
    for (int i = 0; i < captions.size(); ++i) EXPECT_EQ(l->cmdButtons(i + 3)->text(), captions[i]);
    EXPECT_EQ(l->cmdButtons(4)->toolTip(), QStringLiteral("Datenübergabe an  MS-Excel"));

    // A second selection replaces the rows.
    Selektiere(*c, {{5, "=ja"}});
    EXPECT_EQ(TLDatenbankenPruefung(*c).frmSelektierte(), l);
    EXPECT_EQ(l->GridRows(), 12);

    // Restrict mode tests the listed records in the list's display order.
    Q_EMIT l->lstView()->header()->sectionClicked(2);
    Q_EMIT l->lstView()->header()->sectionClicked(2);
    const std::vector<long> angezeigt = Zeilen(*c);
    ASSERT_EQ(angezeigt.size(), 12u);
    ASSERT_NE(angezeigt, Sortiert(angezeigt));
    l->cmdButtons(8)->click();
    EXPECT_TRUE(TLDatenbankenPruefung(*c).Einschraenken());
    std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
    ASSERT_TRUE(sel);
    sel->SetText(5, QString());
    sel->SetText(4, QStringLiteral("#1"));
    Starte(*sel);
    std::vector<long> erwartet;
    for (long n : angezeigt)
        if (n != 1) erwartet.push_back(n);
    EXPECT_EQ(Zeilen(*c), erwartet);
    EXPECT_EQ(l->FRMCAPTION(), QStringLiteral("11 Selektierte Datensätze Kunden"));

    // Buttons 3 to 5 open the transfer wizard for their target; one wizard at a time.
    const QStringList ziele{QStringLiteral("Datenübergabe nach Microsoft Word"), QStringLiteral("Datenübergabe nach Microsoft Excel"),
                            QStringLiteral("Datenübergabe nach Microsoft Access")};
    QPointer<frmTLAssistent> assi;
    for (int b : {3, 4, 5}) {
        l->cmdButtons(b)->click();
        ASSERT_TRUE(c->UebergabeAssistent()) << b;
        if (!assi) assi = c->UebergabeAssistent();
        EXPECT_EQ(c->UebergabeAssistent(), assi.data()) << b;
        EXPECT_TRUE(assi->isVisible()) << b;
        EXPECT_EQ(TLDatenbankenPruefung(*c).UebergabeTitel(), ziele[b - 3]) << b;
    }
    delete assi.data();
    QApplication::processEvents();

    // Buttons 1 and 2 open the list print wizard; one wizard at a time.
    TestEnv::Dialogs().Clear();
    QPointer<frmTLAssistent> druck;
    for (int b : {1, 2}) {
        l->cmdButtons(b)->click();
        ASSERT_TRUE(TLDatenbankenPruefung(*c).Assi()) << b;
        if (!druck) druck = TLDatenbankenPruefung(*c).Assi();
        EXPECT_EQ(TLDatenbankenPruefung(*c).Assi(), druck.data()) << b;
        EXPECT_EQ(druck->FormCaption(), QStringLiteral("Listendruck")) << b;
        EXPECT_TRUE(druck->isVisible()) << b;
    }
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    druck->MainButton(3)->click();
    QApplication::processEvents();

    // Closing ends restrict mode: the next selection searches the whole database.
    l->cmdButtons(0)->click();
    EXPECT_FALSE(TLDatenbankenPruefung(*c).frmSelektierte());
    EXPECT_FALSE(TLDatenbankenPruefung(*c).Einschraenken());
    Selektiere(*c, {{5, "=nein"}});
    EXPECT_EQ(Sortiert(Zeilen(*c)), (std::vector<long>{13, 14, 15}));
    Schliesse(c);
}

TEST(TLDatenbankenSelektion, DeleteButtonFlagsEveryListedRecordWithoutAsking) {
    const QString path = Fuenfzehn();
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    Selektiere(*c, {{5, "=nein"}});
    frmList* l = TLDatenbankenPruefung(*c).frmSelektierte();
    ASSERT_TRUE(l);
    l->cmdButtons(7)->click();
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(l->GridRows(), 3);
    clsTLDBPtr db = DatenbankenTest::Open(path);
    for (long i = 1; i <= 15; ++i) EXPECT_EQ(db->Record(i)->Geloescht(), i >= 13) << i;
    Schliesse(c);
}

TEST(TLDatenbankenSelektion, DoubleClickOpensAFreeRecordAndHoldsIt) {
    const QString path = Fuenfzehn();
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    Selektiere(*c, {{5, "=nein"}});
    frmList* l = TLDatenbankenPruefung(*c).frmSelektierte();
    ASSERT_TRUE(l);
    l->SetCursorToRow(2);
    const long nr = l->CellText(2, 6).toLong();
    {
        DatenbankenTest::Kind anderer(QStringLiteral("sperre"), path, nr);
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("BEREIT")));
        // Held by the other process: the user is told, no mask opens.
        TestEnv::Dialogs() << MB::IdOK;
        Q_EMIT l->GridDblClick(2);
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, GesperrtMeldung());
        EXPECT_FALSE(TLDatenbankenPruefung(*c).frmDaten());
        TestEnv::Dialogs().Clear();
    }
    EXPECT_TRUE(DatenbankenTest::AndererProzessSperrt(path, nr));
    TestEnv::Dialogs() << MB::IdOK;  // for a mask that is not there yet
    Q_EMIT l->GridDblClick(2);
    EXPECT_EQ(TLDatenbankenPruefung(*c).Datenbank()->AktuellerSatz(), nr);
    EXPECT_FALSE(DatenbankenTest::AndererProzessSperrt(path, nr));
    TestEnv::Dialogs().Clear();
    Schliesse(c);
}

namespace {

// Streets, dates and amounts; the hits of each criterion below were worked out by hand.
QString Strassen() {
    return Datenbank(QStringLiteral("Strassen"), kFelder,
                     {{"Hauptstraße 1", "09052004", "999,99", "1", ""},
                      {"Hauptstrasse 2", "10052004", "1000", "2", ""},
                      {"HAUPTSTRASSE 3", "11052004", "1000,50", "3", ""},
                      {"Straßenbahnweg", "01012020", "0,5", "4", ""},
                      {"Am STRAẞENRAND", "", "2000", "5", ""},
                      {"Gasse", "31122003", "", "6", ""}});
}

}  // namespace

// Amounts typed in German form, dates typed as the mask shows them, and texts compared with case
// ignored letter by letter ("ß" is no "ss").
TEST(TLDatenbankenSelektion, GermanAmountsDottedDatesAndSharpS) {
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(Strassen()));
    ASSERT_TRUE(c);
    const struct Fall {
        long feld;
        const char* kriterium;
        std::vector<long> treffer;
    } faelle[] = {
        {3, "<1.000", {1, 4, 6}},     // 999,99, 0,5 and the empty amount (0); not 1000
        {3, ">1.000,50", {5}},        // 2000; 1000,50 itself is not greater
        {2, "<10.05.2004", {1, 6}},   // 09.05.2004, 31.12.2003; not 01.01.2020, no empty date
        {2, "=10052004", {2}},
        {2, "=10.05.2004", {2}},      // the date as shown is compared as stored
        {2, "2004", {1, 2, 3}},       // the stored eight digits contain 2004
        {1, "straße", {1, 4, 5}},     // Hauptstraße, Straßenbahnweg, STRAẞENRAND
        {1, "STRASSE", {2, 3}},       // Hauptstrasse, HAUPTSTRASSE; not Hauptstraße
    };
    for (const Fall& f : faelle) {
        c->frmGrid_Command(9);
        const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
        ASSERT_TRUE(sel && sel->Window());
        // Typed key by key: the field takes the whole criterion.
        TLText* feld = sel->Window()->IO(f.feld);
        feld->Entry()->setFocus();
        QTest::keyClicks(feld->Entry(), QString::fromUtf8(f.kriterium));
        ASSERT_EQ(sel->Text(f.feld), QString::fromUtf8(f.kriterium));
        Starte(*sel);
        EXPECT_EQ(Sortiert(Zeilen(*c)), f.treffer) << f.kriterium;
        EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty()) << f.kriterium;
    }
    Schliesse(c);
}

// A value the test cannot read is refused with a message; nothing runs, and the mask stays open
// with what was typed, on that field.
TEST(TLDatenbankenSelektion, AnUnreadableValueIsRefusedAndTheMaskStays) {
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(Strassen()));
    ASSERT_TRUE(c);
    const struct Fall {
        long feld;
        const char* kriterium;
        const char* meldung;
    } faelle[] = {
        {3, "<1.5", "\"1.5\" ist keine Zahl."},
        {3, ">1,000.50", "\"1,000.50\" ist keine Zahl."},
        {2, "<31.02.2004", "\"31.02.2004\" ist kein Datum."},
        {2, ">Mai", "\"Mai\" ist kein Datum."},
    };
    for (const Fall& f : faelle) {
        TestEnv::Dialogs().Clear();
        c->frmGrid_Command(9);
        std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
        ASSERT_TRUE(sel);
        sel->SetText(f.feld, QString::fromUtf8(f.kriterium));
        TestEnv::Dialogs() << MB::IdOK;
        Starte(*sel);
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u) << f.kriterium;
        const auto d = TestEnv::Dialogs().ShownDialogs()[0];
        EXPECT_TRUE(d.text.contains(QString::fromUtf8(f.meldung))) << d.text.toStdString();
        EXPECT_TRUE(d.text.startsWith(QStringLiteral("Das Kriterium im Feld \""))) << d.text.toStdString();
        EXPECT_EQ(d.title, QStringLiteral("Selektionskriterien"));
        EXPECT_EQ(TLDatenbankenPruefung(*c).frmSel(), sel) << f.kriterium;
        EXPECT_EQ(sel->Text(f.feld), QString::fromUtf8(f.kriterium));
        EXPECT_FALSE(TLDatenbankenPruefung(*c).frmSelektierte()) << f.kriterium;
        EXPECT_FALSE(TLDatenbankenPruefung(*c).Fortschritt()) << f.kriterium;
        sel->SetText(f.feld, QString());
    }
    Schliesse(c);
}

// The progress window's hint line tells what the selection does, while it does it.
TEST(TLDatenbankenSelektion, TheProgressHintTellsTheSteps) {
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(Strassen()));
    ASSERT_TRUE(c);
    c->frmGrid_Command(9);
    const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
    ASSERT_TRUE(sel);
    sel->SetText(1, QStringLiteral("straße"));
    QStringList hinweise;
    QObject watcher;
    const clsTLDBPtr db = TLDatenbankenPruefung(*c).Datenbank();
    // Each record visited reads the hint line shown at that moment, as a user sees it.
    QTimer uhr;
    QObject::connect(&uhr, &QTimer::timeout, &watcher, [&] {
        if (frmProgress* w = TLDatenbankenPruefung(*c).Fortschritt())
            if (w->Hinweis->isVisible() && w->Hinweis->width() > 0 && (hinweise.isEmpty() || hinweise.last() != w->Hinweis->text()))
                hinweise << w->Hinweis->text();
    });
    uhr.start(0);
    Starte(*sel);
    uhr.stop();
    EXPECT_TRUE(hinweise.contains(QStringLiteral("Selektion wird durchgeführt"))) << hinweise.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(hinweise.contains(QStringLiteral("Daten werden zur Anzeige fertiggestellt.")))
        << hinweise.join(QLatin1Char('/')).toStdString();
    Schliesse(c);
}

// A change that may touch every record (another window's rolled-back transaction) reaches a
// list of 18,000 rows: the list reads them all again while a timer of the program keeps firing
// every 100 ms with no gap over 0.2 s, and at the end each row shows its record as stored.
TEST(TLDatenbankenSelektion, AChangeToAllRecordsReachesALongListWithoutAGap) {
    const QString ordner = TestEnv::Folder(QStringLiteral("alle"));
    TestDaten::AdressenMitSaetzen(ordner, 20000);
    const QString path = ordner + QStringLiteral("/Adressen");
    QPointer<TLDatenbanken> c = Oeffne(DatenbankenTest::Args(path));
    ASSERT_TRUE(c);
    Selektiere(*c, {{5, "=24100 Kiel"}});
    frmList* l = TLDatenbankenPruefung(*c).frmSelektierte();
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 18000);
    clsTLDBPtr db = DatenbankenTest::Open(path);
    const TaktProbe::Messung m = TaktProbe::Messen([&] {
        // Stored by another window, then a transaction of that window undone.
        const clsTLRecordPtr letzter = db->Record(19999);
        letzter->SetFeld(4, QStringLiteral("Neuer Weg"));
        letzter->Speichern();
        db->BeginTrans();
        const clsTLRecordPtr erster = db->Record(1);
        erster->SetFeld(4, QStringLiteral("Verworfen"));
        erster->Speichern();
        db->Rollback();
    });
    EXPECT_LE(m.luecke, 200) << "of " << m.dauer << " ms";
    QTRY_COMPARE_WITH_TIMEOUT(l->CellText(l->RowOfKey(QStringLiteral("R19999")), 4), QStringLiteral("Neuer Weg"), 20000);
    EXPECT_EQ(l->CellText(l->RowOfKey(QStringLiteral("R1")), 4), QStringLiteral("Weg 1"));
    Schliesse(c);
}

// A selection over more records than one read holds, along an index whose keys repeat across the
// reads, with deleted records between: every record that meets the criteria and is not deleted
// is listed once, as the engine's own client finds them.
TEST(TLDatenbankenSelektion, ALongSelectionListsEveryMatchingRecordOnce) {
    QList<QStringList> saetze;
    const char* const namen[] = {"Berg", "Tal", "See"};
    for (int i = 1; i <= 700; ++i)
        saetze << QStringList{QString::fromUtf8(namen[i % 3]), QString(), QString(), QString(),
                              (i % 5 == 0 ? QStringLiteral("Nordstadt %1") : QStringLiteral("Süd %1")).arg(i)};
    const QString path = Datenbank(QStringLiteral("Lang"), kFelder, saetze);
    ReadBackStorage(path, QStringLiteral("UPDATE records SET geloescht = 1 WHERE nr % 7 = 0"));
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    const struct {
        Kriterien k;
        const char* wo;
    } faelle[] = {
        {{{5, "nordstadt"}}, "f5 LIKE 'Nordstadt%'"},
        {{{1, "=Tal"}, {5, "#Süd*"}}, "f1 = 'Tal' AND f5 NOT LIKE 'Süd%'"},
    };
    for (const auto& f : faelle) {
        std::vector<long> erwartet;
        const QString antwort =
            ReadBackStorage(path, QStringLiteral("SELECT nr FROM records WHERE geloescht = 0 AND %1 ORDER BY nr").arg(QString::fromUtf8(f.wo)));
        for (const QString& z : antwort.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) erwartet.push_back(z.toLong());
        ASSERT_GT(erwartet.size(), 30u) << f.wo;
        Selektiere(*c, f.k);
        EXPECT_EQ(Sortiert(Zeilen(*c)), erwartet) << f.wo;
    }
    Schliesse(c);
}
