// Runs of a database window and the windows around them: a purge is refused while a selection
// runs on the database, the grid window closed during a selection closes once the run has
// returned, and the selected-records list and its wizards close with the grid window, the
// wizards with the list.
#include "DatenbankenTestSupport.h"

#include "masks/frmIOM.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"

#include <QProgressBar>
#include <QThread>
#include <QTimer>

namespace {

using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;

// 180 records "Satz 1" ... in group "a" (or the group gruppe gives) with an amount; records 1 to
// 8 flagged deleted unless told otherwise.
QString Hundertachtzig(const QString& ordner = QStringLiteral("lauf"),
                       const std::function<QString(int)>& gruppe = [](int) { return QStringLiteral("a"); },
                       long geloescht = 8) {
    TldDefinition def;
    const struct {
        const char* caption;
        long typ, flags, laenge;
    } felder[] = {{"Name", 1, 0, 30}, {"Gruppe", 1, 0, 10}, {"Betrag", 5, 2, 12}};
    long zeile = 0;
    for (const auto& f : felder) {
        TldField t;
        t.Zeile = ++zeile;
        t.Spalte = 2;
        t.Laenge = f.laenge;
        t.Typ = f.typ;
        t.Flags = f.flags;
        ControlTld::SplitItems(QString::fromUtf8(f.caption), t);
        def.Felder << t;
    }
    TldIndex ix;
    ix.Felder = {1, 0, 0};
    def.Indexe << ix;
    QList<QStringList> saetze;
    for (int i = 1; i <= 180; ++i) saetze << QStringList{QStringLiteral("Satz %1").arg(i), gruppe(i), QStringLiteral("1,00")};
    const QString path = TestDb::MakeDb(TestEnv::Folder(ordner), QStringLiteral("Lauf"), def, saetze);
    clsTLDBPtr db = DatenbankenTest::Open(path);
    for (long i = 1; i <= geloescht; ++i) db->Loeschen(i);
    return path;
}

// Runs start, which starts a run in the progress window; bei runs once, queued from the run's
// first progress report at or above half, so that it arrives while the run lets the event loop
// turn, as a user's click does. That report's record takes the run's clock whole, as on a slow
// disk: the run's next step lets the events through, however quick the rest of it is.
void WaehrendLauf(TLDatenbanken& c, const std::function<void()>& start, std::function<void()> bei) {
    QObject kontext;
    bool gesendet = false;
    struct Show : QObject {
        std::function<void()> f;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show) f();
            return false;
        }
    } show;
    // The progress window is made by the run: it is found when it shows.
    QPointer<TLDatenbanken> controller(&c);
    show.f = [controller, &kontext, &gesendet, bei] {
        frmProgress* w = controller ? TLDatenbankenPruefung(*controller).Fortschritt() : nullptr;
        if (!w || w->property("beobachtet").toBool()) return;
        w->setProperty("beobachtet", true);
        QObject::connect(w->Progress, &QProgressBar::valueChanged, &kontext, [&gesendet, bei, &kontext](int v) {
            if (v < 50 || gesendet) return;
            gesendet = true;
            QTimer::singleShot(0, &kontext, bei);
            QThread::msleep(static_cast<unsigned long>(RunPulse::kTaktMs + 10));
        });
    };
    qApp->installEventFilter(&show);
    start();
    qApp->removeEventFilter(&show);
    EXPECT_TRUE(gesendet) << "the run never reached half";
}

// The selection of group "a" (or gruppe) from the grid window's command, with bei as above.
void Selektiere(TLDatenbanken& c, std::function<void()> bei, const QString& gruppe = QStringLiteral("a")) {
    c.frmGrid_Command(9);
    const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(c).frmSel();
    ASSERT_TRUE(sel);
    sel->SetText(2, QStringLiteral("=") + gruppe);
    WaehrendLauf(c, [sel] {
        QPushButton* start = sel->Window()->cmdButton(0);
        start->setFocus();
        start->click();
    }, std::move(bei));
}

