/*
 * Checks the text rules for server answers and addresses, mostly with tables of input and expected
 * output: joining and completing addresses, cutting the first line, telling HTML from data,
 * decoding bytes and reading INI keys. The last two tests turn server time stamps into local time,
 * once directly and once through a file query to a loopback server. They rely on the BerlinTime
 * fixture, which changes the TZ variable of the whole process and must put it back for the tests
 * that follow.
 */
#include "InternetTestSupport.h"

#include "internet/InternetText.h"
#include "internet/clsInternet.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace InternetText;

// The joined address is lower-cased as a whole, path included. A slash is put between two parts
// only if neither the end of the first nor the start of the second has one.
TEST(InternetText, MakeURL) {
    struct Case {
        QStringList parts;
        const char* expected;
    };
    const Case cases[] = {
        {{"HTTP://Example.COM/Pfad", "Datei.INI"}, "http://example.com/pfad/datei.ini"},
        {{"http://a/", "/b"}, "http://a//b"},                    // no slash is removed
        {{"http://a", "b/", "c"}, "http://a/b/c"},               // middle part ends in a slash
        {{"http://a/", "b"}, "http://a/b"},
        {{"http://a", "/b"}, "http://a/b"},
        {{"", "http://a", "", "b"}, "http://a/b"},               // empty parts passed over
        {{}, ""},
        {{"", ""}, ""},
    };
    // A failing row is named by its parts joined with "|", which keeps empty parts visible.
    for (const Case& c : cases) EXPECT_EQ(MakeURL(c.parts), QString::fromUtf8(c.expected)) << c.parts.join(QLatin1Char('|')).toStdString();
}

TEST(InternetText, CompleteURL) {
    const QString home = QStringLiteral("http://Haupt.example/Seite/");
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"https://Andere.example/X", "https://Andere.example/X"},  // a scheme: unchanged
        {"ftp://x", "ftp://x"},                                     // kept here; transfers refuse it
        {"//Server.example/a", "http://Server.example/a"},
        {"www.Server.example/", "http://www.Server.example/"},
        {"WWW.SERVER.EXAMPLE", "http://WWW.SERVER.EXAMPLE"},
        {"Unter/Datei.INI", "http://haupt.example/seite/unter/datei.ini"},
    };
    for (const Case& c : cases) EXPECT_EQ(CompleteURL(QString::fromUtf8(c.text), home), QString::fromUtf8(c.expected)) << c.text;
    // Once the chain began on https, an address without a scheme stays on https; a value with
    // its own scheme is the server's word and stays as written.
    const QString secure = QStringLiteral("https://Haupt.example/Seite/");
    // Same forms with the third argument true. Only rows without a scheme of their own change to
    // https; the relative row has it from the home address.
    const Case onHttps[] = {
        {"//Server.example/a", "https://Server.example/a"},
        {"www.Server.example/", "https://www.Server.example/"},
        {"WWW.SERVER.EXAMPLE", "https://WWW.SERVER.EXAMPLE"},
        {"http://Andere.example/", "http://Andere.example/"},
        {"Unter/Datei.INI", "https://haupt.example/seite/unter/datei.ini"},
    };
    for (const Case& c : onHttps) {
        EXPECT_EQ(CompleteURL(QString::fromUtf8(c.text), secure, true), QString::fromUtf8(c.expected)) << c.text;
        // During the search itself (no home page yet) the same.
        if (!QByteArray(c.text).contains('/') || QByteArray(c.text).startsWith("//")) {
            EXPECT_EQ(CompleteURL(QString::fromUtf8(c.text), QString(), true), QString::fromUtf8(c.expected)) << c.text;
        }
    }
    // During the search the home page is still empty: the relative line alone, lower-cased.
    EXPECT_EQ(CompleteURL(QStringLiteral("Weiter/"), QString()), QStringLiteral("weiter/"));
}

