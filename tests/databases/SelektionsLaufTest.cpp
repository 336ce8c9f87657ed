// The record test of the selection driven through its own header: a real SQLite database, a
// criteria mask of real entries, the grid's index or a selected-records list of real rows.
#include "databases/SelektionsLauf.h"

#include "DatenbankenTestSupport.h"

#include "databases/FortschrittsLauf.h"
#include "platform/storage/clsRecordSet.h"

#include <QLabel>
#include <QProgressBar>

#include <functional>
#include <map>

namespace {

// Six records: name "Name 7-r" (the index on the name visits them backwards), group "x" in the
// even ones, a date.
QString Sechs(const QString& name) {
    QList<QStringList> saetze;
    for (int r = 1; r <= 6; ++r)
        saetze << QStringList{QStringLiteral("Name %1").arg(7 - r), r % 2 == 0 ? QStringLiteral("x") : QStringLiteral("y"),
                              QStringLiteral("0%1052004").arg(r)};
    return TestDb::MakeDb(TestEnv::Folder(name), name, {QStringLiteral("&Name"), QStringLiteral("Gruppe"), QStringLiteral("Datum")},
                                   {{1, 0, 0}}, saetze, 2147483647, {1, 1, 7});
}

// The window the selection works for: its database, a criteria mask with one entry per field,
// its grid's index on the name and a list of the given records.
class Fenster : public SelektionsLauf::Fenster, public FortschrittsLauf::Fenster {
public:
    Fenster(const clsTLDBPtr& db, const QList<long>& zeilen = {}) : m_db(db), m_liste(new frmList()) {
        QList<TLIOPtr> felder;
        for (long i = 1; i <= db->Maske()->Count(); ++i) {
            auto io = std::make_shared<TLIO>(*db->Maske()->Item(i));
            io->Inhalt.clear();
            io->Laenge += 1;
            io->Typ = 0;
            felder << io;
        }
        EXPECT_TRUE(m_maske.Create(felder));
        m_liste->SetFORMATSTRING(QStringLiteral("Name"));
        m_liste->Load();
        for (long nr : zeilen) m_liste->EintragHinzufuegen({QStringLiteral("Satz %1").arg(nr)}, QStringLiteral("R%1").arg(nr));
    }
    ~Fenster() override { delete m_liste.data(); }

    clsTLDBPtr Datenbank() const override { return m_db; }
    frmList* Liste() const override { return m_liste; }
    IOM* Kriterienmaske() const override { return const_cast<IOM*>(&m_maske); }
    clsIndexPtr GridIndex() const override { return m_db->RecordSet()->IndexObj(1); }
    bool GridOffen() const override { return true; }
    void Selektieren() override { if (bei) bei(); }
    void Uebergabe() override {}

    // Types the criteria (field number, text) into the mask, the others empty.
    void Kriterien(const std::map<long, QString>& k) {
        for (long f = 1; f <= m_maske.Felder(); ++f) m_maske.SetText(f, k.count(f) ? k.at(f) : QString());
    }
    std::function<void()> bei;  // the selection inside the progress window

private:
    clsTLDBPtr m_db;
    IOM m_maske;
    QPointer<frmList> m_liste;
};

// The hits as the run lists them.
QList<long> Treffer(const std::vector<long>& saetze, long anzahl) {
    QList<long> out;
    for (long i = 1; i <= anzahl; ++i) out << saetze.at(std::size_t(i));
    return out;
}

}  // namespace