// The record numbers of the list's rows (from the keys) and whether each row shows its record.
void PruefeListe(frmList* l, const QString& path, long erwartet) {
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), erwartet);
    clsTLDBPtr db = DatenbankenTest::Open(path);
    for (long r = 1; r <= l->GridRows(); ++r) {
        const long nr = l->RowKey(r).mid(1).toLong();
        const clsTLRecordPtr rec = db->Record(nr);
        ASSERT_TRUE(rec) << nr;
        EXPECT_EQ(l->CellText(r, 1), rec->Feld(1)) << "row " << r << " names record " << nr;
    }
}

void Zurueck() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

TEST(TLDatenbankenLaufFenster, APurgeWhileASelectionRunsIsRefused) {
    const QString path = Hundertachtzig();
    QPointer<TLDatenbanken> c = Oeffne(DatenbankenTest::Args(path, QStringLiteral("Lauf")));
    ASSERT_TRUE(c);
    // Should the question come, it is answered "Ja".
    TestEnv::Dialogs() << MB::IdYes;
    Selektiere(*c, [c] {
        if (c) c->frmGrid_Command(6);
    });
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().title, QStringLiteral("Fehler"));
    EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("Die Reorganisation konnte nicht durchgeführt werden.")));
    // Nothing was purged: 180 records, the list shows the 172 unflagged ones under their numbers.
    EXPECT_EQ(DatenbankenTest::Open(path)->Anzahl(), 180);
    PruefeListe(TLDatenbankenPruefung(*c).frmSelektierte(), path, 172);
    TestEnv::Dialogs().Clear();
    Schliesse(c);
}

// The grid window closed during a run: the run goes to its end, the window closes after it.
TEST(TLDatenbankenLaufFenster, TheGridWindowClosedDuringARunClosesAfterTheRun) {
    enum Art { Selektion, Loeschkennung, Reaktivierung };
    for (const Art art : {Selektion, Loeschkennung, Reaktivierung}) {
        SCOPED_TRACE(int(art));
        const QString path = Hundertachtzig(QStringLiteral("lauf%1").arg(int(art)));
        // The reactivation meets flagged records at its start and at its end.
        if (art == Reaktivierung)
            for (long i = 171; i <= 180; ++i) DatenbankenTest::Open(path)->Loeschen(i);
        QPointer<TLDatenbanken> c = Oeffne(DatenbankenTest::Args(path, QStringLiteral("Lauf")));
        ASSERT_TRUE(c);
        QPointer<frmDatengridMDI> grid = c->frmGridWindow();
        // The close box of the grid window.
        const auto schliessen = [grid] {
            if (grid) grid->close();
        };
        if (art == Selektion) {
            Selektiere(*c, schliessen);
        } else if (art == Loeschkennung) {
            Selektiere(*c, [] {});
            QPointer<frmList> l = TLDatenbankenPruefung(*c).frmSelektierte();
            ASSERT_TRUE(l);
            WaehrendLauf(*c, [l] { l->cmdButtons(7)->click(); }, schliessen);
        } else {
            WaehrendLauf(*c, [c] { c->frmGrid_Command(10); }, schliessen);
        }
        // The window's close does not stop the run: it went to its end, and the window waits for
        // the event loop.
        EXPECT_TRUE(c);
        EXPECT_TRUE(grid && grid->Loaded());
        Zurueck();
        QCoreApplication::processEvents();
        Zurueck();
        EXPECT_FALSE(c) << "the controller ends with its window";
        EXPECT_TRUE(!grid || !grid->Loaded());
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* l = qobject_cast<frmList*>(w)) {
                EXPECT_FALSE(l->isVisible()) << "a selected-records list stayed open";
            }
        }
        // What the run did before it stopped is stored; the database is whole.
        clsTLDBPtr db = DatenbankenTest::Open(path);
        EXPECT_EQ(db->Anzahl(), 180);
        long geloescht = 0;
        for (long i = 1; i <= 180; ++i) geloescht += db->Record(i)->Geloescht() ? 1 : 0;
        // The flag run and the reactivation went to their end.
        if (art == Loeschkennung) {
            EXPECT_GT(geloescht, 8);
        } else if (art == Reaktivierung) {
            EXPECT_EQ(geloescht, 0);
        }
        Schliesse(c);
    }
}

