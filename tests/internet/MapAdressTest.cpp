// The map, route and telephone addresses as the opener receives them, the value encoding, the
// program call of the "other application", and the options as they load from the registry.
#include "MapAdressTestSupport.h"

#include "internet/MapTemplates.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "support/XdgOpenStub.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

using namespace MapTest;

// Checks the way from stored options and an address to the web address or program call that comes
// out. Most tests write options to the registry, start a fresh clsMapAdress through Run and
// compare the addresses the recorder caught. OtherApplication extends the fixture with a small
// shell script that writes down its arguments, for the cases where a program is started instead.
// Encoding, placeholder filling and option loading are also tested on their own. Options stay
// stored between the calls of one test, so a later step works with what an earlier one wrote
// unless it overwrites it.
class MapAdressTest : public testing::Test {
protected:
    MapAdressTest() { TestHosts(); }
    // Runs one call with the stored options and gives what was opened.
    QStringList Run(const QString& function, const std::shared_ptr<Adresse>& ziel, const std::shared_ptr<Adresse>& start = nullptr) {
        // Clearing first makes the result belong to this call alone. A new object per call keeps
        // no fields from the previous one, and with arguments present no options wizard may
        // appear, whether or not an address opens.
        rec.urls.clear();
        clsMapAdress m;
        m.Go(30050, Args(function, ziel, start));
        EXPECT_FALSE(m.OptionsWizard());
        return rec.urls;
    }
    OpenRecorder rec;
};

// The flag chooses the bytes that get encoded: ß is the single byte DF in Windows-1252 but C3 9F
// in UTF-8. A character the code page lacks becomes a question mark, which is then encoded itself
// as %3F.
TEST(MapValueEncoding, EveryByteOutsideTheUnreservedSetIsEncoded) {
    const struct {
        const char* value;
        bool utf8;
        const char* encoded;
    } cases[] = {
        {"Hauptstraße 1", false, "Hauptstra%DFe%201"},
        {"Hauptstraße 1", true, "Hauptstra%C3%9Fe%201"},
        {"a#b?c&d=e+f%g/h", false, "a%23b%3Fc%26d%3De%2Bf%25g%2Fh"},
        {"a#b?c&d=e+f%g/h", true, "a%23b%3Fc%26d%3De%2Bf%25g%2Fh"},
        {"Az09-._~", false, "Az09-._~"},
        {"€ Ω", false, "%80%20%3F"},  // the euro sign is 0x80 in Windows-1252; omega is not in it
        {"€ Ω", true, "%E2%82%AC%20%CE%A9"},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The inputs are UTF-8 literals, while the expected text is plain ASCII, since anything
        // outside the unreserved set has become a percent sequence.
        EXPECT_EQ(UrlOpener::EncodeValue(QString::fromUtf8(c.value), c.utf8), QString::fromLatin1(c.encoded));
    }
}

// The value for %1 contains "%2" and the value for %2 is "%1"; both must come out unchanged, which
// works only if inserted text is not scanned again. %3 and %7 have no value and stay as they are.
TEST(MapPlaceholders, FilledInOnePassOnlyWhereAValueIsGiven) {
    EXPECT_EQ(MapTemplates::Fill(QStringLiteral("a=%1&b=%2&c=%3&g=%7"), {{1, QStringLiteral("x%20%2y")}, {2, QStringLiteral("%1")}}),
              QStringLiteral("a=x%20%2y&b=%1&c=%3&g=%7"));
    // Quotes hold a word together and are dropped, and runs of spaces leave no empty words. The
    // quoted "%1 x" stays one word, so its placeholder is filled inside a single argument.
    EXPECT_EQ(MapTemplates::SplitWords(QStringLiteral("  \"/opt/my prog\" -a \"%1 x\"  %2 ")),
              (QStringList{QStringLiteral("/opt/my prog"), QStringLiteral("-a"), QStringLiteral("%1 x"), QStringLiteral("%2")}));
}

