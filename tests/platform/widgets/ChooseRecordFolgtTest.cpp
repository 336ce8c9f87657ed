// An open record chooser follows the database: a record saved by another program or workstation,
// or by another window of this program, appears while the chooser stays open; the typed search
// text, the chosen record and the first record on the screen stay what they were; a record that
// a purge removed or moved under another number is never answered by its old place.
#include "platform/storage/DbTestSupport.h"
#include "support/FremdesSpeichern.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

#include "platform/base/TLError.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/AenderungsWache.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

using DbTest::Say;

// Another workstation purges: marks record args[1] of database args[0] deleted and purges;
// prints ENTFERNT or ABGELEHNT.
int Entfernen(const QStringList& args) {
    try {
        clsTLDBPtr db = Common().OpenDatabase(args.value(0));
        if (!db || !db->Loeschen(args.value(1).toLong())) return 2;
        Say(db->Entfernen() ? QStringLiteral("ENTFERNT") : QStringLiteral("ABGELEHNT"));
        DbStorage::AlleSchliessen();
        return 0;
    } catch (const TLError& e) {
        Say(QStringLiteral("FEHLER %1 %2").arg(e.Number).arg(e.Description));
        return 5;
    }
}
TestEnv::Child entfernen("waehler-entfernen", Entfernen);

class ChooseRecordFolgt : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Pg) {
            server = std::make_unique<PgServer>();
            ASSERT_TRUE(server->Ready());
        }
        // Each case of a test on a database of its own.
        pfad = DbTest::MakeKunden(1000, QStringLiteral("Kunden%1").arg(++m_faelle));
        db = OpenTestStorage(GetParam(), pfad, server.get());
        ASSERT_TRUE(db);
    }
    void TearDown() override {
        db.reset();
        DbStorage::AlleSchliessen();
    }

    QString Lesen(const QString& sql) const { return ReadBackStorage(GetParam(), pfad, sql, server.get()); }
    // The name in field 1 of stored record nr, as the engine's own client reads it.
    QString NameVon(long nr) const { return Lesen(QStringLiteral("SELECT f1 FROM records WHERE nr = %1").arg(nr)); }
    // How long another program's save may take to show: the server tells at once, the local
    // files are asked on the chooser's timer.
    int Frist() const { return GetParam() == Engine::Pg ? 1000 : AenderungsWache::NachfrageMs + 500; }

    static QStringList Namen(QTableWidget* list) {
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r) out << list->item(r, 0)->text();
        return out;
    }
    static QString Aktuell(QTableWidget* list) {
        const int r = list->currentRow();
        return r < 0 || !list->item(r, 0) ? QString() : list->item(r, 0)->text();
    }
    // The record in the first row on the screen.
    static QString Oben(QTableWidget* list) {
        const QModelIndex i = list->indexAt(QPoint(2, 2));
        return i.isValid() ? list->item(i.row(), 0)->text() : QString();
    }
    static void Klick(QTableWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }
    static QAbstractButton* Ok(QWidget& w) { return w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok); }

    std::unique_ptr<PgServer> server;
    int m_faelle = 0;
    QString pfad;
    clsTLDBPtr db;
};

}  // namespace

