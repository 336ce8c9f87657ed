// A reading statement on a connection of its own, answered from the event loop: its answer comes
// to the window's thread, and a statement given up before its answer (the grid closed while it
// counted) ends on the server within a moment instead of reading on to its end. Read back with psql.
// Its session is begun only after the paint the window has pending (a window just shown, one
// whose rows changed), so that the screen is read and painted without it.
#include "platform/storage/PgNebenanfrage.h"
#include "support/PgServer.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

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

// Notes whether the statement had been told (a failure here, the server being unreachable) when
// the window painted.
class Maler : public QWidget {
public:
    explicit Maler(const int& antworten) : m_antworten(antworten) {}
    int gemalt = 0, gemaltNachAntwort = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++gemalt;
        if (m_antworten > 0) ++gemaltNachAntwort;
    }

private:
    const int& m_antworten;
};

TEST(PgNebenanfrage, TheSessionBeginsAfterThePaintTheWindowHasPendingAndAFailedOneIsToldFromTheEventLoop) {
    QTemporaryDir leer;
    ASSERT_TRUE(leer.isValid());
    // No server listens there: the connection fails as soon as it is begun.
    const QString nirgends = QStringLiteral("host='%1' port=5999 user=velinor dbname=velinor").arg(leer.path());
    struct Fall {
        const char* name;
        bool neuGezeigt;  // a window just shown (else one shown before whose content changed)
    };
    for (const Fall& f : {Fall{"just shown", true}, Fall{"updated", false}}) {
        SCOPED_TRACE(f.name);
        int antworten = 0;
        bool ok = true;
        Maler w(antworten);
        w.resize(200, 100);
        if (!f.neuGezeigt) {
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            ASSERT_TRUE(TestWait::EreignisseBis([&] { return w.gemalt > 0; }, 5000));
            w.gemalt = 0;
            w.update();
        } else {
            w.show();
        }
        auto a = PgNebenanfrage::Starten(nirgends, "SELECT 1", {}, [&](bool o, const QString&) {
            ++antworten;
            ok = o;
        });
        ASSERT_TRUE(a);
        EXPECT_EQ(antworten, 0);  // nothing told before the event loop turns
        ASSERT_TRUE(TestWait::EreignisseBis([&] { return antworten > 0; }, 20000));
        EXPECT_FALSE(ok);
        EXPECT_EQ(antworten, 1);
        EXPECT_GT(w.gemalt, w.gemaltNachAntwort) << "the window painted only after the session was begun";
    }
    // An unusable setting is refused at once.
    EXPECT_FALSE(PgNebenanfrage::Starten(QStringLiteral("host='unclosed"), "SELECT 1", {}, [](bool, const QString&) {}));
}

}  // namespace