TEST(TLDatenbankenLaufFenster, TheListAndItsWizardsCloseWithTheGridWindowAndTheWizardsWithTheList) {
    const QString path = Hundertachtzig();
    for (const bool mitGrid : {false, true}) {
        QPointer<TLDatenbanken> c = Oeffne(DatenbankenTest::Args(path, QStringLiteral("Lauf")));
        ASSERT_TRUE(c);
        Selektiere(*c, [] {});
        QPointer<frmList> l = TLDatenbankenPruefung(*c).frmSelektierte();
        ASSERT_TRUE(l);
        l->cmdButtons(1)->click();  // list print
        l->cmdButtons(3)->click();  // transfer
        l->cmdButtons(6)->click();  // field change
        l->cmdButtons(9)->click();  // sums
        QList<QPointer<frmTLAssistent>> assistenten{TLDatenbankenPruefung(*c).Assi(), c->UebergabeAssistent(),
                                                    TLDatenbankenPruefung(*c).AssiFeldinhaltAendern(),
                                                    TLDatenbankenPruefung(*c).AssiKumulieren()};
        for (const auto& a : assistenten) ASSERT_TRUE(a && a->isVisible());
        if (mitGrid)
            c->frmGridWindow()->cmdButton(0)->click();
        else
            l->cmdButtons(0)->click();
        Zurueck();
        for (int i = 0; i < assistenten.size(); ++i)
            EXPECT_TRUE(!assistenten[i] || !assistenten[i]->isVisible()) << "wizard " << i << (mitGrid ? " after the grid" : " after the list");
        EXPECT_TRUE(!l || !l->isVisible());
        EXPECT_EQ(bool(c), !mitGrid);
        Schliesse(c);
    }
}

TEST(TLDatenbankenLaufFenster, TheDeletionRunFlagsTheRowsListedAtItsStartWhateverSelectionComesMeanwhile) {
    // Records 1 to 90 in group "a", 91 to 180 in group "b"; none flagged.
    const QString path = Hundertachtzig(QStringLiteral("lauf"), [](int i) { return i <= 90 ? QStringLiteral("a") : QStringLiteral("b"); }, 0);
    QPointer<TLDatenbanken> c = Oeffne(DatenbankenTest::Args(path, QStringLiteral("Lauf")));
    ASSERT_TRUE(c);
    Selektiere(*c, [] {});
    QPointer<frmList> l = TLDatenbankenPruefung(*c).frmSelektierte();
    PruefeListe(l, path, 90);
    // Half-way through "Löschen" the user selects group "b" from the grid window.
    bool neueSelektion = false;
    WaehrendLauf(*c, [l] { l->cmdButtons(7)->click(); }, [c, &neueSelektion] {
        if (!c) return;
        c->frmGrid_Command(9);
        const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(*c).frmSel();
        if (!sel) return;
        sel->SetText(2, QStringLiteral("=b"));
        QPushButton* start = sel->Window()->cmdButton(0);
        start->setFocus();
        neueSelektion = start->isEnabled();
        start->click();
    });
    Zurueck();
    QCoreApplication::processEvents();
    EXPECT_TRUE(neueSelektion);
    clsTLDBPtr db = DatenbankenTest::Open(path);
    QList<long> geloescht;
    for (long i = 1; i <= 180; ++i)
        if (db->Record(i)->Geloescht()) geloescht << i;
    QList<long> gruppeA;
    for (long i = 1; i <= 90; ++i) gruppeA << i;
    EXPECT_EQ(geloescht, gruppeA);
    // The list shows what the last selection found.
    frmList* neu = TLDatenbankenPruefung(*c).frmSelektierte();
    PruefeListe(neu, path, 90);
    for (long r = 1; neu && r <= neu->GridRows(); ++r) EXPECT_GT(neu->RowKey(r).mid(1).toLong(), 90) << r;
    Schliesse(c);
}
