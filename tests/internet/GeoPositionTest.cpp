// Geocoding: the answer reader on the XML fixtures, and the request to a loopback geocoding
// service with its results, messages and the offline case.
#include "InternetTestSupport.h"
#include "MapAdressTestSupport.h"

#include "core/clsTLInit.h"
#include "internet/GeoAnswer.h"
#include "internet/InternetWiring.h"
#include "letter/clsMain.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

namespace {

using namespace MapTest;

// Hands over raw bytes rather than text, so the reader itself has to apply the encoding that the
// XML declares.
QByteArray Fixture(const char* name) {
    return TestFiles::ReadBytes(TestEnv::Fixture(QStringLiteral("geocode/") + QString::fromLatin1(name)));
}

TEST(GeoAnswerReader, FixturesAndBrokenAnswers) {
    GeoAnswer a = GeoAnswer::Read(Fixture("ok.xml"));
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.status, QStringLiteral("OK"));
    EXPECT_EQ(a.lng, 6.1);
    EXPECT_EQ(a.lat, 51.7);
    EXPECT_EQ(a.address, QStringLiteral("Hauptstraße 1, 12345 Müllheim, Deutschland"));
    // The declared encoding counts.
    a = GeoAnswer::Read(Fixture("latin1.xml"));
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.address, QStringLiteral("Köln"));
    // Numbers are written with a decimal comma and with the digits they came with. The longitude
    // goes first, as in the result of GeoPosition.
    EXPECT_EQ(GeoAnswer::Number(a.lng) + QLatin1Char('|') + GeoAnswer::Number(a.lat), QStringLiteral("151,2092955|-33,8688197"));
    a = GeoAnswer::Read(Fixture("zero.xml"));
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.status, QStringLiteral("ZERO_RESULTS"));
    // An external entity is never read.
    a = GeoAnswer::Read(Fixture("entity.xml"));
    EXPECT_FALSE(a.address.contains(QStringLiteral("root"))) << a.address.toStdString();
    // The rest of such an answer is still used: the longitude is read although the entity is not
    // resolved.
    EXPECT_EQ(a.lng, 2.0);
    for (const char* broken : {"nostatus.xml", "malformed.xml"}) {
        SCOPED_TRACE(broken);
        a = GeoAnswer::Read(Fixture(broken));
        EXPECT_FALSE(a.valid);
        EXPECT_TRUE(a.address.isEmpty());
    }
    EXPECT_FALSE(GeoAnswer::Read(QByteArray()).valid);
    EXPECT_FALSE(GeoAnswer::Read("not xml at all").valid);
    // Unreadable numbers count as 0.
    a = GeoAnswer::Read("<GeocodeResponse><status>OK</status><result><geometry><location><lat>x</lat></location></geometry></result></GeocodeResponse>");
    // Validity does not depend on the coordinates: here the latitude is no number and the
    // longitude is absent, yet the answer counts as valid because it has a status.
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(GeoAnswer::Number(a.lat), QStringLiteral("0"));
    // As doubles, 0.1 + 0.2 gives 0.30000000000000004; the output is rounded so that this tail
    // does not appear.
    EXPECT_EQ(GeoAnswer::Number(0.1 + 0.2), QStringLiteral("0,3"));
}

// Points the geocoding host and the two site addresses at one loopback server. Tests lay down
// replies with Answer(), call clsMapAdress, and then look at the requests and the dialogs.
class GeoPositionTest : public testing::Test {
protected:
    GeoPositionTest() {
        InternetWiring::Register();
        TLStart::AppObj = &app;
        SetHost(QStringLiteral("GeoServer"), server.Url());
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("HomePage"), server.Url(QStringLiteral("/"))));
        // No search runs before the connection test: it asks the built-in site.
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("UpdateServer"),
                          server.Url(QStringLiteral("/"))));
        clsTLInit::Environment().InternetConnected = [] { return false; };
    }
    // The environment, the windows and the application pointer are global. Left as they are, they
    // would leak into the next test, and the pointer would refer to a destroyed app.
    ~GeoPositionTest() override {
        clsTLInit::ResetEnvironment();
        clsMain::Windows() = {};
        TLStart::AppObj = nullptr;
    }
    // The address must already be percent-encoded, because the route is matched against the
    // request as sent. Tests call this again for the same address to change the reply.
    void Answer(const QString& address, const QByteArray& body) {
        LoopbackHttpServer::Route r;
        r.body = body;
        server.SetRoute(Path(address), r);
    }
    // Shared by the routes and by the checks on the request list, so the two cannot drift apart.
    static QString Path(const QString& address) {
        return QStringLiteral("/maps/api/geocode/xml?address=") + address + QStringLiteral("&sensor=false&region=de");
    }
    InternetTest::InternetApp app;
    LoopbackHttpServer server;
};