// A letter saved by another program, and one saved by another window of this program (its notice
// names the record), appear in the open chooser within the time the engine tells changes in.
TEST_P(ChooseRecordFolgt, ARecordSavedElsewhereAppearsInTheOpenChooser) {
    DbTest::Add(db, {QStringLiteral("Adler")});
    DbTest::Add(db, {QStringLiteral("Becker")});
    db->SetIndex(1);
    QStringList vorher, fremd, eigen;
    qint64 dauer = -1;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        vorher = Namen(list);
        FremdesSpeichern anderer(pfad, QStringLiteral("Brandt"));
        ASSERT_TRUE(anderer.Gespeichert()) << anderer.Meldung().toStdString();
        QElapsedTimer t;
        t.start();
        (void)QTest::qWaitFor([&] { return Namen(list).contains(QStringLiteral("Brandt")); }, 10000);
        dauer = t.elapsed();
        fremd = Namen(list);
        // Another window of this program stores a record.
        clsTLDBPtr zweites = Common().OpenDatabase(pfad);
        ASSERT_TRUE(zweites);
        DbTest::Add(zweites, {QStringLiteral("Ahrens")});
        (void)QTest::qWaitFor([&] { return Namen(list).contains(QStringLiteral("Ahrens")); }, 2000);
        eigen = Namen(list);
        qobject_cast<QDialog*>(&w)->reject();
    });
    Common().ChooseRecord(db, QStringLiteral("Brief laden"));
    EXPECT_EQ(vorher, (QStringList{QStringLiteral("Adler"), QStringLiteral("Becker")}));
    EXPECT_EQ(fremd, (QStringList{QStringLiteral("Adler"), QStringLiteral("Becker"), QStringLiteral("Brandt")}));
    EXPECT_GE(dauer, 0);
    EXPECT_LE(dauer, Frist());
    EXPECT_EQ(eigen, (QStringList{QStringLiteral("Adler"), QStringLiteral("Ahrens"), QStringLiteral("Becker"), QStringLiteral("Brandt")}));
}

// The user typed a search, scrolled and clicked a record; another program then saves a record
// that sorts before all of them. The list shows it, and the search text, the chosen record and
// the record at the top of the screen stay; OK answers the record clicked.
TEST_P(ChooseRecordFolgt, TheTypedSearchTheChosenRecordAndTheScrollPositionStay) {
    DbTest::Add(db, {QStringLiteral("Adler")});
    for (int i = 1; i <= 40; ++i) DbTest::Add(db, {QStringLiteral("Meier %1").arg(i, 2, 10, QLatin1Char('0'))});
    db->SetIndex(1);
    QString suche, aktuell, oben;
    int zeilen = 0;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        auto* suchen = w.findChild<QLineEdit*>(QStringLiteral("txtSuchen"));
        QTest::keyClicks(suchen, QStringLiteral("Mei"));
        ASSERT_EQ(list->rowCount(), 40);
        list->verticalScrollBar()->setValue(10);
        ASSERT_EQ(Oben(list), QStringLiteral("Meier 11"));
        Klick(list, 14);
        ASSERT_EQ(Aktuell(list), QStringLiteral("Meier 15"));
        FremdesSpeichern anderer(pfad, QStringLiteral("Meier 005"));
        ASSERT_TRUE(anderer.Gespeichert()) << anderer.Meldung().toStdString();
        (void)QTest::qWaitFor([&] { return list->rowCount() == 41; }, 10000);
        zeilen = list->rowCount();
        suche = suchen->text();
        aktuell = Aktuell(list);
        oben = Oben(list);
        QTest::keyClick(list, Qt::Key_Return);
    });
    clsTLRecordPtr r = Common().ChooseRecord(db, QStringLiteral("Adresse wählen"));
    EXPECT_EQ(zeilen, 41);
    EXPECT_EQ(suche, QStringLiteral("Mei"));
    EXPECT_EQ(aktuell, QStringLiteral("Meier 15"));
    EXPECT_EQ(oben, QStringLiteral("Meier 11"));
    ASSERT_TRUE(r);
    EXPECT_EQ(NameVon(r->SatzNr()), QStringLiteral("Meier 15"));
}

