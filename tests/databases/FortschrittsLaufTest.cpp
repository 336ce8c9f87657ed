// The bulk runs in the progress window: driven through their own header (a real SQLite database,
// a selected-records list of real rows, and a window that answers the runs' questions), and as
// the database window runs them: the deletion flag of the listed records and the reactivation,
// their percentages, a stop, a new start and the window's end.
#include "databases/FortschrittsLauf.h"

#include "DatenbankenTestSupport.h"
#include "FremderSchreiber.h"
#include "KleinerDatentraeger.h"
#include "TaktProbe.h"
#include "platform/storage/SqliteStorage.h"
#include "support/KopienVonSatzEins.h"

#include "core/Fehlerwacht.h"
#include "core/FehlerwachtDialog.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/SqliteStorage.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>

#include "platform/storage/GermanCollation.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include <sqlite3.h>

#include <functional>

namespace {

using TestDb::MakeDb;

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

namespace {

using TestDb::MakeDb;
using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;

struct Lauf {
    QPointer<TLDatenbanken> c;
    std::unique_ptr<frmList> liste;
    QString path;
    QList<int> prozente;
    std::function<void(int)> beiProzent;
    QObject watcher;
    QPointer<frmProgress> fenster;

    Lauf(int saetze, const QList<long>& zeilen, const QString& ordner = TestEnv::Folder(QStringLiteral("lauf")),
         const std::function<void(const QString&)>& vorDemOeffnen = nullptr) {
        QList<QStringList> records;
        for (int i = 1; i <= saetze; ++i) records << QStringList{QStringLiteral("Satz %1").arg(i)};
        path = MakeDb(ordner, QStringLiteral("Lauf"), {QStringLiteral("Name")}, {{1, 0, 0}}, records);
        if (vorDemOeffnen) vorDemOeffnen(path);
        auto a = std::make_shared<ArgDict>();
        a->Set(QStringLiteral("DB"), path);
        a->Set(QStringLiteral("Caption"), QStringLiteral("Lauf"));
        c = Oeffne(a);
        liste = std::make_unique<frmList>();
        liste->SetFORMATSTRING(QStringLiteral("Name"));
        liste->Load();
        for (long nr : zeilen) liste->EintragHinzufuegen({QStringLiteral("Satz %1").arg(nr)}, QStringLiteral("R%1").arg(nr));
        TLDatenbankenPruefung(*c).SetfrmSelektierte(liste.get());
        // The progress window is made by the run itself: it is found when it shows.
        qApp->installEventFilter(&filter);
        filter.bei = [this] { Beobachte(); };
    }
    struct ShowFilter : QObject {
        std::function<void()> bei;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show && bei) bei();
            return false;
        }
    } filter;
    void Beobachte() {
        frmProgress* w = TLDatenbankenPruefung(*c).Fortschritt();
        if (!w || w == fenster) return;
        fenster = w;
        QObject::connect(w->Progress, &QProgressBar::valueChanged, &watcher, [this](int v) {
            prozente << v;
            if (beiProzent) beiProzent(v);
        });
    }
    QList<long> Geloescht() const {
        clsTLDBPtr db = DatenbankenTest::Open(path);
        QList<long> out;
        for (long i = 1; i <= db->Anzahl(); ++i)
            if (db->Record(i)->Geloescht()) out << i;
        return out;
    }
    ~Lauf() {
        qApp->removeEventFilter(&filter);
        // The list is the test's own: the controller is not to close it with its window.
        if (c) TLDatenbankenPruefung(*c).SetfrmSelektierte(nullptr);
        Schliesse(c);
    }
};

QList<long> Bereich(long von, long bis) {
    QList<long> out;
    for (long i = von; von <= bis ? i <= bis : i >= bis; von <= bis ? ++i : --i) out << i;
    return out;
}

TEST(TLDatenbankenFortschritt, DeletionFlagOfThreeListedRecords) {
    Lauf l(5, {4, 2, 5});
    ASSERT_TRUE(l.c);
    // The window closes itself after the run: it no longer exists when the call returns.
    EXPECT_FALSE(TLDatenbankenPruefung(*l.c).FortschrittInit(FortschrittsLauf::ftLoeschen));
    ASSERT_TRUE(l.fenster);
    EXPECT_EQ(l.prozente, (QList<int>{33, 66, 100}));
    EXPECT_EQ(l.Geloescht(), (QList<long>{2, 4, 5}));
    EXPECT_FALSE(TLDatenbankenPruefung(*l.c).Fortschritt());
    EXPECT_EQ(TLDatenbankenPruefung(*l.c).FortschrittTyp(), 0);
}

