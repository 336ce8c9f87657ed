// The field content change driven through its own header: a real SQLite database, a
// selected-records list of real rows, and a window that answers the run's questions.
#include "databases/FeldinhaltLauf.h"

#include "DatenbankenTestSupport.h"

#include "wizard/IAssistentOwner.h"
#include "platform/base/clsEnvironment.h"

#include <QListWidget>

namespace {

// Five records of three text fields; field 2 is "x" in records 2, 4 and 5.
QString Fuenf(const QString& name) {
    QList<QStringList> saetze;
    for (int r = 1; r <= 5; ++r)
        saetze << QStringList{QStringLiteral("Name %1").arg(r), r == 2 || r == 4 || r == 5 ? QStringLiteral("x") : QStringLiteral("y"),
                              QStringLiteral("alt %1").arg(r)};
    return TestDb::MakeDb(TestEnv::Folder(name), name, {QStringLiteral("&Name"), QStringLiteral("Gruppe"), QStringLiteral("Wert")},
                                   {{1, 0, 0}}, saetze);
}

// The window the run works for: its database, its list of the given records, and a title for
// field 2 of its own.
class Fenster : public FeldinhaltLauf::Fenster {
public:
    Fenster(const clsTLDBPtr& db, const QList<long>& saetze) : m_db(db), m_liste(new frmList()) {
        m_liste->Load();
        m_liste->CreateColumnHeaders(QStringLiteral("<Name") + Env().ListSep() + QStringLiteral("<Gruppe") + Env().ListSep() +
                                     QStringLiteral("<Wert") + Env().ListSep() + QStringLiteral("Satznummer"));
        for (long s : saetze) {
            clsTLRecordPtr r = db->Record(s);
            m_liste->EintragHinzufuegen({r->Feld(1), r->Feld(2), r->Feld(3), QString::number(s)}, QStringLiteral("R%1").arg(s));
        }
    }
    ~Fenster() override { delete m_liste.data(); }

    clsTLDBPtr Datenbank() const override { return m_db; }
    frmList* Liste() const override { return m_liste; }
    QString FeldTitel(long feld) const override { return feld == 2 ? QStringLiteral("Kundengruppe") : QString(); }
    IAssistentOwner* AssistentenEigner(frmTLAssistent& a) override {
        struct Eigner : QObject, IAssistentOwner {
            using QObject::QObject;
        };
        ++eigner;
        return new Eigner(&a);
    }

    void ListeSchliessen() { delete m_liste.data(); }
    int eigner = 0;  // owners handed out

private:
    clsTLDBPtr m_db;
    QPointer<frmList> m_liste;
};

// The run of a window, with the controller it stops with and the controller's count of runs.
struct Lauf {
    explicit Lauf(Fenster& f) : lauf(new FeldinhaltLauf(f, &controller, laeufe)) {}
    QObject controller;
    long laeufe = 0;
    FeldinhaltLauf* lauf;  // a child of the controller
};

// Opens the wizard, chooses the entry at list position feld on page 1, types inhalt on page 2
// and finishes; the wizard is gone then.
void Aendere(FeldinhaltLauf& lauf, int feld, const QString& inhalt) {
    lauf.Zeigen();
    frmTLAssistent* a = lauf.Assistent();
    ASSERT_TRUE(a);
    auto* liste = qobject_cast<QListWidget*>(a->Ctrl(QStringLiteral("lstBox"), 1));
    ASSERT_TRUE(liste);
    liste->setCurrentRow(feld - 1);
    a->MainButton(1)->click();
    ASSERT_EQ(a->PageNr(), 2);
    a->SetText(2, inhalt);
    a->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(lauf.Assistent());
}

// Field 3 of records 1 to 5 as another opening of the database reads them.
QStringList Feld3(const QString& path) {
    clsTLDBPtr db = DatenbankenTest::Open(path);
    QStringList out;
    for (long r = 1; r <= 5; ++r) out << db->Record(r)->Feld(3);
    return out;
}

const QStringList kAlt{"alt 1", "alt 2", "alt 3", "alt 4", "alt 5"};

}  // namespace

