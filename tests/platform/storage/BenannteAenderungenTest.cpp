// Notices that name the records another workstation wrote: the text a commit sends, and what a
// listener of this process hears of it.
#include "platform/storage/DbTestSupport.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

#include "platform/storage/Aenderungsnachricht.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <iterator>
#include <set>

namespace {

// Pins the notice text in both directions: record numbers to text and text back to numbers, where
// a false from Lesen means that no usable list was found.
TEST(Aenderungsnachricht, TextAndReadingBack) {
    std::set<long> viele;
    // Runs one past the limit, so viele holds Hoechstens + 1 numbers; genug drops the last and
    // holds exactly Hoechstens. The two test the limit from both sides.
    for (long nr = 1; nr <= long(Aenderungsnachricht::Hoechstens) + 1; ++nr) viele.insert(nr);
    std::set<long> genug(viele.begin(), std::prev(viele.end()));
    // The set sorts its numbers, so 3, 12, 7 comes out ascending as "3,7,12".
    EXPECT_EQ(Aenderungsnachricht::Text({3, 12, 7}, false), QByteArray("3,7,12"));
    // The flag wins over a list that would fit; below, an empty set gives "all" too, never an
    // empty text.
    EXPECT_EQ(Aenderungsnachricht::Text({3}, true), QByteArray("all"));
    EXPECT_EQ(Aenderungsnachricht::Text({}, false), QByteArray("all"));
    EXPECT_EQ(Aenderungsnachricht::Text(viele, false), QByteArray("all"));
    EXPECT_NE(Aenderungsnachricht::Text(genug, false), QByteArray("all"));

    struct Fall {
        const char* text;
        bool gelesen;
        std::vector<long> nrs;
    };
    const Fall faelle[] = {
        {"3,7,12", true, {3, 7, 12}},
        {"5", true, {5}},
        {"all", false, {}},
        {"", false, {}},           // an older program's notice, without text
        {"1,x", false, {}},        // not this program's text
        {"1,,2", false, {}},
        {"1,", false, {}},
        {"0", false, {}},          // no record has number 0
        {"-4", false, {}},
        {"1234567890", false, {}}, // more digits than a record number has
    };
    for (const Fall& f : faelle) {
        // Starts with a leftover number: a refused text must also empty the vector, or the 99
        // would still be there in the comparison.
        std::vector<long> nrs{99};
        EXPECT_EQ(Aenderungsnachricht::Lesen(f.text, nrs), f.gelesen) << f.text;
        EXPECT_EQ(nrs, f.nrs) << f.text;
    }
    std::vector<long> nrs;
    EXPECT_TRUE(Aenderungsnachricht::Lesen(Aenderungsnachricht::Text(genug, false).constData(), nrs));
    EXPECT_EQ(nrs.size(), genug.size());
    EXPECT_FALSE(Aenderungsnachricht::Lesen(nullptr, nrs));
}

// The other workstation on database args[0]: "feld" stores text args[4] in field args[3] of
// record args[2]; "flaggen" marks records 1 to args[2] deleted in one transaction.
int Anderer(const QStringList& args) {
    // The exit code tells what failed: 2 no database, 3 record missing or not locked, 4 fewer
    // records written than asked for.
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    if (!db) return 2;
    const long nr = args.value(2).toLong();
    if (args.value(1) == QLatin1String("feld")) {
        clsTLRecordPtr r = db->Record(nr);
        if (!r || !r->Sperren(1)) return 3;
        r->SetFeld(args.value(3).toLong(), args.value(4));
        r->Speichern();
        return 0;
    }
    std::vector<long> nrs;
    for (long i = 1; i <= nr; ++i) nrs.push_back(i);
    std::size_t geschrieben = 0;
    std::vector<long> gehalten;
    DbStorage& s = db->Storage();
    // One transaction around the whole series makes one commit, so its notice has to cover all the
    // numbers together; a commit per record could name each one.
    s.Beginnen();
    s.SetGeloeschtReihe(nrs, true, geschrieben, gehalten);
    s.Festschreiben();
    return geschrieben == nrs.size() ? 0 : 4;
}
TestEnv::Child anderer("benannte-aenderungen-anderer", Anderer);

// What the listeners of this process hear.
struct Hoerer : IRecordChangeListener {
    // Keeps order and repeats, so comparing with a one-element vector also shows that no second
    // call has come so far.
    std::vector<long> gehoert;
    void OnRecordChange(long nr) override { gehoert.push_back(nr); }
};

// Handles events until done holds (at most 20 s).
bool Erwarte(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the time, so one that already holds returns true without
    // handling events.
    while (!done()) {
        if (t.elapsed() > 20000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

class BenannteAenderungen : public testing::Test {
protected:
    void SetUp() override {
        Units::SetFactors(15, 15);
        ASSERT_TRUE(server.Ready());
        SetTestEngine(Engine::Pg, &server);
        pfad = DbTest::MakeKunden(1000);
        db = clsTLDB::Create();
        ASSERT_EQ(db->Oeffnen(pfad), 0);
        std::vector<QStringList> saetze;
        // The flagging run below marks records 1 to Hoechstens + 20 and exits with 4 if any is not
        // written, so the rows made here must cover that range.
        for (int i = 1; i <= 300; ++i) saetze.push_back({QStringLiteral("Kunde %1").arg(i, 3, 10, QLatin1Char('0'))});
        std::size_t geschrieben = 0;
        db->Storage().ReiheEinfuegen(saetze, geschrieben);
        ASSERT_EQ(geschrieben, saetze.size());
        // Registered after the filling, so the test starts with nothing heard from it.
        db->Storage().HoererAnmelden(&hoerer);
    }
    void TearDown() override {
        // The storage was given the address of a fixture member, so it is taken back before the
        // database goes. db is still null when SetUp stopped early.
        if (db) db->Storage().HoererAbmelden(&hoerer);
        db.reset();
        DbStorage::AlleSchliessen();
    }
    void Anderer(const QStringList& args) {
        QProcess p;
        // Runs the free function of the same name in a second process. pfad goes in front, so the
        // caller's args[0] arrives there as args[1].
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("benannte-aenderungen-anderer"), QStringList{pfad} + args));
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0);
    }
    // For statements that print nothing; where the output matters, the tests call server.Psql
    // directly.
    void Psql(const QString& sql) { ASSERT_EQ(server.Psql(sql), QString()); }
    bool Gehoert(long nr) { return std::count(hoerer.gehoert.begin(), hoerer.gehoert.end(), nr) > 0; }

    // Declared first and so destroyed last: the server outlives the database object that uses it.
    PgServer server;
    QString pfad;
    clsTLDBPtr db;
    Hoerer hoerer;
};

TEST_F(BenannteAenderungen, AnotherWorkstationsSaveNamesItsRecordAndTooManyOrUnreadableNoticesSayAll) {
    Anderer({QStringLiteral("feld"), QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("Geändert")});
    // The inner query finds the database's id, which is part of the schema name, as in db5.records
    // for id 5. This proves the write arrived before the wait for its notice begins.
    ASSERT_EQ(server.Psql(QStringLiteral("SELECT f1 FROM db%1.records WHERE nr = 7")
                              .arg(server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Kunden'")))),
              QStringLiteral("Geändert"));
    ASSERT_TRUE(Erwarte([&] { return Gehoert(7); }));
    EXPECT_EQ(hoerer.gehoert, std::vector<long>{7});

    // More records in one transaction than a notice names: all.
    hoerer.gehoert.clear();
    Anderer({QStringLiteral("flaggen"), QString::number(Aenderungsnachricht::Hoechstens + 20)});
    ASSERT_TRUE(Erwarte([&] { return !hoerer.gehoert.empty(); }));
    EXPECT_EQ(hoerer.gehoert, std::vector<long>{IRecordChangeListener::AlleSaetze});

    // A notice without text (an older program's) and one that is no list of numbers: all.
    const QString kanal = QStringLiteral("velinor_") + server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Kunden'"));
    // The null QString selects NOTIFY without a text. "3,DROP" starts with a valid number, yet the
    // listener must hear AlleSaetze and not 3: a list is taken whole or not at all.
    for (const QString& text : {QString(), QStringLiteral("3,DROP")}) {
        hoerer.gehoert.clear();
        Psql(text.isNull() ? QStringLiteral("NOTIFY %1").arg(kanal) : QStringLiteral("NOTIFY %1, '%2'").arg(kanal, text));
        ASSERT_TRUE(Erwarte([&] { return !hoerer.gehoert.empty(); })) << text.toStdString();
        EXPECT_EQ(hoerer.gehoert, std::vector<long>{IRecordChangeListener::AlleSaetze}) << text.toStdString();
    }
}

}  // namespace