// Records numbered with gaps up to the highest number a record can carry (a file written by
// another tool), all flagged: the reactivation visits the records that exist, in the order of
// their numbers, shows 33, 66 and 100 percent, and ends at once (a loop up to the highest number
// would run for hours).
TEST(TLDatenbankenFortschritt, ReactivationOfRecordsNumberedWithGapsVisitsTheRecordsThatExist) {
    Lauf l(3, {}, TestEnv::Folder(QStringLiteral("luecke")), [](const QString& p) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(p + QStringLiteral(".DBD/Daten.sqlite")).constData(), &h), SQLITE_OK);
        // Renumbered by another tool (which knows the sort order of the keys).
        ASSERT_TRUE(GermanCollation::Register(h));
        ASSERT_EQ(sqlite3_exec(h, "UPDATE records SET nr = 2147483647, geloescht = 1 WHERE nr = 3; "
                                  "UPDATE records SET nr = 70000, geloescht = 1 WHERE nr = 2; UPDATE records SET geloescht = 1",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    });
    ASSERT_TRUE(l.c);
    TLDatenbankenPruefung(*l.c).FortschrittInit(FortschrittsLauf::ftReaktivieren);
    EXPECT_EQ(l.prozente, (QList<int>{33, 66, 100}));
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(l.path + QStringLiteral(".DBD/Daten.sqlite")).constData(), &h, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT group_concat(nr || ':' || geloescht, ',') FROM (SELECT nr, geloescht FROM records ORDER BY nr)", -1,
                                 &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "1:0,70000:0,2147483647:0");
    sqlite3_finalize(st);
    sqlite3_close(h);
}

// The deletion flag of many listed records, hundreds of them to a percent: the window stays
// alive through the whole run, and every record is flagged.
TEST(TLDatenbankenFortschritt, AFlagRunOverManyListedRecordsLeavesTheWindowAlive) {
    constexpr int kSaetze = 25000;
    Lauf l(1, Bereich(1, kSaetze), TestEnv::Folder(QStringLiteral("viele")), [](const QString& p) {
        // Copies of the first record under the numbers after it, as another tool writes them.
        ASSERT_NO_FATAL_FAILURE(TestDaten::KopienVonSatzEins(p, kSaetze));
    });
    ASSERT_TRUE(l.c);
    const TaktProbe::Messung m = TaktProbe::Messen([&] { TLDatenbankenPruefung(*l.c).FortschrittInit(FortschrittsLauf::ftLoeschen); });
    EXPECT_LE(m.luecke, 200) << "the run, of " << m.dauer << " ms";
    EXPECT_EQ(ReadBackStorage(Engine::Sqlite, l.path, QStringLiteral("SELECT count(*) FROM records NOT INDEXED WHERE geloescht = 1")),
              QString::number(kSaetze));
}

TEST(TLDatenbankenFortschritt, AStopAtRow41Of100KeepsTheWindowAndStartFlagsAgainFromRow1) {
    // The list shows records 100 down to 1: its display order decides.
    Lauf l(100, Bereich(100, 1));
    ASSERT_TRUE(l.c);
    l.beiProzent = [&](int v) {
        if (v == 41 && l.fenster) l.fenster->cmdStartStop->click();
    };
    TestEnv::Dialogs().Push(MB::IdOK);
    TLDatenbankenPruefung(*l.c).FortschrittInit(FortschrittsLauf::ftLoeschen);
    EXPECT_EQ(l.Geloescht(), Bereich(60, 100));
    // The stop tells how many records it flagged.
    ASSERT_FALSE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text,
              QStringLiteral("Der Lauf wurde angehalten. Die Löschkennung wurde bei 41 Datensätzen gesetzt."));
    ASSERT_TRUE(l.fenster);
    EXPECT_EQ(TLDatenbankenPruefung(*l.c).Fortschritt(), l.fenster.data());
    EXPECT_EQ(TLDatenbankenPruefung(*l.c).FortschrittTyp(), FortschrittsLauf::ftLoeschen);
    EXPECT_EQ(l.fenster->windowTitle(), QStringLiteral("Löschen"));
    EXPECT_FALSE(l.fenster->ShowText());
    EXPECT_FALSE(l.fenster->ShowHinweis());
    // The shell's command to close windows leaves it open.
    EXPECT_TRUE(l.fenster->Schliessen());
    EXPECT_EQ(TLDatenbankenPruefung(*l.c).Fortschritt(), l.fenster.data());

    // Start again: all 100 from the first row, then the window closes.
    {
        clsTLDBPtr db = DatenbankenTest::Open(l.path);
        for (long i = 1; i <= 100; ++i) db->Reaktivieren(i);
    }
    l.beiProzent = nullptr;
    l.prozente.clear();
    l.fenster->cmdStartStop->click();
    EXPECT_EQ(l.Geloescht(), Bereich(1, 100));
    EXPECT_EQ(l.prozente.first(), 1);
    EXPECT_EQ(l.prozente.size(), 100);
    EXPECT_FALSE(TLDatenbankenPruefung(*l.c).Fortschritt());
    EXPECT_EQ(TLDatenbankenPruefung(*l.c).FortschrittTyp(), 0);
}