// From "12345 OT Neudorf, Kreis Süd" provider 2 uses "12345 Neudorf": the "OT " is removed and the
// text from the comma on is cut. Provider 3 removes only the "OT " and keeps the district.
TEST_F(MapAdressTest, MapAddressesOfEveryProviderTypeRouteAndCoding) {
    const auto ziel = MakeAdresse(QStringLiteral("Hauptstraße 1"), QStringLiteral("12345 OT Neudorf, Kreis Süd"));
    const auto heim = MakeAdresse(QStringLiteral("Am Weg 2"), QStringLiteral("54321 Heimstadt"));
    // The columns hold the registry texts, so Routing is "-1" for on and "0" for off. Typ 1 to 4
    // gives t=m, k, h and p; RouteType 1 to 4 gives an empty dirflg, then r, b and w. A route has
    // saddr and daddr in place of z and q.
    const struct {
        const char *provider, *coding, *typ, *zoom, *routing, *routeType;
        bool withStart;
        const char* url;
    } cases[] = {
        // The map example: ANSI and UTF-8.
        {"2", "1", "3", "16", "0", "1", false,
         "http://karten.test/maps?f=q&hl=de&ie=ansi&z=16&t=h&q=Hauptstra%DFe%201%2C12345%20Neudorf"},
        {"2", "2", "3", "16", "0", "1", false,
         "http://karten.test/maps?f=q&hl=de&ie=utf8&z=16&t=h&q=Hauptstra%C3%9Fe%201%2C12345%20Neudorf"},
        // Map type letters and the zoom.
        {"2", "1", "1", "3", "0", "1", false, "http://karten.test/maps?f=q&hl=de&ie=ansi&z=3&t=m&q=Hauptstra%DFe%201%2C12345%20Neudorf"},
        {"2", "1", "2", "19", "0", "1", false, "http://karten.test/maps?f=q&hl=de&ie=ansi&z=19&t=k&q=Hauptstra%DFe%201%2C12345%20Neudorf"},
        {"2", "1", "4", "16", "0", "1", false, "http://karten.test/maps?f=q&hl=de&ie=ansi&z=16&t=p&q=Hauptstra%DFe%201%2C12345%20Neudorf"},
        // Routing without a home address: the plain map.
        {"2", "1", "3", "16", "-1", "2", false,
         "http://karten.test/maps?f=q&hl=de&ie=ansi&z=16&t=h&q=Hauptstra%DFe%201%2C12345%20Neudorf"},
        // The route with each means of transport.
        {"2", "1", "3", "16", "-1", "1", true,
         "http://karten.test/maps?f=q&hl=de&ie=ansi&dirflg=&t=h&saddr=Am%20Weg%202%2C54321%20Heimstadt&daddr=Hauptstra%DFe%201%2C12345%20Neudorf"},
        {"2", "2", "1", "16", "-1", "2", true,
         "http://karten.test/maps?f=q&hl=de&ie=utf8&dirflg=r&t=m&saddr=Am%20Weg%202%2C54321%20Heimstadt&daddr=Hauptstra%C3%9Fe%201%2C12345%20Neudorf"},
        {"2", "1", "3", "16", "-1", "3", true,
         "http://karten.test/maps?f=q&hl=de&ie=ansi&dirflg=b&t=h&saddr=Am%20Weg%202%2C54321%20Heimstadt&daddr=Hauptstra%DFe%201%2C12345%20Neudorf"},
        {"2", "1", "3", "16", "-1", "4", true,
         "http://karten.test/maps?f=q&hl=de&ie=ansi&dirflg=w&t=h&saddr=Am%20Weg%202%2C54321%20Heimstadt&daddr=Hauptstra%DFe%201%2C12345%20Neudorf"},
        // A home address without routing: the plain map.
        {"2", "1", "3", "16", "0", "2", true,
         "http://karten.test/maps?f=q&hl=de&ie=ansi&z=16&t=h&q=Hauptstra%DFe%201%2C12345%20Neudorf"},
        // The business directory's map: the whole place line without "OT ", vector or hybrid.
        {"3", "1", "1", "12", "0", "1", false,
         "http://branchen.test/map/12345%20Neudorf%2C%20Kreis%20S%FCd/Hauptstra%DFe%201/?z=12&map=vector"},
        {"3", "2", "2", "16", "0", "1", false,
         "http://branchen.test/map/12345%20Neudorf%2C%20Kreis%20S%C3%BCd/Hauptstra%C3%9Fe%201/?z=16&map=hybrid"},
    };
    // Each round writes all six options, because the values of the previous row are still in the
    // registry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        SetOption(QStringLiteral("MapProvider"), QString::fromLatin1(c.provider));
        SetOption(QStringLiteral("MapCoding"), QString::fromLatin1(c.coding));
        SetOption(QStringLiteral("Typ"), QString::fromLatin1(c.typ));
        SetOption(QStringLiteral("Zoom"), QString::fromLatin1(c.zoom));
        SetOption(QStringLiteral("Routing"), QString::fromLatin1(c.routing));
        SetOption(QStringLiteral("RouteType"), QString::fromLatin1(c.routeType));
        // A route needs both the Routing option and a home address; rows with only one of the two
        // expect the plain map.
        EXPECT_EQ(Run(QStringLiteral("Map"), ziel, c.withStart ? heim : nullptr), QStringList{QString::fromLatin1(c.url)});
    }
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// "Ilse" and "Berger, Dr." become "Ilse Berger Dr.", so the comma goes but the text after it
// stays, while the place is cut at its comma. Provider 2 leaves out the street, provider 3 passes
// it in a field of its own, and provider 4 appends it to the place after a literal plus sign.
TEST_F(MapAdressTest, TelephoneAddressesOfEveryProvider) {
    const auto a = MakeAdresse(QStringLiteral("Lindenweg 3"), QStringLiteral("12345 Musterstadt, Ortsteil"), QStringLiteral("Berger, Dr."),
                               QStringLiteral("Ilse"));
    const struct {
        const char *provider, *coding, *url;
    } cases[] = {
        {"2", "1", "http://branchen.test/suche/Ilse%20Berger%20Dr./12345%20Musterstadt"},
        {"3", "1", "http://telefonbuch.test:8080/?kw=Ilse%20Berger%20Dr.&ort=12345%20Musterstadt&strasse=Lindenweg%203&cmd=search"},
        {"4", "2", "http://oertliche.test/?form_name=search_nat&kw=Ilse%20Berger%20Dr.&ci=12345%20Musterstadt+Lindenweg%203"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        SetOption(QStringLiteral("TelProvider"), QString::fromLatin1(c.provider));
        SetOption(QStringLiteral("TelCoding"), QString::fromLatin1(c.coding));
        EXPECT_EQ(Run(QStringLiteral("Tel"), a), QStringList{QString::fromLatin1(c.url)});
    }
    // Umlauts by the telephone coding.
    const auto b = MakeAdresse(QString(), QStringLiteral("12345 Köln"), QStringLiteral("Müller"));
    SetOption(QStringLiteral("TelProvider"), QStringLiteral("2"));
    SetOption(QStringLiteral("TelCoding"), QStringLiteral("1"));
    // The function text is matched without regard to case: "tel" here and "TEL" below give the
    // same search, and only the coding changes the umlauts.
    EXPECT_EQ(Run(QStringLiteral("tel"), b), QStringList{QStringLiteral("http://branchen.test/suche/M%FCller/12345%20K%F6ln")});
    SetOption(QStringLiteral("TelCoding"), QStringLiteral("2"));
    EXPECT_EQ(Run(QStringLiteral("TEL"), b), QStringList{QStringLiteral("http://branchen.test/suche/M%C3%BCller/12345%20K%C3%B6ln")});
    // Without a name line or place nothing opens.
    EXPECT_TRUE(Run(QStringLiteral("Tel"), MakeAdresse(QStringLiteral("Weg 1"), QStringLiteral("12345 Ort"), QString(), QStringLiteral("Ilse"))).isEmpty());
    EXPECT_TRUE(Run(QStringLiteral("Tel"), MakeAdresse(QStringLiteral("Weg 1"), QString(), QStringLiteral("Berger"))).isEmpty());
}

// A percent sign in a field is encoded too, so "%2" becomes "%252". That text again begins with
// "%2", and a second filling pass would replace it with another value. The home address comes
// first in the route, which puts such text ahead of the placeholders filled after it.
TEST_F(MapAdressTest, ReservedCharactersInFieldsAreEncodedAndNeverReadAsPlaceholders) {
    SetOption(QStringLiteral("MapProvider"), QStringLiteral("2"));
    SetOption(QStringLiteral("Routing"), QStringLiteral("-1"));
    const struct {
        const char *strasse, *encoded;
    } cases[] = {
        {"Weg #1", "Weg%20%231"}, {"Weg ?1", "Weg%20%3F1"}, {"A&B", "A%26B"}, {"a=b", "a%3Db"},
        {"a+b", "a%2Bb"},         {"50%", "50%25"},         {"a/b", "a%2Fb"}, {"%2", "%252"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strasse);
        // The street in the destination, and a home address holding "%2" and "%4" that is filled
        // before the fields after it.
        const auto heim = MakeAdresse(QStringLiteral("%2%4"), QStringLiteral("54321 Ort"));
        // Type, coding and means of transport are not set, so the expected address carries their
        // defaults: t=h, ie=ansi and an empty dirflg.
        const QStringList urls = Run(QStringLiteral("Map"), MakeAdresse(QString::fromUtf8(c.strasse), QStringLiteral("12345 Ort")), heim);
        EXPECT_EQ(urls, QStringList{QStringLiteral("http://karten.test/maps?f=q&hl=de&ie=ansi&dirflg=&t=h&saddr=%252%254%2C54321%20Ort&daddr=") +
                                    QString::fromLatin1(c.encoded) + QStringLiteral("%2C12345%20Ort")});
    }
}

// A null function text is left out of the dictionary by Args and opens nothing, while an empty but
// non-null one is passed on and counts as the map. An unknown word opens nothing, and for the map
// a name without street and place is not enough.
TEST_F(MapAdressTest, WithoutFunctionOrUsableAddressNothingOpens) {
    const auto a = MakeAdresse(QStringLiteral("Weg 1"), QStringLiteral("12345 Ort"), QStringLiteral("Berger"));
    EXPECT_TRUE(Run(QString(), a).isEmpty());
    EXPECT_TRUE(Run(QStringLiteral("Karte"), a).isEmpty());
    EXPECT_TRUE(Run(QStringLiteral("Map"), MakeAdresse(QString(), QString(), QStringLiteral("Berger"))).isEmpty());
    // An empty function text is the map.
    EXPECT_EQ(Run(QStringLiteral(""), a).size(), 1);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(MapAdressTest, AnAddressTheDesktopCannotOpenIsReported) {
    // The hook still records the address but reports failure, which is what leads to the message.
    rec.openResult = false;
    // The answer has to be waiting before the call, since the message is shown while Run is in
    // progress.
    TestEnv::Dialogs() << MB::IdOK;
    Run(QStringLiteral("Map"), MakeAdresse(QStringLiteral("Weg 1"), QStringLiteral("12345 Ort")));
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    // The count is asserted before the first entry is read, because indexing an empty list would
    // be undefined.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Die Adresse konnte nicht geöffnet werden:\r"
                                            "http://karten.test/maps?f=q&hl=de&ie=ansi&z=16&t=h&q=Weg%201%2C12345%20Ort"));
}

