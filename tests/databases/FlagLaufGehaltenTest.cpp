// The flag runs of a database window with another program at work on the same database, on both
// engines: a record the other program holds is skipped and told, the others are flagged; and no
// other window's save gets into a run's open slice through the run's pulse, while the progress
// window's own stop does. Read back with the engine's own client.
#include "DatenbankenTestSupport.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

#include "masks/IOM.h"
#include "masks/frmIOM.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRegularExpression>
#include <QThread>

#include <memory>

namespace {

using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;

constexpr long kSaetze = 30;
constexpr long kGehalten = 15;

class FlagLaufGehalten : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Pg) {
            m_server = std::make_unique<PgServer>();
            ASSERT_TRUE(m_server->Ready());
        }
        SetTestEngine(GetParam(), m_server.get());
    }
    void TearDown() override {
        if (m_c) TLDatenbankenPruefung(*m_c).SetfrmSelektierte(nullptr);
        Schliesse(m_c);
        m_liste.reset();
        qApp->removeEventFilter(&m_filter);
        DbStorage::AlleSchliessen();
    }

    // A database of kSaetze records ("Satz i" in field 1, "alt" in field 2), its window, and a
    // selected-records list of all of them in record order.
    void Oeffnen(const QString& name) {
        QList<QStringList> saetze;
        for (long i = 1; i <= kSaetze; ++i) saetze << QStringList{QStringLiteral("Satz %1").arg(i), QStringLiteral("alt")};
        m_pfad = TestDb::MakeDb(TestEnv::Folder(name), name, {QStringLiteral("Name"), QStringLiteral("Ort")}, {{1, 0, 0}}, saetze);
        m_c = Oeffne(DatenbankenTest::KundenArgs(m_pfad, name));
        ASSERT_TRUE(m_c);
        m_liste = std::make_unique<frmList>();
        m_liste->SetFORMATSTRING(QStringLiteral("Name|Ort|Satznummer"));
        m_liste->Load();
        for (long nr = 1; nr <= kSaetze; ++nr)
            m_liste->EintragHinzufuegen({QStringLiteral("Satz %1").arg(nr), QStringLiteral("alt"), QString::number(nr)}, QStringLiteral("R%1").arg(nr));
        TLDatenbankenPruefung(*m_c).SetfrmSelektierte(m_liste.get());
        // The progress window is made by the run: its percentages are followed once it shows.
        m_filter.bei = [this] {
            frmProgress* w = TLDatenbankenPruefung(*m_c).Fortschritt();
            if (!w || w == m_fenster) return;
            m_fenster = w;
            QObject::connect(w->Progress, &QProgressBar::valueChanged, &m_watcher, [this](int v) {
                if (m_beiProzent) m_beiProzent(v);
            });
        };
        qApp->installEventFilter(&m_filter);
    }
    QString Lesen(const QString& sql) const { return ReadBackStorage(GetParam(), m_pfad, sql, m_server.get()); }
    QString Gezeigt() const {
        QStringList out;
        for (const auto& d : TestEnv::Dialogs().ShownDialogs()) out << d.text;
        return out.join(QLatin1Char('\n'));
    }

    struct ShowFilter : QObject {
        std::function<void()> bei;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show && bei) bei();
            return false;
        }
    } m_filter;
    std::unique_ptr<PgServer> m_server;
    QString m_pfad;
    QPointer<TLDatenbanken> m_c;
    std::unique_ptr<frmList> m_liste;
    QPointer<frmProgress> m_fenster;
    QObject m_watcher;
    std::function<void(int)> m_beiProzent;
};