TEST(TLDatenbankenFortschritt, AStoppedWindowClosesWithItsCloseButton) {
    Lauf l(10, Bereich(1, 10));
    ASSERT_TRUE(l.c);
    l.beiProzent = [&](int v) {
        if (v == 50 && l.fenster) l.fenster->cmdStartStop->click();
    };
    TestEnv::Dialogs().Push(MB::IdOK);
    TLDatenbankenPruefung(*l.c).FortschrittInit(FortschrittsLauf::ftLoeschen);
    EXPECT_EQ(l.Geloescht(), Bereich(1, 5));
    ASSERT_TRUE(l.fenster);
    l.fenster->cmdClose->click();
    EXPECT_FALSE(TLDatenbankenPruefung(*l.c).Fortschritt());
    EXPECT_EQ(TLDatenbankenPruefung(*l.c).FortschrittTyp(), 0);
}

TEST(TLDatenbankenFortschritt, NothingToDoClosesTheWindowAtOnce) {
    {
        // An empty list.
        Lauf l(3, {});
        ASSERT_TRUE(l.c);
        TLDatenbankenPruefung(*l.c).FortschrittInit(FortschrittsLauf::ftLoeschen);
        EXPECT_FALSE(TLDatenbankenPruefung(*l.c).Fortschritt());
        EXPECT_TRUE(l.Geloescht().isEmpty());
        // No list.
        TLDatenbankenPruefung(*l.c).SetfrmSelektierte(nullptr);
        TLDatenbankenPruefung(*l.c).FortschrittInit(FortschrittsLauf::ftLoeschen);
        EXPECT_FALSE(TLDatenbankenPruefung(*l.c).Fortschritt());
    }
    // Reactivating a database without records.
    const QString path = MakeDb(TestEnv::Folder(QStringLiteral("leer")), QStringLiteral("Leer"), {QStringLiteral("Name")});
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("DB"), path);
    QPointer<TLDatenbanken> c = Oeffne(a);
    ASSERT_TRUE(c);
    c->frmGrid_Command(10);
    EXPECT_FALSE(TLDatenbankenPruefung(*c).Fortschritt());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    Schliesse(c);
}

TEST(TLDatenbankenFortschritt, AFailureGoesToTheErrorReporterAndLeavingKeepsTheWindow) {
    const QString path = MakeDb(TestEnv::Folder(QStringLiteral("nurlesen")), QStringLiteral("Fest"), {QStringLiteral("Name")}, {{1, 0, 0}},
                                {{QStringLiteral("a")}, {QStringLiteral("b")}});
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("DB"), QVariant::fromValue(DatenbankenTest::Open(path, true)));
    QPointer<TLDatenbanken> c = Oeffne(a);
    ASSERT_TRUE(c);
    // The read-only database refuses the run's transaction; the user leaves the procedure.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        w.findChild<QPushButton*>(QStringLiteral("cmdContinue2"))->click();
    });
    c->frmGrid_Command(10);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Fehlerwacht"));
    QPointer<frmProgress> w = TLDatenbankenPruefung(*c).Fortschritt();
    ASSERT_TRUE(w);
    // The dispatcher takes commands again.
    QList<long> sonder;
    QObject::connect(c.data(), &TLDatenbanken::SpecialButtonClick, [&](long id, const ArgDictPtr&) { sonder << id; });
    c->frmGrid_Command(42);
    EXPECT_EQ(sonder, (QList<long>{42}));
    // The user stops and closes the window.
    w->cmdStartStop->click();
    w->cmdClose->click();
    EXPECT_FALSE(TLDatenbankenPruefung(*c).Fortschritt());
    Schliesse(c);
}