// The real opener: xdg-open finds no program for the address (status 3), and the user is told.
TEST_F(MapAdressTest, AnAddressXdgOpenCannotOpenIsReported) {
    // An empty hook lets the real opener run. The call returns the recorder's hook, which is kept
    // so that it can be put back at the end.
    const UrlOpener::OpenHook recorder = UrlOpener::SetOpenHook({});
    {
        // The inner block ends the stub's life before the recorder's hook returns. The stub exits
        // with status 3 for whatever it is asked to open.
        XdgOpenStub stub(3);
        TestEnv::Dialogs() << MB::IdOK;
        clsMapAdress m;
        m.Go(30050, Args(QStringLiteral("Map"), MakeAdresse(QStringLiteral("Weg 1"), QStringLiteral("12345 Ort"))));
        const QString address = QStringLiteral("http://karten.test/maps?f=q&hl=de&ie=ansi&z=16&t=h&q=Weg%201%2C12345%20Ort");
        // The address must arrive as one argument with its percent sequences untouched; decoding
        // or encoding it again would change the text.
        EXPECT_EQ(stub.Arguments(), QStringList{address});
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("Die Adresse konnte nicht geöffnet werden:\r") + address);
    }
    UrlOpener::SetOpenHook(recorder);
}

// The "other application": a stub program that writes each argument it receives on a line.
class OtherApplication : public MapAdressTest {
protected:
    // The script's name contains a space on purpose, so a template must quote the path to name the
    // program as one word.
    OtherApplication() {
        folder = TestEnv::Folder(QStringLiteral("stub"));
        stub = folder + QStringLiteral("/stub prog.sh");
        out = folder + QStringLiteral("/args.txt");
        QFile f(stub);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes to a temporary file and renames it when finished. The rename within
        // one folder happens in one step, so Received, which waits for args.txt to exist, cannot
        // read a half-written list.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\" && mv \"$0.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
        f.close();
        // A newly written file is normally not executable; the owner's right is added to those it
        // already has, or the script could not be started.
        QFile::setPermissions(stub, QFile::permissions(stub) | QFileDevice::ExeOwner);
    }
    // The arguments the stub received (waits up to five seconds for them).
    QStringList Received() {
        // The program runs on its own, so its output may come after the call has returned. Waiting
        // ends as soon as the file exists.
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(out) && t.elapsed() < 5000) QThread::msleep(20);
        QFile f(out);
        // The marker tells a program that never ran apart from one that ran without arguments,
        // which gives an empty list.
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<nothing>")};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // Each argument ends with a newline, so the split leaves one empty piece at the end. Only
        // that one is removed: the arguments "a" and "" are written as "a\n\n" and still come back
        // as two entries.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        f.close();
        // Without the removal the next call would find this file at once and return the old
        // arguments.
        QFile::remove(out);
        return lines;
    }
    QString folder, stub, out;
};

