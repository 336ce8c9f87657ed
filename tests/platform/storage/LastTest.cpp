// Ten programs (this test binary again, the program's own classes) adding, editing and flagging
// records of one database at once, on each engine: the database, read back with the engine's
// own client, holds exactly what the programs were told was stored; every refused save was
// told; no program hangs. The check itself is pinned by a table of logs and stored rows.
#include "bench/Lastprobe.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"

#include <algorithm>
#include <memory>

namespace {

TestEnv::Child arbeiter("last-arbeiter", Lastprobe::Arbeiter);

class Last : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Pg) {
            m_server = std::make_unique<PgServer>();
            ASSERT_TRUE(m_server->Ready());
        }
    }
    void TearDown() override { DbStorage::AlleSchliessen(); }
    std::unique_ptr<PgServer> m_server;
};

}  // namespace

TEST_P(Last, TenProgramsAtOnceLoseNothingDoubleNothingAndTellEveryRefusal) {
    SetTestEngine(GetParam(), m_server.get());
    Lastprobe::Lauf lauf;
    lauf.pfad = BenchAdressen::MakeDatabase(TestEnv::Folder(QStringLiteral("db")), QStringLiteral("Last"));
    lauf.anfang = 20000;
    lauf.prozesse = 10;
    lauf.ms = 10000;
    lauf.haengen = 90000;
    lauf.logOrdner = TestEnv::Folder(QStringLiteral("logs"));
    lauf.starten = [](QProcess& p, const QStringList& args) {
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("last-arbeiter"), args));
    };
    lauf.lesen = [&](const QString& sql) { return ReadBackStorage(GetParam(), lauf.pfad, sql, m_server.get()); };
    QString fehler;
    ASSERT_TRUE(Lastprobe::Anlegen(lauf.pfad, lauf.anfang, fehler)) << fehler.toStdString();
    const Lastprobe::Befund b = Lastprobe::Ausfuehren(lauf);
    EXPECT_TRUE(b.fehler.isEmpty()) << b.fehler.join(QLatin1Char('\n')).toStdString();
    // The programs met: every kind of outcome happened.
    EXPECT_GT(b.adds, 0);
    EXPECT_GT(b.edits, 0);
    EXPECT_GT(b.flags, 0);
    EXPECT_GT(b.Refused(), 0);
    EXPECT_EQ(b.records, lauf.anfang + b.adds);
}

INSTANTIATE_TEST_SUITE_P(Engines, Last, testing::Values(Engine::Sqlite, Engine::Pg),
                         [](const testing::TestParamInfo<Engine>& info) { return EngineName(info.param); });

TEST(LastPruefung, FindsEveryKindOfDifferenceBetweenTheLogsAndTheDatabase) {
    // Two records before the load; worker 1 added record 3, edited record 1 twice and flagged 2;
    // worker 2 was refused an add and an edit.
    const QString log1 = QStringLiteral("ADD 3 Last_w1-1\nEDIT 1 1 w1-2\nEDIT 1 2 w1-3\nFLAG 2\nENDE\n");
    const QString log2 = QStringLiteral("REFUSED ADD Last_w2-1 - 3260 beschäftigt\nREFUSED EDIT 1 w2-2 3197 geändert\nENDE\n");
    const QString richtig = QStringLiteral("1|2|0|Name 1|w1-3\n2|0|1|Name 2|Vorname\n3|0|0|Last_w1-1|neu");
    struct Fall {
        const char* was;
        QStringList logs;
        QString zeilen;
        QString fehler;  // the start of one of the faults found; empty: none
    };
    const std::vector<Fall> faelle = {
        {"all as told", {log1, log2}, richtig, {}},
        {"a told add lost", {log1, log2}, QStringLiteral("1|2|0|Name 1|w1-3\n2|0|1|Name 2|Vorname"), QStringLiteral("2 Datensätze gespeichert")},
        {"a record stored twice", {log1, log2}, richtig + QStringLiteral("\n4|0|0|Last_w1-1|neu"), QStringLiteral("Satz 4 (Last_w1-1) gespeichert, aber keinem")},
        {"a refused add stored", {log1, log2}, richtig + QStringLiteral("\n4|0|0|Last_w2-1|neu"), QStringLiteral("Satz 4 (Last_w2-1) gespeichert, aber als abgelehnt")},
        {"a told edit lost", {log1, log2}, QStringLiteral("1|1|0|Name 1|w1-2\n2|0|1|Name 2|Vorname\n3|0|0|Last_w1-1|neu"),
         QStringLiteral("Satz 1: Version 1, aber 2")},
        {"a refused edit stored", {log1, log2}, QStringLiteral("1|2|0|Name 1|w2-2\n2|0|1|Name 2|Vorname\n3|0|0|Last_w1-1|neu"),
         QStringLiteral("Satz 1: Feld 2 ist w2-2")},
        {"an untold edit stored", {log1, log2}, QStringLiteral("1|2|0|Name 1|w1-3\n2|1|1|Name 2|x\n3|0|0|Last_w1-1|neu"),
         QStringLiteral("Satz 2: Feld 2 ist x")},
        {"one version told for two records", {log1 + QStringLiteral("EDIT 3 2 w1-9\n"), log2}, richtig,
         QStringLiteral("Satz 3: Version 2 zweimal")},
        {"a told flag lost", {log1, log2}, QStringLiteral("1|2|0|Name 1|w1-3\n2|0|0|Name 2|Vorname\n3|0|0|Last_w1-1|neu"),
         QStringLiteral("Satz 2: Löschmarke")},
        {"one version told twice", {log1 + QStringLiteral("EDIT 1 2 w1-9\n"), log2}, richtig, QStringLiteral("Satz 1: Version 2 zweimal")},
        {"a worker that did not end", {log1, QStringLiteral("REFUSED ADD Last_w2-1 - 3260 beschäftigt\n")}, richtig,
         QStringLiteral("1 von 2 Prozessen")},
        {"an unexpected refusal", {log1, log2 + QStringLiteral("REFUSED FLAG 2 - 3043 Datenbankfehler\n")}, richtig,
         QStringLiteral("Prozess 2: unerwartet")},
    };
    for (const Fall& f : faelle) {
        const Lastprobe::Befund b = Lastprobe::Pruefen(f.logs, f.zeilen, 2);
        if (f.fehler.isEmpty()) {
            EXPECT_TRUE(b.fehler.isEmpty()) << f.was << ": " << b.fehler.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(b.adds, 1) << f.was;
            EXPECT_EQ(b.edits, 2) << f.was;
            EXPECT_EQ(b.Refused(), 2) << f.was;
        } else {
            EXPECT_TRUE(std::any_of(b.fehler.begin(), b.fehler.end(), [&](const QString& x) { return x.startsWith(f.fehler); }))
                << f.was << ": " << b.fehler.join(QLatin1Char('\n')).toStdString();
        }
    }
}