// The focus arriving at w (the offscreen windows are not activated by a click).
void Fokus(QWidget* w) {
    QFocusEvent fokus(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(w, &fokus);
}

// A click of the left button as the window system delivers it: queued, taken by the next pass of
// the events (or held back and dropped while a run holds the user's input).
void KlickInDieWarteschlange(QWidget* w) {
    // The press gives the button the focus, as a user's does in an active window.
    Fokus(w);
    const QPointF mitte = QPointF(w->rect().center());
    const QPointF global = QPointF(w->mapToGlobal(w->rect().center()));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, mitte, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, mitte, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The record reported now takes the run's clock whole, as on a slow disk: the pulse lets the
// events through at the run's next step, whatever the machine's speed.
void LangsamerSatz() { QThread::msleep(static_cast<unsigned long>(RunPulse::kTaktMs + 10)); }

// Each road that flags many records: the selected list's "Löschen", the grid's "Alle Datensätze
// löschen" and "Alle Datensätze reaktivieren" (the grid window's menu commands), the grid's
// command "Reaktivieren." Record 15 is held by another program throughout: the other 29 are
// flagged, it is not, and the run says how many it changed and that one was held.
TEST_P(FlagLaufGehalten, ARecordAnotherProgramHoldsIsSkippedAndToldOnEveryRoad) {
    enum class Weg { ListeLoeschen, GridLoeschen, GridReaktivieren, Reaktivieren };
    struct Fall {
        Weg weg;
        const char* name;
        bool vorherGeloescht;
        const char* meldung;
    };
    const Fall faelle[] = {
        {Weg::ListeLoeschen, "ListeLoeschen", false,
         "Die Löschkennung wurde bei 29 Datensätzen gesetzt. 1 Datensatz wird gerade bearbeitet und wurde nicht geändert."},
        {Weg::GridLoeschen, "GridLoeschen", false,
         "Die Löschkennung wurde bei 29 Datensätzen gesetzt. 1 Datensatz wird gerade bearbeitet und wurde nicht geändert."},
        {Weg::GridReaktivieren, "GridReaktivieren", true,
         "Die Löschkennung wurde bei 29 Datensätzen entfernt. 1 Datensatz wird gerade bearbeitet und wurde nicht geändert."},
        {Weg::Reaktivieren, "Reaktivieren", true,
         "Die Löschkennung wurde bei 29 Datensätzen entfernt. 1 Datensatz wird gerade bearbeitet und wurde nicht geändert."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TearDown();
        TestEnv::Dialogs().Clear();
        Oeffnen(QStringLiteral("Gehalten%1").arg(QLatin1String(f.name)));
        ASSERT_TRUE(m_c);
        if (f.vorherGeloescht) Lesen(QStringLiteral("UPDATE records SET geloescht = 1"));
        {
            DatenbankenTest::Kind anderer(QStringLiteral("sperre"), m_pfad, kGehalten);
            ASSERT_TRUE(anderer.Zeile(QStringLiteral("BEREIT")));
            switch (f.weg) {
            case Weg::ListeLoeschen:
                TestEnv::Dialogs() << MB::IdOK;
                TLDatenbankenPruefung(*m_c).FortschrittInit(FortschrittsLauf::ftLoeschen);
                break;
            case Weg::Reaktivieren:
                TestEnv::Dialogs() << MB::IdOK;
                m_c->frmGrid_Command(10);
                break;
            case Weg::GridLoeschen:
            case Weg::GridReaktivieren: {
                // The question, then the closing words.
                TestEnv::Dialogs() << MB::IdYes << MB::IdOK;
                long id = f.weg == Weg::GridLoeschen ? 102 : 103;
                ArgDictPtr args = std::make_shared<ArgDict>();
                m_c->frmGridWindow()->MenuVerteiler(id, args);
                break;
            }
            }
            EXPECT_TRUE(Gezeigt().endsWith(QString::fromUtf8(f.meldung))) << Gezeigt().toStdString();
        }
        const QString wert = f.vorherGeloescht ? QStringLiteral("0") : QStringLiteral("1");
        EXPECT_EQ(Lesen(QStringLiteral("SELECT count(*), count(*) FILTER (WHERE nr = %2) FROM records WHERE geloescht = %1")
                            .arg(wert)
                            .arg(kGehalten)),
                  QStringLiteral("29|0"));
        // The run keeps no lock of its own: the held record, and one it flagged, are free for
        // another program once the holder has gone.
        EXPECT_TRUE(DatenbankenTest::AndererProzessSperrt(m_pfad, kGehalten));
        EXPECT_TRUE(DatenbankenTest::AndererProzessSperrt(m_pfad, kGehalten + 1));
    }
}

// A record mask's OK clicked while the selected list's "Löschen" holds its slice open: the click
// waits outside the run (the record is not told saved inside the slice, where only the slice's
// commit would store it), while a click on the progress window's stop gets in and stops the run.
// Whenever the mask has gone (told saved), another program reads its text.
TEST_P(FlagLaufGehalten, AMaskSavedDuringAnOpenSliceIsStoredWhenItIsToldSavedAndTheStopStillGetsIn) {
    Oeffnen(QStringLiteral("Offen"));
    ASSERT_TRUE(m_c);
    // A record behind the place where the run is stopped: the run does not touch it.
    TLDatenbankenPruefung(*m_c).Listendatensatzbearbeiten(25);
    const std::shared_ptr<IOM> maske = TLDatenbankenPruefung(*m_c).frmDaten();
    ASSERT_TRUE(maske);
    QPointer<frmIOM> fenster = maske->Window();
    ASSERT_TRUE(fenster);
    maske->SetText(2, QStringLiteral("neu"));
    QApplication::processEvents();
    const auto gesagtUndGespeichert = [&] {
        // Told saved: the mask has gone. Then the other program must read the text.
        const bool gesagt = !TLDatenbankenPruefung(*m_c).frmDaten();
        return !gesagt || Lesen(QStringLiteral("SELECT f2 FROM records WHERE nr = 25")) == QLatin1String("neu");
    };
    bool offenBeimLesen = false;
    bool geklickt = false;
    bool gestoppt = false;
    std::vector<bool> invariante;
    m_beiProzent = [&](int v) {
        if (v >= 20 && !geklickt && fenster) {
            geklickt = true;
            KlickInDieWarteschlange(fenster->cmdButton(0));
            LangsamerSatz();
        } else if (v >= 40 && geklickt && !gestoppt && m_fenster) {
            // The slice is still open (30 records in well under a second): what the run marked
            // is not stored yet.
            offenBeimLesen = Lesen(QStringLiteral("SELECT count(*) FROM records WHERE geloescht = 1")) == QLatin1String("0");
            invariante.push_back(gesagtUndGespeichert());
            gestoppt = true;
            KlickInDieWarteschlange(m_fenster->cmdStartStop);
            LangsamerSatz();
        }
    };
    TestEnv::Dialogs() << MB::IdOK;
    TLDatenbankenPruefung(*m_c).FortschrittInit(FortschrittsLauf::ftLoeschen);
    m_beiProzent = nullptr;
    EXPECT_TRUE(geklickt);
    EXPECT_TRUE(offenBeimLesen);
    EXPECT_EQ(invariante, std::vector<bool>{true});
    EXPECT_TRUE(gesagtUndGespeichert());
    // The stop got in: the run said how many it flagged, and the file holds exactly those.
    const QString gezeigt = Gezeigt();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Der Lauf wurde angehalten\\. Die Löschkennung wurde bei (\\d+) Datensätzen gesetzt\\.")).match(gezeigt);
    ASSERT_TRUE(m.hasMatch()) << gezeigt.toStdString();
    EXPECT_LT(m.captured(1).toLong(), kSaetze);
    EXPECT_EQ(Lesen(QStringLiteral("SELECT count(*) FROM records WHERE geloescht = 1")), m.captured(1));
    // The mask kept its entry and saves it now, outside any run.
    ASSERT_TRUE(TLDatenbankenPruefung(*m_c).frmDaten() && fenster);
    EXPECT_EQ(Lesen(QStringLiteral("SELECT f2 FROM records WHERE nr = 25")), QStringLiteral("alt"));
    Fokus(fenster->cmdButton(0));
    fenster->cmdButton(0)->click();
    QApplication::processEvents();
    EXPECT_FALSE(TLDatenbankenPruefung(*m_c).frmDaten()) << Gezeigt().toStdString();
    EXPECT_EQ(Lesen(QStringLiteral("SELECT f2 FROM records WHERE nr = 25")), QStringLiteral("neu"));
    if (m_fenster) m_fenster->cmdClose->click();
}

INSTANTIATE_TEST_SUITE_P(Engines, FlagLaufGehalten, testing::Values(Engine::Sqlite, Engine::Pg),
                         [](const testing::TestParamInfo<Engine>& info) { return EngineName(info.param); });

}  // namespace
