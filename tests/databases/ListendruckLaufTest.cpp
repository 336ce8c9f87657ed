// The list print driven through its own header: a real SQLite database, its index as the grid
// window's order, a window that answers the run's questions, and the printed job read back
// from its PDF.
#include "databases/ListendruckLauf.h"

#include "DatenbankenTestSupport.h"
#include "letter/frmDruckDialog.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/print/PrintRenderer.h"

#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

#include <iterator>
#include <numeric>

namespace {

constexpr int kVoegel = 70;

// "V001" ... "V070".
QString Vogel(int n) { return QStringLiteral("V%1").arg(n, 3, 10, QLatin1Char('0')); }

// kVoegel records of name, place and amount; record r holds bird (r * 37) mod 71, so that the
// name order has nothing to do with the record numbers. Index 1 orders by name.
QString Voegel(const QString& name) {
    QList<QStringList> saetze;
    for (int r = 1; r <= kVoegel; ++r)
        saetze << QStringList{Vogel(r * 37 % 71), QStringLiteral("Ort"), QStringLiteral("1,00")};
    return TestDb::MakeDb(TestEnv::Folder(name), name, {QStringLiteral("&Name"), QStringLiteral("Ort"), QStringLiteral("Betrag")},
                          {{1, 0, 0}}, saetze, 2147483647, {1, 1, 5});
}

// The window the print works for: its database, the name index as the grid window's order and
// a layout file of widths 10, 6 and 8 that is always there.
class Fenster : public ListendruckLauf::Fenster {
public:
    explicit Fenster(const QString& pfad) : m_db(clsTLDB::Create()) {
        EXPECT_EQ(m_db->Oeffnen(pfad), 0);
        m_index = std::make_shared<clsIndex>(m_db->RecordSet(), 1);
    }
    clsTLDBPtr Datenbank() const override { return m_db; }
    QString Listentitel() const override { return QStringLiteral("Vogelliste"); }
    QString DatenbankName() const override { return QStringLiteral("Voegel"); }
    bool LayoutAktiv() const override { return true; }
    const std::vector<long>& LayoutBreiten() const override { return m_breiten; }
    bool LayoutLaden(bool& abgebrochen) override {
        abgebrochen = false;
        return true;
    }
    clsIndexPtr GridIndex() const override { return m_index; }

private:
    clsTLDBPtr m_db;
    clsIndexPtr m_index;
    std::vector<long> m_breiten{0, 10, 6, 8};
};

// The text of the recorded job's pages as pdftotext reads its PDF.
QString PdfText(const PrintJob& job, const QString& name) {
    const QString datei = TestEnv::Folder(QStringLiteral("pdf")) + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QFile out(datei);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    EXPECT_TRUE(PrintRenderer::WritePdf(out, job));
    out.close();
    return DruckTest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")});
}

// The bird names in the order the text shows them.
QStringList Namen(const QString& text) {
    static const QRegularExpression vogel(QStringLiteral(R"(\bV\d{3}\b)"));
    QStringList namen;
    for (auto it = vogel.globalMatch(text); it.hasNext();) namen << it.next().captured();
    return namen;
}

QStringList Erwartet(const std::vector<int>& nummern) {
    QStringList namen;
    for (int n : nummern) namen << Vogel(n);
    return namen;
}

}  // namespace

// The whole database over two pages: every record once, in the index's name order, and no count
// in the header of a whole-database list.
TEST(ListendruckLauf, TheWholeDatabaseArrivesCompleteInIndexOrder) {
    Fenster fenster(Voegel(QStringLiteral("ganz")));
    QObject controller;
    ListendruckLauf* lauf = new ListendruckLauf(fenster, &controller);
    DruckTest::Recorder rec;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction(
        [](QWidget& w) { static_cast<frmDruckDialog&>(w).cmdButton[0]->click(); });
    lauf->Listendruck();
    EXPECT_FALSE(lauf->Job());
    ASSERT_EQ(rec.Jobs().size(), 1u);
    EXPECT_EQ(rec.Jobs().front().pages.size(), 2u);
    const QString text = PdfText(rec.Jobs().front(), QStringLiteral("ganz"));
    std::vector<int> alle(kVoegel);
    std::iota(alle.begin(), alle.end(), 1);
    EXPECT_EQ(Namen(text), Erwartet(alle)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Vogelliste")));
    EXPECT_FALSE(text.contains(QStringLiteral("Anzahl"))) << text.toStdString();
}

// Rows of a selected-records list handed in as the list orders them: they print in that order,
// the header counts them and the amounts are totalled at the foot.
TEST(ListendruckLauf, SelectedRowsPrintInTheirOrderWithTheirCountAndTotal) {
    Fenster fenster(Voegel(QStringLiteral("auswahl")));
    QObject controller;
    ListendruckLauf* lauf = new ListendruckLauf(fenster, &controller);
    lauf->Einstellungen().Kopien = 1;
    DruckTest::Recorder rec;
    // Records 5, 1 and 2 hold birds 43, 37 and 3; the list shows them by name.
    const struct {
        long satz;
        const char* betrag;
    } zeilen[] = {{2, "2,25"}, {1, "1,50"}, {5, "10,00"}};
    lauf->Auslegen();
    ASSERT_EQ(lauf->LetzteSpalte(), 3);
    lauf->Beginnen(long(std::size(zeilen)));
    long nummer = 0;
    for (const auto& z : zeilen) {
        const clsTLRecordPtr r = fenster.Datenbank()->Record(z.satz);
        std::vector<QString> satz{r->Feld(1), r->Feld(2), QString::fromLatin1(z.betrag), QString::number(z.satz)};
        lauf->Listendruck_Selektierte(++nummer, satz);
    }
    lauf->Summen();
    lauf->Beenden();
    lauf->Verwerfen();
    ASSERT_EQ(rec.Jobs().size(), 1u);
    const QString text = PdfText(rec.Jobs().front(), QStringLiteral("auswahl")).simplified();
    EXPECT_EQ(Namen(text), Erwartet({3, 37, 43})) << text.toStdString();
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_TRUE(text.contains(QStringLiteral("Vogelliste Anzahl 3 ") + heute + QStringLiteral(" Seite 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("V003 Ort 2,25"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("13,75"))) << text.toStdString();
}