TEST(FeldinhaltLauf, OffersTheFieldsWithTheWindowsTitlesAndSetsTheChosenOneInEveryListedRecord) {
    const QString path = Fuenf(QStringLiteral("Haupt"));
    Fenster f(DatenbankenTest::Open(path), {4, 2, 5});
    Lauf l(f);

    l.lauf->Zeigen();
    frmTLAssistent* a = l.lauf->Assistent();
    ASSERT_TRUE(a);
    EXPECT_EQ(f.eigner, 1);
    EXPECT_EQ(a->FormCaption(), QStringLiteral("Ändern von Feldinhalten"));
    EXPECT_EQ(a->Data(1)->Items.toStringList(), (QStringList{"V001 Name", "V002 Kundengruppe", "V003 Wert"}));
    // A second call brings the open wizard forward instead of opening another.
    l.lauf->Zeigen();
    EXPECT_EQ(l.lauf->Assistent(), a);
    a->Schliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(l.lauf->Assistent());

    ASSERT_NO_FATAL_FAILURE(Aendere(*l.lauf, 3, QStringLiteral("neu")));
    EXPECT_EQ(Feld3(path), (QStringList{"alt 1", "neu", "alt 3", "neu", "neu"}));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(l.laeufe, 0);
    EXPECT_EQ(f.Datenbank()->Index(), 0);
}

TEST(FeldinhaltLauf, AnEmptyContentEmptiesTheFieldOnlyOnTheUsersYes) {
    const struct {
        int antwort;
        QStringList erwartet;
    } faelle[] = {
        {MB::IdNo, kAlt},
        {MB::IdYes, {"alt 1", "", "alt 3", "alt 4", ""}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.antwort);
        const QString path = Fuenf(QStringLiteral("Leer%1").arg(fall.antwort));
        Fenster f(DatenbankenTest::Open(path), {2, 5});
        Lauf l(f);
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << fall.antwort;
        ASSERT_NO_FATAL_FAILURE(Aendere(*l.lauf, 3, QString()));
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
                  QStringLiteral("Das Feld \"Wert\" wird in allen 2 selektierten Datensätzen geleert.\rSoll es geleert werden?"));
        EXPECT_EQ(Feld3(path), fall.erwartet);
    }
}

TEST(FeldinhaltLauf, AReadOnlyDatabaseWritesNothingAndSaysSo) {
    const QString path = Fuenf(QStringLiteral("Lesen"));
    Fenster f(DatenbankenTest::Open(path, true), {2, 4});
    Lauf l(f);
    TestEnv::Dialogs() << MB::IdOK;
    ASSERT_NO_FATAL_FAILURE(Aendere(*l.lauf, 3, QStringLiteral("neu")));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
              QStringLiteral("Die Datenbank ist schreibgeschützt. Es wurden keine Feldinhalte geändert."));
    EXPECT_EQ(Feld3(path), kAlt);
}

TEST(FeldinhaltLauf, ARecordAnotherProgramHoldsKeepsItsContentAndIsCounted) {
    const QString path = Fuenf(QStringLiteral("Gehalten"));
    Fenster f(DatenbankenTest::Open(path), {2, 4, 5});
    Lauf l(f);
    {
        DatenbankenTest::Kind anderer(QStringLiteral("sperre"), path, 4);
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("BEREIT")));
        TestEnv::Dialogs() << MB::IdOK;
        ASSERT_NO_FATAL_FAILURE(Aendere(*l.lauf, 3, QStringLiteral("neu")));
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
                  QStringLiteral("Der Feldinhalt wurde in 2 der 3 selektierten Datensätze geändert. 1 Datensatz wird gerade bearbeitet "
                                 "und wurde nicht geändert."));
    }
    EXPECT_EQ(Feld3(path), (QStringList{"alt 1", "neu", "alt 3", "alt 4", "neu"}));
    // The run gave its own locks back.
    EXPECT_TRUE(DatenbankenTest::AndererProzessSperrt(path, 2));
}

TEST(FeldinhaltLauf, FinishAfterTheListClosedWritesNothingAndTheControllersEndClosesTheWizard) {
    const QString path = Fuenf(QStringLiteral("Zu"));
    Fenster f(DatenbankenTest::Open(path), {2, 4});
    {
        Lauf l(f);
        l.lauf->Zeigen();
        frmTLAssistent* a = l.lauf->Assistent();
        ASSERT_TRUE(a);
        auto* liste = qobject_cast<QListWidget*>(a->Ctrl(QStringLiteral("lstBox"), 1));
        ASSERT_TRUE(liste);
        liste->setCurrentRow(2);
        a->MainButton(1)->click();
        a->SetText(2, QStringLiteral("neu"));
        f.ListeSchliessen();
        a->MainButton(1)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Feld3(path), kAlt);
        EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());

        // The window's end closes an open wizard as the program's end does.
        l.lauf->Zeigen();
        QPointer<frmTLAssistent> offen = l.lauf->Assistent();
        ASSERT_TRUE(offen);
        l.lauf->Schliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(offen);
        EXPECT_FALSE(l.lauf->Assistent());
    }
    EXPECT_EQ(Feld3(path), kAlt);
}