// The street values contain shell syntax that would create the file "touched" if a shell ever
// interpreted them. They must arrive as encoded text inside the argument their placeholder stands
// in.
TEST_F(OtherApplication, EachWordIsOneArgumentAndNoShellRuns) {
    const QString touched = folder + QStringLiteral("/touched");
    SetOption(QStringLiteral("MapProvider"), QStringLiteral("1"));
    SetOption(QStringLiteral("Routing"), QStringLiteral("-1"));
    // Split into words, this is the program and three arguments. The map call has no value for %3,
    // so it is passed on literally.
    SetOption(QStringLiteral("MapApp"), QLatin1Char('"') + stub + QStringLiteral("\" --ziel=%1 \"von %2\" %3"));
    const auto ziel = MakeAdresse(QStringLiteral("x; touch ") + touched, QStringLiteral("12345 Ort"));
    const auto heim = MakeAdresse(QStringLiteral("$(touch ") + touched + QStringLiteral(")"), QStringLiteral("54321 Heim"));
    Run(QStringLiteral("Map"), ziel, heim);
    // The test folder's path is not fixed, so its encoded form is computed here; each slash in it
    // becomes %2F.
    const QString enc = UrlOpener::EncodeValue(touched, false);
    EXPECT_EQ(Received(), (QStringList{QStringLiteral("--ziel=x%3B%20touch%20") + enc + QStringLiteral("%2C12345%20Ort"),
                                       QStringLiteral("von %24%28touch%20") + enc + QStringLiteral("%29%2C54321%20Heim"),
                                       QStringLiteral("%3")}));
    EXPECT_TRUE(rec.urls.isEmpty());
    // Checked after Received has returned, when the script has already run.
    EXPECT_FALSE(QFileInfo::exists(touched));

    // The telephone search: without "%3" no street.
    SetOption(QStringLiteral("TelProvider"), QStringLiteral("1"));
    // A telephone template need not use all three values; the next one takes only the street.
    SetOption(QStringLiteral("TelApp"), QLatin1Char('"') + stub + QStringLiteral("\" %1 %2"));
    const auto person = MakeAdresse(QStringLiteral("Weg 1"), QStringLiteral("12345 Ort"), QStringLiteral("Berger"), QStringLiteral("Ilse"));
    Run(QStringLiteral("Tel"), person);
    EXPECT_EQ(Received(), (QStringList{QStringLiteral("Ilse%20Berger"), QStringLiteral("12345%20Ort")}));
    SetOption(QStringLiteral("TelApp"), QLatin1Char('"') + stub + QStringLiteral("\" %3"));
    Run(QStringLiteral("Tel"), person);
    EXPECT_EQ(Received(), QStringList{QStringLiteral("Weg%201")});
    EXPECT_FALSE(QFileInfo::exists(touched));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// A record word that starts with "-" reaches the other application as a value, never as one of
// its options; the template's own options stay as written.
TEST_F(OtherApplication, RecordWordsStartingWithADashAreNoOptions) {
    SetOption(QStringLiteral("TelProvider"), QStringLiteral("1"));
    // The leading dash is encoded only where a value begins the word: "--new-instance" becomes
    // "%2D-new-instance". In "-o%2" the word begins with the template's own dash, so the value's
    // dash stays and gives "-o-12345%20Ort".
    SetOption(QStringLiteral("TelApp"), QLatin1Char('"') + stub + QStringLiteral("\" --suche %1 -o%2 %3"));
    const auto person = MakeAdresse(QStringLiteral("-rf /"), QStringLiteral("-12345 Ort"), QStringLiteral("--new-instance"));
    Run(QStringLiteral("Tel"), person);
    EXPECT_EQ(Received(), (QStringList{QStringLiteral("--suche"), QStringLiteral("%2D-new-instance"), QStringLiteral("-o-12345%20Ort"),
                                       QStringLiteral("%2Drf%20%2F")}));
    SetOption(QStringLiteral("MapProvider"), QStringLiteral("1"));
    SetOption(QStringLiteral("MapApp"), QLatin1Char('"') + stub + QStringLiteral("\" %1"));
    Run(QStringLiteral("Map"), person);
    // Street and place form one value here, so only the dash at the very start is encoded and the
    // one after the comma stays.
    EXPECT_EQ(Received(), QStringList{QStringLiteral("%2Drf%20%2F%2C-12345%20Ort")});
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// The program that runs is the one the template names: a record value that fills the template's
// first word never picks it, the template's own arguments never reach a program of its choice.
TEST_F(OtherApplication, ARecordValueNeverNamesTheProgram) {
    const QString touched = folder + QStringLiteral("/touched");
    // Two answers for two refused calls, one message each.
    TestEnv::Dialogs() << MB::IdOK << MB::IdOK;
    SetOption(QStringLiteral("TelProvider"), QStringLiteral("1"));
    // If the name filled the first word, this would run "touch" on the path and create the file.
    // The template's word "%1" is taken as the program name instead, which cannot be started.
    SetOption(QStringLiteral("TelApp"), QStringLiteral("%1 ") + touched);
    Run(QStringLiteral("Tel"), MakeAdresse(QString(), QStringLiteral("12345 Ort"), QStringLiteral("touch")));
    SetOption(QStringLiteral("TelApp"), QStringLiteral("%1"));
    // "true" would normally start and end silently, so here the message itself shows that the
    // value was not used as the program.
    Run(QStringLiteral("Tel"), MakeAdresse(QString(), QStringLiteral("12345 Ort"), QStringLiteral("true")));
    // A program started by mistake would run alongside the test; the pause gives it time to create
    // the file before its absence is checked.
    QThread::msleep(300);
    EXPECT_FALSE(QFileInfo::exists(touched));
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Das Programm konnte nicht gestartet werden:\r%1"));
    EXPECT_EQ(shown[1].text, QStringLiteral("Das Programm konnte nicht gestartet werden:\r%1"));
}

TEST_F(OtherApplication, AWebAddressTemplateOpensInTheBrowserAndAnEmptyOneDoesNothing) {
    SetOption(QStringLiteral("TelProvider"), QStringLiteral("1"));
    // A template that begins as a web address is not split into words: the space before the "x"
    // stays part of the address and is encoded as %20.
    SetOption(QStringLiteral("TelApp"), QStringLiteral("https://suche.test/?n=%1&o=%2&s=%3 x"));
    const auto person = MakeAdresse(QStringLiteral("Weg 1"), QStringLiteral("12345 Ort"), QStringLiteral("Berger"));
    EXPECT_EQ(Run(QStringLiteral("Tel"), person), QStringList{QStringLiteral("https://suche.test/?n=Berger&o=12345%20Ort&s=Weg%201%20x")});
    SetOption(QStringLiteral("TelApp"), QString());
    EXPECT_TRUE(Run(QStringLiteral("Tel"), person).isEmpty());
    SetOption(QStringLiteral("MapProvider"), QStringLiteral("1"));
    // MapApp is never written in this test, so the other application is chosen with no template
    // and the call ends without a message.
    EXPECT_TRUE(Run(QStringLiteral("Map"), person).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// Runs without the fixture and begins with no stored options, so the first block sees the built-in
// defaults. FunctionKind must be set before loading, because it decides which coding option is
// read.
TEST(MapOptionsLoad, RangesAndDefaults) {
    clsMapAdress m;
    m.FunctionKind = clsMapAdress::KindMap;
    m.LoadMapOptions();
    EXPECT_EQ(m.MapProvider, 2);
    EXPECT_FALSE(m.Routing);
    EXPECT_EQ(m.RouteType, 1);
    EXPECT_EQ(m.Zoom, 16);
    EXPECT_EQ(m.Typ, 3);
    EXPECT_EQ(m.Coding, 1);
    m.FunctionKind = clsMapAdress::KindTel;
    m.LoadMapOptions();
    EXPECT_EQ(m.TelProvider, 2);
    EXPECT_EQ(m.Coding, 1);

    // Values out of range fall back to the default: Zoom 25 and 0 give 16, while 19 is accepted.
    // "7x" is read as 7 from its leading digits, and RouteType -1 gives 4. Coding depends on the
    // kind: kind 1 takes MapCoding and ignores TelCoding, kind 2 takes TelCoding, and kind 3 does
    // not take MapCoding.
    const struct {
        const char *name, *stored;
        // A pointer to member lets one loop compare a different field in each row.
        long clsMapAdress::*member;
        long loaded;
        long kind;
    } cases[] = {
        {"Zoom", "25", &clsMapAdress::Zoom, 16, 1},       {"Zoom", "0", &clsMapAdress::Zoom, 16, 1},
        {"Zoom", "19", &clsMapAdress::Zoom, 19, 1},       {"Zoom", "7x", &clsMapAdress::Zoom, 7, 1},
        {"RouteType", "-1", &clsMapAdress::RouteType, 4, 1}, {"RouteType", "7", &clsMapAdress::RouteType, 1, 1},
        {"RouteType", "3", &clsMapAdress::RouteType, 3, 1},  {"MapProvider", "123", &clsMapAdress::MapProvider, 2, 1},
        {"MapProvider", "3", &clsMapAdress::MapProvider, 3, 1}, {"Typ", "5", &clsMapAdress::Typ, 3, 1},
        {"MapCoding", "2", &clsMapAdress::Coding, 2, 1},     {"TelCoding", "2", &clsMapAdress::Coding, 1, 1},
        {"TelProvider", "4", &clsMapAdress::TelProvider, 4, 2}, {"TelProvider", "0", &clsMapAdress::TelProvider, 2, 2},
        {"TelCoding", "2", &clsMapAdress::Coding, 2, 2},     {"MapCoding", "2", &clsMapAdress::Coding, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
        // Both codings are deleted before each row. Otherwise the MapCoding 2 of one row would
        // still be loaded in the next, which stores only TelCoding and expects 1. Deleting a value
        // that does not exist must also succeed, as in the first round.
        EXPECT_TRUE(Common().RegDelete(RegRoot::CurrentUser, QStringLiteral("MapAdress"), QStringLiteral("MapCoding")));
        EXPECT_TRUE(Common().RegDelete(RegRoot::CurrentUser, QStringLiteral("MapAdress"), QStringLiteral("TelCoding")));
        SetOption(QString::fromLatin1(c.name), QString::fromLatin1(c.stored));
        clsMapAdress o;
        o.FunctionKind = c.kind;
        o.LoadMapOptions();
        EXPECT_EQ(o.*(c.member), c.loaded);
    }
    SetOption(QStringLiteral("Routing"), QStringLiteral("-1"));
    // A longer template is cut, not rejected: of 1100 characters the first 1024 remain.
    SetOption(QStringLiteral("MapApp"), QString(1100, QLatin1Char('a')));
    clsMapAdress o;
    o.FunctionKind = clsMapAdress::KindMap;
    o.LoadMapOptions();
    EXPECT_TRUE(o.Routing);
    EXPECT_EQ(o.MapApp.size(), 1024);
}

}  // namespace