TEST(TLDatenbankenFortschritt, AnotherProgramWritingIsReportedAndARetryAfterItEndsFlagsEveryRecordOnce) {
    // The flag run of three listed records, and the reactivation of them all.
    for (const long typ : {FortschrittsLauf::ftLoeschen, FortschrittsLauf::ftReaktivieren}) {
        SCOPED_TRACE(typ);
        Lauf l(5, {4, 2, 5});
        ASSERT_TRUE(l.c);
        if (typ == FortschrittsLauf::ftReaktivieren) {
            clsTLDBPtr db = DatenbankenTest::Open(l.path);
            for (long i : {1, 3}) db->Loeschen(i);
        }
        FremderSchreiber::KurzeWartezeit kurz;
        auto fremd = std::make_unique<FremderSchreiber>(l.path + QStringLiteral(".DBD"));
        ASSERT_TRUE(fremd->Haelt());
        QString gemeldet;
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
            gemeldet = static_cast<FehlerwachtDialog&>(w).lblError[0]->text();
            fremd->Freigeben();
            Fehlerwacht::Instance().cmdContinue_Click(ecRetry);
        });
        TLDatenbankenPruefung(*l.c).FortschrittInit(typ);
        EXPECT_TRUE(gemeldet.startsWith(QStringLiteral("3260 (Die Datenbank \"Lauf\" wird gerade von einem anderen Programm geändert.")))
            << gemeldet.toStdString();
        EXPECT_EQ(l.Geloescht(), typ == FortschrittsLauf::ftLoeschen ? (QList<long>{2, 4, 5}) : QList<long>{});
        EXPECT_FALSE(TLDatenbankenPruefung(*l.c).Fortschritt());
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        TestEnv::Dialogs().Clear();
    }
}

TEST(TLDatenbankenFortschritt, ACommitTheFullDiskRefusesGoesToTheErrorReporterAndTheRunSaysWhatWasNotStored) {
    // The flag run of three listed records and the reactivation of five; the user leaves the
    // error, or frees room and repeats the command.
    for (const long typ : {FortschrittsLauf::ftLoeschen, FortschrittsLauf::ftReaktivieren}) {
        for (const bool wiederholen : {false, true}) {
            SCOPED_TRACE(testing::Message() << typ << (wiederholen ? " retry" : " leave"));
            KleinerDatentraeger platte(QStringLiteral("platte"), 1024);
            if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
            Lauf l(5, {4, 2, 5}, platte.Ordner(), [&](const QString& p) {
                if (typ != FortschrittsLauf::ftReaktivieren) return;
                clsTLDBPtr db = DatenbankenTest::Open(p);
                for (long i : {1, 3}) db->Loeschen(i);
            });
            ASSERT_TRUE(l.c);
            const QList<long> vorher = l.Geloescht();
            platte.Fuellen();
            QString gemeldet;
            TestEnv::Dialogs().Clear();
            TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
                gemeldet = static_cast<FehlerwachtDialog&>(w).lblError[0]->text();
                if (wiederholen) {
                    platte.Freimachen();
                    Fehlerwacht::Instance().cmdContinue_Click(ecRetry);
                } else {
                    w.findChild<QPushButton*>(QStringLiteral("cmdContinue2"))->click();
                }
            });
            if (!wiederholen) TestEnv::Dialogs() << MB::IdOK;
            TLDatenbankenPruefung(*l.c).FortschrittInit(typ);
            EXPECT_TRUE(gemeldet.contains(QStringLiteral("full"))) << gemeldet.toStdString();
            const auto& shown = TestEnv::Dialogs().ShownDialogs();
            ASSERT_EQ(shown.size(), wiederholen ? 1u : 2u);
            EXPECT_EQ(shown[0].kind, QStringLiteral("Fehlerwacht"));
            platte.Freimachen();
            if (wiederholen) {
                EXPECT_EQ(l.Geloescht(), typ == FortschrittsLauf::ftLoeschen ? (QList<long>{2, 4, 5}) : QList<long>{});
                EXPECT_FALSE(TLDatenbankenPruefung(*l.c).Fortschritt());
            } else {
                EXPECT_EQ(shown[1].kind, QStringLiteral("MsgBox"));
                EXPECT_EQ(shown[1].title, typ == FortschrittsLauf::ftLoeschen ? QStringLiteral("Löschen") : QStringLiteral("Reaktivieren"));
                EXPECT_EQ(shown[1].text, typ == FortschrittsLauf::ftLoeschen
                                             ? QStringLiteral("Die Löschkennung von 3 Datensätzen wurde nicht gespeichert. "
                                                              "Die Datensätze sind unverändert geblieben.")
                                             : QStringLiteral("Die Reaktivierung von 2 Datensätzen wurde nicht gespeichert. "
                                                              "Die Datensätze sind unverändert geblieben."));
                // Nothing changed in the file, and the window stays open as after a stop.
                EXPECT_EQ(l.Geloescht(), vorher);
                QPointer<frmProgress> w = TLDatenbankenPruefung(*l.c).Fortschritt();
                ASSERT_TRUE(w);
                w->cmdStartStop->click();
                w->cmdClose->click();
            }
            TestEnv::Dialogs().Clear();
        }
    }
}

}  // namespace