TEST(SelektionsLauf, TheHitsOfTheCriteriaComeInTheOrderOfTheGridsIndex) {
    const QString path = Sechs(QStringLiteral("Index"));
    Fenster f(DatenbankenTest::Open(path));
    QObject controller;
    long laeufe = 0;
    FortschrittsLauf fortschritt(f, &controller, laeufe);
    SelektionsLauf lauf(f, fortschritt, &controller);
    const struct {
        std::map<long, QString> kriterien;
        QList<long> treffer;
    } faelle[] = {
        {{{2, QStringLiteral("=x")}}, {6, 4, 2}},
        {{{2, QStringLiteral("#x")}}, {5, 3, 1}},
        {{{1, QStringLiteral("=Name 3")}, {2, QStringLiteral("=x")}}, {4}},
        {{{1, QStringLiteral("Name")}}, {6, 5, 4, 3, 2, 1}},
        {{{2, QStringLiteral("=z")}}, {}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.kriterien.begin()->second.toStdString());
        f.Kriterien(fall.kriterien);
        EXPECT_TRUE(lauf.KriterienPruefen());
        std::vector<long> saetze;
        long anzahl = -1;
        lauf.Selektieren(saetze, anzahl, false);
        EXPECT_EQ(Treffer(saetze, anzahl), fall.treffer);
    }
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// Restricting tests the listed records only, in the list's order.
TEST(SelektionsLauf, RestrictingTestsTheListedRecordsInListOrder) {
    const QString path = Sechs(QStringLiteral("Liste"));
    Fenster f(DatenbankenTest::Open(path), {4, 1, 2, 5});
    QObject controller;
    long laeufe = 0;
    FortschrittsLauf fortschritt(f, &controller, laeufe);
    SelektionsLauf lauf(f, fortschritt, &controller);
    f.Kriterien({{2, QStringLiteral("=x")}});
    std::vector<long> saetze;
    long anzahl = 0;
    lauf.Selektieren(saetze, anzahl, true);
    EXPECT_EQ(Treffer(saetze, anzahl), (QList<long>{4, 2}));
}

TEST(SelektionsLauf, ACriterionThatCannotBeReadIsRefusedNamingItsField) {
    const QString path = Sechs(QStringLiteral("Fehler"));
    Fenster f(DatenbankenTest::Open(path));
    QObject controller;
    long laeufe = 0;
    FortschrittsLauf fortschritt(f, &controller, laeufe);
    SelektionsLauf lauf(f, fortschritt, &controller);
    f.Kriterien({{2, QStringLiteral("=x")}, {3, QStringLiteral("<abc")}});
    TestEnv::Dialogs() << MB::IdOK;
    EXPECT_FALSE(lauf.KriterienPruefen());
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Selektionskriterien"));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs()[0].text.startsWith(
        QStringLiteral("Das Kriterium im Feld \"Datum\" kann nicht gelesen werden.\r")))
        << TestEnv::Dialogs().ShownDialogs()[0].text.toStdString();
}

// Inside the progress window the test reports its share and the hint lines of its scan.
TEST(SelektionsLauf, InsideTheProgressWindowTheScanReportsItsShareAndHints) {
    const QString path = Sechs(QStringLiteral("Fortschritt"));
    Fenster f(DatenbankenTest::Open(path));
    QObject controller;
    long laeufe = 0;
    FortschrittsLauf fortschritt(f, &controller, laeufe);
    SelektionsLauf lauf(f, fortschritt, &controller);
    f.Kriterien({{2, QStringLiteral("=x")}});
    std::vector<long> saetze;
    long anzahl = 0;
    int prozent = -1;
    QString hinweis;
    f.bei = [&] {
        lauf.Selektieren(saetze, anzahl, false);
        prozent = fortschritt.Fortschritt()->Progress->value();
        hinweis = fortschritt.Fortschritt()->Hinweis->text();
    };
    fortschritt.FortschrittInit(FortschrittsLauf::ftSelektieren);
    EXPECT_EQ(Treffer(saetze, anzahl), (QList<long>{6, 4, 2}));
    // The scan's end sets the share back for the list that the hits fill next.
    EXPECT_EQ(prozent, 0);
    EXPECT_EQ(hinweis, QStringLiteral("Daten werden zur Anzeige fertiggestellt."));
}