TEST_F(GeoPositionTest, RequestAndResultForBothCodings) {
    const auto a = MakeAdresse(QStringLiteral("Hauptstraße 1"), QStringLiteral("12345 OT Musterstadt"), QStringLiteral("Berger"),
                               QStringLiteral("Ilse"));
    // Stands for "Hauptstraße 1,12345": ß is sent as its two UTF-8 bytes C3 9F, the space as %20
    // and the comma as %2C. Of the town line only the postcode is used.
    const QString address = QStringLiteral("Hauptstra%C3%9Fe%201%2C12345");
    Answer(address, Fixture("ok.xml"));
    // The request must come out the same for both values of TelCoding, with ß in UTF-8 each time.
    for (const char* coding : {"1", "2"}) {
        SCOPED_TRACE(coding);
        SetOption(QStringLiteral("TelCoding"), QString::fromLatin1(coding));
        server.ClearRequests();
        clsMapAdress m;
        m.FunctionKind = clsMapAdress::KindGeo;
        // Runs after SetOption, on a fresh object, so that each pass works with its own value of
        // the option.
        m.LoadMapOptions();
        // Starts out false, so the true checked below can only come from the call.
        bool active = false;
        EXPECT_EQ(m.GeoPosition(a, true, active), QStringLiteral("6,1|51,7"));
        EXPECT_TRUE(active);
        EXPECT_TRUE(server.Requests().contains(Path(address))) << server.Requests().join(QLatin1Char(' ')).toStdString();
    }
    // Without a street the postcode alone.
    const auto noStreet = MakeAdresse(QString(), QStringLiteral("12345 Musterstadt"), QStringLiteral("Berger"));
    Answer(QStringLiteral("12345"), Fixture("ok.xml"));
    server.ClearRequests();
    clsMapAdress m;
    bool active = false;
    EXPECT_EQ(m.GeoPosition(noStreet, true, active), QStringLiteral("6,1|51,7"));
    EXPECT_TRUE(server.Requests().contains(Path(QStringLiteral("12345"))));
    // Covers the calls above together: with true as the second argument, GeoPosition shows no
    // dialog.
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(GeoPositionTest, MessagesThroughTheGeoFunction) {
    const auto a = MakeAdresse(QStringLiteral("Hauptstraße 1"), QStringLiteral("12345 Musterstadt"), QStringLiteral("Berger"),
                               QStringLiteral("Ilse"));
    Answer(QStringLiteral("Hauptstra%C3%9Fe%201%2C12345"), Fixture("ok.xml"));
    // The answer has to be queued before Go() runs, because the result appears in a message box
    // during the call.
    TestEnv::Dialogs() << MB::IdOK;
    {
        clsMapAdress m;
        m.Go(30060, Args(QStringLiteral("Geo"), a));
    }
    // A copy, so it stays readable when the dialog list is cleared further down.
    auto shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Geo-Koordinaten"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Ilse Berger:\rOffizielle Adresse: \r\nHauptstraße 1, 12345 Müllheim, Deutschland\r"
                                            "ist an den Koordinaten\rLänge 6,1\rBreite 51,7"));
    EXPECT_EQ(shown[0].flags & MB::IconMask, MB::Information);

    // Another status: shown with messages, an empty result without.
    Answer(QStringLiteral("Hauptstra%C3%9Fe%201%2C12345"), Fixture("zero.xml"));
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK;
    clsMapAdress m;
    bool active = false;
    // The same call with false as the second argument reports the status in a message box; the
    // result is empty either way.
    EXPECT_EQ(m.GeoPosition(a, false, active), QString());
    shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Statusantwort: ZERO_RESULTS"));
    EXPECT_EQ(shown[0].title, QStringLiteral("Geo-Koordinaten"));
    // No new answer is queued after this, because none of the calls that follow may open a dialog.
    // The check at the end of the test counts from here.
    TestEnv::Dialogs().Clear();
    EXPECT_EQ(m.GeoPosition(a, true, active), QString());

    // Empty, malformed or status-less answers, and no answer at all: nothing shown, empty.
    for (const QByteArray& body : {QByteArray(), Fixture("malformed.xml"), Fixture("nostatus.xml")}) {
        Answer(QStringLiteral("Hauptstra%C3%9Fe%201%2C12345"), body);
        EXPECT_EQ(m.GeoPosition(a, false, active), QString());
    }
    // No reply was laid down for this address, unlike for the ones above.
    EXPECT_EQ(m.GeoPosition(MakeAdresse(QStringLiteral("Nirgends 9"), QStringLiteral("99999 Ort")), false, active), QString());
    // A missing record is accepted and treated like an address without a result.
    EXPECT_EQ(m.GeoPosition(nullptr, false, active), QString());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// The service's texts reach the message bounded: one line, at most 500 characters each.
