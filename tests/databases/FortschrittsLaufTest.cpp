// The bulk runs in the progress window driven through their own header: a real SQLite database,
// a selected-records list of real rows, and a window that answers the runs' questions.
#include "databases/FortschrittsLauf.h"

#include "DatenbankenTestSupport.h"

#include "core/FehlerwachtDialog.h"

#include <QApplication>
#include <QProgressBar>

#include <functional>

namespace {

using DatenbankenTest::MakeDb;

// The window the runs work for: its database, its list of the given records, and what its
// selection and transfer saw of the run when they were called.
class Fenster : public FortschrittsLauf::Fenster {
public:
    Fenster(const clsTLDBPtr& db, const QList<long>& zeilen) : m_db(db), m_liste(new frmList()) {
        m_liste->SetFORMATSTRING(QStringLiteral("Name"));
        m_liste->Load();
        for (long nr : zeilen) m_liste->EintragHinzufuegen({QStringLiteral("Satz %1").arg(nr)}, QStringLiteral("R%1").arg(nr));
    }
    ~Fenster() override { delete m_liste.data(); }

    bool GridOffen() const override { return gridOffen; }
    clsTLDBPtr Datenbank() const override { return m_db; }
    frmList* Liste() const override { return m_liste; }
    void Selektieren() override {
        aufrufe << QStringLiteral("Selektieren");
        if (bei) bei();
    }
    void Uebergabe() override {
        aufrufe << QStringLiteral("Uebergabe");
        if (bei) bei();
    }

    bool gridOffen = true;
    QStringList aufrufe;
    std::function<void()> bei;  // called by the selection and the transfer

private:
    clsTLDBPtr m_db;
    QPointer<frmList> m_liste;
};

// A database "Lauf" of records "Satz 1" .. "Satz <saetze>", those in flagged with the deletion
// mark; its path.
QString Datenbank(const QString& ordner, int saetze, const QList<long>& flagged = {}) {
    QList<QStringList> records;
    for (int i = 1; i <= saetze; ++i) records << QStringList{QStringLiteral("Satz %1").arg(i)};
    const QString path = MakeDb(TestEnv::Folder(ordner), QStringLiteral("Lauf"), {QStringLiteral("Name")}, {{1, 0, 0}}, records);
    clsTLDBPtr db = DatenbankenTest::Open(path);
    for (long nr : flagged) EXPECT_TRUE(db->Loeschen(nr));
    return path;
}

// The flagged records as another opening of the database reads them.
QList<long> Geloescht(const QString& path) {
    clsTLDBPtr db = DatenbankenTest::Open(path);
    QList<long> out;
    for (long i = 1; i <= db->Anzahl(); ++i)
        if (db->Record(i)->Geloescht()) out << i;
    return out;
}

// The runs of a window, with the controller they belong to and its count of runs; bei(w, p) is
// called at every percentage a progress window shows.
struct Laeufe {
    explicit Laeufe(Fenster& f) : lauf(new FortschrittsLauf(f, &controller, laeufe)) {
        qApp->installEventFilter(&filter);
        filter.bei = [this](QObject* o) {
            auto* w = qobject_cast<frmProgress*>(o);
            if (!w || w == fenster) return;
            fenster = w;
            QObject::connect(w->Progress, &QProgressBar::valueChanged, &controller, [this](int v) {
                prozente << v;
                laeufeBeiProzent << laeufe;
                if (beiProzent) beiProzent(v);
            });
        };
    }
    ~Laeufe() { qApp->removeEventFilter(&filter); }
    struct ShowFilter : QObject {
        std::function<void(QObject*)> bei;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && bei) bei(o);
            return false;
        }
    } filter;
    QObject controller;
    long laeufe = 0;
    FortschrittsLauf* lauf;  // a child of the controller
    QPointer<frmProgress> fenster;
    QList<int> prozente;
    QList<long> laeufeBeiProzent;
    std::function<void(int)> beiProzent;
};

}  // namespace

TEST(FortschrittsLauf, TheDeletionFlagMarksTheListedRecordsInListOrderAndClosesTheWindow) {
    const QString path = Datenbank(QStringLiteral("flag"), 5);
    Fenster f(DatenbankenTest::Open(path), {4, 2, 5});
    Laeufe l(f);
    // The window closes itself after the run: it no longer exists when the call returns.
    EXPECT_FALSE(l.lauf->FortschrittInit(FortschrittsLauf::ftLoeschen));
    EXPECT_EQ(l.prozente, (QList<int>{33, 66, 100}));
    // The run counts as one under way on the database while it works, and no longer after.
    EXPECT_EQ(l.laeufeBeiProzent, (QList<long>{1, 1, 1}));
    EXPECT_EQ(l.laeufe, 0);
    EXPECT_EQ(Geloescht(path), (QList<long>{2, 4, 5}));
    EXPECT_FALSE(l.lauf->Fortschritt());
    EXPECT_EQ(l.lauf->FortschrittTyp(), FortschrittsLauf::ftKeiner);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_TRUE(f.aufrufe.isEmpty());
}