namespace {

TEST(TLDatenbankenFortschritt, ATransactionTheFullDiskEndsPartWaySaysWhatWasNotStored) {
    // Runs over several thousand records on a disk with little room left: SQLite writes the
    // run's changes into the journal before the commit, the disk fills, and SQLite ends the
    // transaction itself. The user leaves the error.
    constexpr int kSaetze = 4000;
    for (const long typ : {FortschrittsLauf::ftLoeschen, FortschrittsLauf::ftReaktivieren}) {
        SCOPED_TRACE(typ);
        KleinerDatentraeger platte(QStringLiteral("platte-teil"), 8192);
        if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
        Lauf l(kSaetze, typ == FortschrittsLauf::ftLoeschen ? Bereich(1, kSaetze) : QList<long>{}, platte.Ordner(),
               [&](const QString& p) {
                   if (typ != FortschrittsLauf::ftReaktivieren) return;
                   clsTLDBPtr db = DatenbankenTest::Open(p);
                   db->BeginTrans();
                   for (long i = 1; i <= kSaetze; ++i) db->Loeschen(i);
                   db->CommitTrans();
               });
        ASSERT_TRUE(l.c);
        const QList<long> vorher = l.Geloescht();
        {
            // A small page cache: the run's pages go into the journal long before its commit,
            // as they do with the normal cache on a large database.
            clsTLDBPtr db = DatenbankenTest::Open(l.path);
            ASSERT_EQ(sqlite3_exec(SqliteStorage::Handle(db->Storage()), "PRAGMA cache_size=8", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        platte.FuellenBisAuf(64 * 1024);
        QString gemeldet;
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
            gemeldet = static_cast<FehlerwachtDialog&>(w).lblError[0]->text();
            w.findChild<QPushButton*>(QStringLiteral("cmdContinue2"))->click();
        });
        TestEnv::Dialogs() << MB::IdOK;
        TLDatenbankenPruefung(*l.c).FortschrittInit(typ);
        EXPECT_TRUE(gemeldet.contains(QStringLiteral("full"))) << gemeldet.toStdString();
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].kind, QStringLiteral("Fehlerwacht"));
        EXPECT_EQ(shown[1].kind, QStringLiteral("MsgBox"));
        // The slices committed before the disk filled keep their changes; the message counts
        // them beside the ones lost with the slice the full disk ended.
        const QString gespeichertSatz = QStringLiteral("(?: Gespeichert wurde die Änderung bei (\\d+) Datens(?:atz|ätzen)\\.)?$");
        const QRegularExpression text(typ == FortschrittsLauf::ftLoeschen
                                          ? QStringLiteral("^Die Löschkennung von (\\d+) Datensätzen wurde nicht gespeichert\\. "
                                                           "Die Datensätze sind unverändert geblieben\\.") + gespeichertSatz
                                          : QStringLiteral("^Die Reaktivierung von (\\d+) Datensätzen wurde nicht gespeichert\\. "
                                                           "Die Datensätze sind unverändert geblieben\\.") + gespeichertSatz);
        const auto m = text.match(shown[1].text);
        ASSERT_TRUE(m.hasMatch()) << shown[1].text.toStdString();
        EXPECT_GT(m.captured(1).toLong(), 0);
        platte.Freimachen();
        // The file holds exactly the changes the message counts as stored, and the window stays
        // open as after a stop.
        const QList<long> nachher = l.Geloescht();
        const long geaendert = typ == FortschrittsLauf::ftLoeschen ? long(nachher.size() - vorher.size()) : long(vorher.size() - nachher.size());
        EXPECT_EQ(geaendert, m.captured(2).toLong()) << shown[1].text.toStdString();
        QPointer<frmProgress> w = TLDatenbankenPruefung(*l.c).Fortschritt();
        ASSERT_TRUE(w);
        w->cmdStartStop->click();
        w->cmdClose->click();
        TestEnv::Dialogs().Clear();
        // A window that read during the run on the full disk (the grid following the changes)
        // may report its own failed read once the run has ended: the same full disk.
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
            auto& f = static_cast<FehlerwachtDialog&>(w);
            EXPECT_TRUE(f.lblError[0]->text().contains(QStringLiteral("voll"))) << f.lblError[0]->text().toStdString();
            w.findChild<QPushButton*>(QStringLiteral("cmdContinue2"))->click();
        });
    }
}

}  // namespace