// A carriage return takes precedence over a line feed, even one that comes earlier; the line feed
// counts only when there is no carriage return. A text that starts with a line break gives an
// empty line, not the next filled one.
TEST(InternetText, FirstLine) {
    struct Case {
        QString text;
        const char* expected;
    };
    // The row with the NUL passes its length, 4 + 1 + 4 = 9, since the string would otherwise end
    // at the NUL and the row would test nothing.
    const Case cases[] = {
        {QStringLiteral("eins\r\nzwei"), "eins"},
        {QStringLiteral("eins\nzwei\rdrei"), "eins\nzwei"},  // a line feed before a CR: cut at the CR
        {QStringLiteral("eins\nzwei"), "eins"},
        {QString::fromUtf16(u"eins\0zwei", 9), "eins"},
        {QStringLiteral("nur eine"), "nur eine"},
        {QString(), ""},
        {QStringLiteral("\r\nleer davor"), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstLine(c.text), QString::fromUtf8(c.expected));
}

// Leading blanks and upper case do not hide a tag, but the tag has to begin early: with three
// blanks it is found, with ten it is not. An XML declaration and an unfinished tag are not HTML.
TEST(InternetText, HtmlPageTest) {
    struct Case {
        const char* text;
        bool html;
    };
    const Case cases[] = {
        {"<html><body>Fehler</body></html>", true},
        {"   <head>", true},
        {"<BODY>", true},
        {"<!DOCTYPE html>", true},
        {"<!-- Kommentar -->", true},
        {"<?xml version=\"1.0\"?><a/>", false},
        {"http://weiter.example/", false},
        {"          <html>", false},  // the tag lies beyond the first ten characters
        {"", false},
        {"<htm", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsHtmlPage(QString::fromUtf8(c.text)), c.html) << c.text;
}

TEST(InternetText, DecodesUtf8ElseCp1252) {
    EXPECT_EQ(DecodeAnswer(QByteArray("K\xC3\xB6ln")), QStringLiteral("Köln"));
    // A lone F6 is not valid UTF-8, so the whole answer is read as Windows-1252. The byte 80 tells
    // that code page from Latin-1, where it would be a control character and not the euro sign.
    EXPECT_EQ(DecodeAnswer(QByteArray("K\xF6ln \x80")), QStringLiteral("Köln €"));
}

// Section and key are found regardless of case. A missing file, section or key and an empty path
// all give an empty string, so a caller cannot tell these cases apart by the result.
TEST(InternetText, ReadIniKeyMissingPartsGiveEmpty) {
    const QString ini = TestEnv::Folder(QStringLiteral("ini")) + QStringLiteral("/server.ini");
    TestFiles::WriteBytes(ini, "[general]\r\nmotd=Hallo\r\n");
    EXPECT_EQ(clsInternet::ReadIniKey(ini, QStringLiteral("GENERAL"), QStringLiteral("MOTD")), QStringLiteral("Hallo"));
    EXPECT_EQ(clsInternet::ReadIniKey(ini + QStringLiteral("x"), QStringLiteral("general"), QStringLiteral("motd")), QString());
    EXPECT_EQ(clsInternet::ReadIniKey(ini, QStringLiteral("os"), QStringLiteral("motd")), QString());
    EXPECT_EQ(clsInternet::ReadIniKey(ini, QStringLiteral("general"), QStringLiteral("data")), QString());
    EXPECT_EQ(clsInternet::ReadIniKey(QString(), QStringLiteral("general"), QStringLiteral("motd")), QString());
}

// Runs a test body with TZ set, then restores the zone.
class BerlinTime : public testing::Test {
protected:
    // The old value is read before it is overwritten. tzset makes the C library take over the new
    // zone, here and again in TearDown.
    void SetUp() override {
        m_old = qgetenv("TZ");
        m_had = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void TearDown() override {
        if (m_had) qputenv("TZ", m_old);
        else qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    // qgetenv gives an empty array both for an unset and for an empty variable; this flag keeps
    // them apart so that TearDown restores the right one.
    bool m_had = false;
};

// The offset comes from the date of the stamp, not from today: 12:00 UTC becomes 14:00 in July and
// 13:00 in January. Whatever day the test runs, one of the two differs from today's offset. In the
// first row the added hour also moves the date into the next year. An invalid stamp gives a fixed
// text.
TEST_F(BerlinTime, LastModifiedUsesTheRulesOfTheStampsDate) {
    const int year = QDate::currentDate().year();
    const auto utc = [](int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc()); };
    EXPECT_EQ(LastModifiedToLocal(utc(year, 12, 31, 23, 30)), QStringLiteral("01.01.%1 00:30:00").arg(year + 1));
    EXPECT_EQ(LastModifiedToLocal(utc(year, 7, 15, 12, 0)), QStringLiteral("15.07.%1 14:00:00").arg(year));
    EXPECT_EQ(LastModifiedToLocal(utc(year, 1, 15, 12, 0)), QStringLiteral("15.01.%1 13:00:00").arg(year));
    EXPECT_EQ(LastModifiedToLocal(QDateTime()), QStringLiteral("30.12.1899 00:00:00"));
}

TEST_F(BerlinTime, FileInfoGivesLocalDateAndTimeWithoutTheBody) {
    LoopbackHttpServer server(InternetTest::FixtureRoot());
    LoopbackHttpServer::Route summer;
    summer.lastModified = QDateTime(QDate(2026, 7, 15), QTime(12, 0), QTimeZone::utc());
    summer.body = QByteArray(100000, 'x');
    server.SetRoute(QStringLiteral("/sommer.txt"), summer);
    clsInternet net;
    // A start value that no answer can produce, so it shows whether the call wrote to length.
    long length = -5;
    QString datum, zeit;
    EXPECT_EQ(net.GetInternetFileInfo(server.Url(QStringLiteral("/sommer.txt")), length, datum, zeit), 200);
    EXPECT_EQ(length, 100000);
    EXPECT_EQ(datum, QStringLiteral("15.07.2026"));
    EXPECT_EQ(zeit, QStringLiteral("14:00:00"));
    // Set again because the first call left 100000 here. A 404 must not touch it.
    length = -5;
    EXPECT_EQ(net.GetInternetFileInfo(server.Url(QStringLiteral("/fehlt.txt")), length, datum, zeit), 404);
    EXPECT_EQ(length, -5);
    // An address that is not HTTP gives 0, which is no HTTP status.
    EXPECT_EQ(net.GetInternetFileInfo(QStringLiteral("file:///etc/hostname"), length, datum, zeit), 0);
}

}  // namespace