TEST(FortschrittsLauf, TheReactivationTakesTheMarkFromEveryFlaggedRecordListedOrNot) {
    const QString path = Datenbank(QStringLiteral("reaktiv"), 5, {2, 4});
    Fenster f(DatenbankenTest::Open(path), {1});
    Laeufe l(f);
    EXPECT_FALSE(l.lauf->FortschrittInit(FortschrittsLauf::ftReaktivieren));
    EXPECT_TRUE(Geloescht(path).isEmpty());
    EXPECT_EQ(l.prozente.last(), 100);
    EXPECT_FALSE(l.lauf->Fortschritt());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// The selection and the transfer are the window's own: the run calls them inside its window,
// titled for them, with the hint line only for the selection.
TEST(FortschrittsLauf, TheSelectionAndTheTransferRunInsideTheirWindow) {
    const struct {
        long typ;
        const char* aufruf;
        const char* titel;
        bool hinweis;
    } faelle[] = {
        {FortschrittsLauf::ftSelektieren, "Selektieren", "Selektieren", true},
        {FortschrittsLauf::ftUebergabe, "Uebergabe", "Datensätze werden übergeben", false},
    };
    const QString path = Datenbank(QStringLiteral("eigen"), 2);
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.aufruf);
        Fenster f(DatenbankenTest::Open(path), {1, 2});
        Laeufe l(f);
        QString titel;
        bool hinweis = false;
        long laeufe = 0;
        frmProgress* waehrend = nullptr;
        f.bei = [&] {
            waehrend = l.lauf->Fortschritt();
            titel = waehrend ? waehrend->windowTitle() : QString();
            hinweis = waehrend && waehrend->ShowHinweis();
            laeufe = l.laeufe;
        };
        EXPECT_FALSE(l.lauf->FortschrittInit(fall.typ));
        EXPECT_EQ(f.aufrufe, QStringList{QString::fromLatin1(fall.aufruf)});
        EXPECT_TRUE(waehrend);
        EXPECT_EQ(titel, QString::fromUtf8(fall.titel));
        EXPECT_EQ(hinweis, fall.hinweis);
        EXPECT_EQ(laeufe, 1);
        EXPECT_FALSE(l.lauf->Fortschritt());
        EXPECT_EQ(Geloescht(path), QList<long>{});
    }
}

TEST(FortschrittsLauf, AWindowWithoutItsGridBeginsNoRun) {
    const QString path = Datenbank(QStringLiteral("ohne"), 3);
    Fenster f(DatenbankenTest::Open(path), {1, 2});
    f.gridOffen = false;
    Laeufe l(f);
    EXPECT_FALSE(l.lauf->FortschrittInit(FortschrittsLauf::ftLoeschen));
    EXPECT_FALSE(l.fenster);
    EXPECT_EQ(l.lauf->FortschrittTyp(), FortschrittsLauf::ftKeiner);
    EXPECT_TRUE(Geloescht(path).isEmpty());
}

TEST(FortschrittsLauf, AStopKeepsTheWindowAndSaysHowManyRecordsTheRunFlagged) {
    const QString path = Datenbank(QStringLiteral("stopp"), 10);
    Fenster f(DatenbankenTest::Open(path), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Laeufe l(f);
    l.beiProzent = [&](int v) {
        if (v == 50 && l.fenster) l.fenster->cmdStartStop->click();
    };
    TestEnv::Dialogs().Push(MB::IdOK);
    EXPECT_TRUE(l.lauf->FortschrittInit(FortschrittsLauf::ftLoeschen));
    EXPECT_EQ(Geloescht(path), (QList<long>{1, 2, 3, 4, 5}));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
              QStringLiteral("Der Lauf wurde angehalten. Die Löschkennung wurde bei 5 Datensätzen gesetzt."));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Löschen"));
    ASSERT_TRUE(l.fenster);
    EXPECT_EQ(l.lauf->Fortschritt(), l.fenster.data());
    EXPECT_EQ(l.lauf->FortschrittTyp(), FortschrittsLauf::ftLoeschen);
    // Closing it quietly ends the run's window and kind.
    l.lauf->Fortschritt_Schliessen();
    EXPECT_FALSE(l.lauf->Fortschritt());
    EXPECT_EQ(l.lauf->FortschrittTyp(), FortschrittsLauf::ftKeiner);
}

TEST(FortschrittsLauf, AReadOnlyDatabaseGoesToTheErrorReporterAndLeavingKeepsTheWindow) {
    const QString path = Datenbank(QStringLiteral("fest"), 2, {1, 2});
    Fenster f(DatenbankenTest::Open(path, true), {1, 2});
    Laeufe l(f);
    // The read-only database refuses the run's transaction; the user leaves the procedure.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        w.findChild<QPushButton*>(QStringLiteral("cmdContinue2"))->click();
    });
    EXPECT_TRUE(l.lauf->FortschrittInit(FortschrittsLauf::ftReaktivieren));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Fehlerwacht"));
    EXPECT_TRUE(l.lauf->Fortschritt());
    EXPECT_EQ(l.laeufe, 0);
    EXPECT_EQ(Geloescht(path), (QList<long>{1, 2}));
    l.lauf->Fortschritt_Schliessen();
}