TEST_F(GeoPositionTest, HugeOrControlTextsOfTheServiceAreBounded) {
    const auto a = MakeAdresse(QStringLiteral("Hauptstraße 1"), QStringLiteral("12345 Musterstadt"), QStringLiteral("Berger"),
                               QStringLiteral("Ilse"));
    // Combines a line break near the start with a length far beyond the limit, so that both rules
    // act on one text.
    const QByteArray longAddress = "Weg\r\nFalsch " + QByteArray(300000, 'w');
    // Control characters come out as visible symbols and count towards the 500. "Weg", the symbol
    // and "Falsch " make 11, leaving 489 times w; "X", the symbol and "Y" make 3, leaving 497
    // times s. The ellipsis comes on top of the 500.
    const struct {
        const char* what;
        QByteArray body;
        QString text;
    } cases[] = {
        {"address",
         "<GeocodeResponse><status>OK</status><result><formatted_address>" + longAddress +
             "</formatted_address><geometry><location><lat>51.7</lat><lng>6.1</lng></location></geometry></result></GeocodeResponse>",
         // The XML reader makes the line end one LF.
         QStringLiteral("Ilse Berger:\rOffizielle Adresse: \r\nWeg\u240aFalsch ") + QString(500 - 11, QLatin1Char('w')) +
             QChar(0x2026) + QStringLiteral("\rist an den Koordinaten\rLänge 6,1\rBreite 51,7")},
        {"status", "<GeocodeResponse><status>X\tY" + QByteArray(300000, 's') + "</status></GeocodeResponse>",
         QStringLiteral("Statusantwort: X\u2409Y") + QString(500 - 3, QLatin1Char('s')) + QChar(0x2026)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Answer(QStringLiteral("Hauptstra%C3%9Fe%201%2C12345"), c.body);
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        clsMapAdress m;
        bool active = false;
        // The result is ignored, since this test is about the message alone.
        m.GeoPosition(a, false, active);
        const auto shown = TestEnv::Dialogs().ShownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
    }
}

TEST_F(GeoPositionTest, OfflineSendsNothing) {
    // A server is started just to obtain a port and is gone again at the end of the block, so
    // nothing should be listening there when the test connects.
    quint16 closed = 0;
    {
        LoopbackHttpServer gone;
        closed = gone.Port();
    }
    // Only the two site addresses lead to the closed port. The geocoding host still points to the
    // running server.
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("HomePage"), QStringLiteral("http://127.0.0.1:%1/").arg(closed)));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("UpdateServer"),
                      QStringLiteral("http://127.0.0.1:%1/").arg(closed)));
    // A good reply is ready, so an empty result cannot be blamed on the geocoding service.
    Answer(QStringLiteral("Hauptstra%C3%9Fe%201%2C12345"), Fixture("ok.xml"));
    server.ClearRequests();
    clsMapAdress m;
    // Starts out true, the opposite of what is expected, so the call itself has to set it to
    // false.
    bool active = true;
    EXPECT_EQ(m.GeoPosition(MakeAdresse(QStringLiteral("Hauptstraße 1"), QStringLiteral("12345 Ort")), true, active), QString());
    EXPECT_FALSE(active);
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

}  // namespace