// Adler (1), Becker (2) and Cramer (3); the user clicks one of them, then Adler is deleted and
// purged elsewhere before the chooser has read anew: on the server by another workstation after
// this one lost its session, on the local files by another window of this program. OK never
// answers the record that now carries the old number: it tells the user, and the list shows what
// is stored with the chosen record still chosen where it is still there.
TEST_P(ChooseRecordFolgt, ARecordPurgedElsewhereIsNeverChosenByItsPosition) {
    struct Fall {
        int zeile;
        QString gewaehlt;
        bool nochDa;
    };
    for (const Fall& fall : {Fall{1, QStringLiteral("Becker"), true}, Fall{0, QStringLiteral("Adler"), false}}) {
        SCOPED_TRACE(fall.gewaehlt.toStdString());
        TearDown();
        SetUp();
        for (const char* n : {"Adler", "Becker", "Cramer"}) DbTest::Add(db, {QString::fromLatin1(n)});
        db->SetIndex(1);
        QString meldung, nachher, aktuell;
        bool blieb = false;
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
            Klick(list, fall.zeile);
            ASSERT_EQ(Aktuell(list), fall.gewaehlt);
            if (GetParam() == Engine::Pg) {
                ASSERT_EQ(server->Psql(QStringLiteral("SELECT count(pg_terminate_backend(pid)) ") + PgServer::OtherSessions()),
                          QStringLiteral("1"));
                QProcess anderer;
                anderer.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("waehler-entfernen"), {pfad, QStringLiteral("1")}));
                ASSERT_TRUE(DbTest::WaitForLine(anderer, QStringLiteral("ENTFERNT")));
                anderer.waitForFinished(20000);
                // This workstation's next statements notice the lost session and take a new one.
                for (int i = 0; i < 2; ++i) try {
                        DbRow row;
                        db->Storage().Laden(1, row);
                    } catch (const TLError&) {
                    }
            } else {
                clsTLDBPtr zweites = Common().OpenDatabase(pfad);
                ASSERT_TRUE(zweites);
                ASSERT_TRUE(zweites->Loeschen(1));
                ASSERT_TRUE(zweites->Entfernen());
            }
            ASSERT_EQ(Lesen(QStringLiteral("SELECT nr, f1 FROM records ORDER BY nr")), QStringLiteral("1|Becker\n2|Cramer"));
            TestEnv::Dialogs() << 1;
            const std::size_t gezeigt = TestEnv::Dialogs().ShownDialogs().size();
            Ok(w)->click();
            blieb = w.isVisible();
            if (TestEnv::Dialogs().ShownDialogs().size() > gezeigt) meldung = TestEnv::Dialogs().ShownDialogs().back().text;
            nachher = Namen(list).join(QLatin1Char(','));
            aktuell = Aktuell(list);
            if (!fall.nochDa) {
                // Chosen again, the record removed is told again and nothing is answered.
                TestEnv::Dialogs() << 1;
                Ok(w)->click();
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, meldung);
                qobject_cast<QDialog*>(&w)->reject();
            } else {
                Ok(w)->click();
            }
        });
        clsTLRecordPtr r = Common().ChooseRecord(db, QStringLiteral("Adresse wählen"));
        EXPECT_TRUE(blieb);
        EXPECT_EQ(nachher, QStringLiteral("Becker,Cramer"));
        if (fall.nochDa) {
            EXPECT_TRUE(meldung.contains(QStringLiteral("neu nummeriert"))) << meldung.toStdString();
            EXPECT_EQ(aktuell, QStringLiteral("Becker"));
            ASSERT_TRUE(r);
            EXPECT_EQ(NameVon(r->SatzNr()), QStringLiteral("Becker"));
            EXPECT_EQ(r->Feld(1), QStringLiteral("Becker"));
        } else {
            EXPECT_TRUE(meldung.contains(QStringLiteral("„Adler“"))) << meldung.toStdString();
            EXPECT_TRUE(meldung.contains(QStringLiteral("entfernt"))) << meldung.toStdString();
            EXPECT_EQ(aktuell, QString());
            EXPECT_FALSE(r);
        }
        EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ChooseRecordFolgt, testing::Values(Engine::Sqlite, Engine::Pg),
                         [](const testing::TestParamInfo<Engine>& info) { return EngineName(info.param); });
