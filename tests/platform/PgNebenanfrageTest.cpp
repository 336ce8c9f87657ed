// A reading statement on a connection of its own, answered from the event loop: its answer comes
// to the window's thread, and a statement given up before its answer (the grid closed while it
// counted) ends on the server within a moment instead of reading on to its end. Read back with psql.
#include "support/PgServer.h"
#include "support/WaitFor.h"
#include "platform/tlrtm/db/PgNebenanfrage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

TEST(PgNebenanfrage, AnswersFromTheEventLoopAndAStatementGivenUpEndsOnTheServer) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    const std::string sql = "SELECT count(*) FROM generate_series(1, $1::bigint)";
    int antworten = 0;
    QString wert;
    bool ok = false;
    auto fertig = [&](bool o, const QString& w) {
        ++antworten;
        ok = o;
        wert = w;
    };
    {
        auto a = PgNebenanfrage::Starten(server.Connection(), sql, {"12345"}, fertig);
        ASSERT_TRUE(a);
        EXPECT_EQ(antworten, 0);  // nothing answered before the event loop turns
        ASSERT_TRUE(TestWait::EreignisseBis([&] { return antworten > 0; }, 20000));
        EXPECT_TRUE(ok);
        EXPECT_EQ(wert, QStringLiteral("12345"));
    }
    // A count that would run for minutes, given up once the server is at it.
    auto laufend = [&] {
        return server.Psql(QStringLiteral("SELECT count(*) ") + PgServer::OtherSessions() +
                           QStringLiteral(" AND state = 'active' AND query LIKE '%generate_series%'"));
    };
    antworten = 0;
    auto lang = PgNebenanfrage::Starten(server.Connection(), sql, {"100000000000"}, fertig);
    ASSERT_TRUE(lang);
    ASSERT_TRUE(TestWait::EreignisseBis([&] { return laufend() == QLatin1String("1"); }, 20000)) << laufend().toStdString();
    lang.reset();
    QElapsedTimer uhr;
    uhr.start();
    while (laufend() != QLatin1String("0") && uhr.elapsed() < 10000) QThread::msleep(50);
    EXPECT_EQ(laufend(), QStringLiteral("0"));
    QCoreApplication::processEvents();
    EXPECT_EQ(antworten, 0);  // the object ended first: nothing is told
}

}  // namespace
