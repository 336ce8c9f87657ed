/*
 * Checks how single values are read from an INI file and when the file is downloaded first. The
 * first two tests write a file and read it with ReadIniValue. The last two go through
 * GetIniSetting with a fake application and a fake internet, whose counter shows whether a
 * download was tried. The application and the counter are locals of the test that TLStart refers
 * to, so GetIniSetting may be called only while they live.
 */
#include "TestEnv.h"
#include "TestFiles.h"

#include "core/TLStart.h"
#include "platform/base/TLPath.h"
#include "platform/widgets/clsCommon.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(SettingsFile, ReadsWithProfileSemantics) {
    const QString ini = TestEnv::Folder(QStringLiteral("ini")) + QStringLiteral("/a.ini");
    // Blanks around the = and at the end of a value are dropped; quotes keep the blanks inside
    // them and are removed themselves. The escape \xF6 ends before the l, which is no hex digit; a
    // letter from a to f in its place would be read as part of the number.
    TestFiles::WriteBytes(ini,
              "; Kommentar\r\n"
              "[URL]\r\n"
              "HELPURL = https://hilfe.example/%1/%4 \r\n"
              "helpurl=zweiter Wert\r\n"
              "Quoted=\"  mit Blanks  \"\r\n"
              "[url]\r\n"
              "Other=aus dem zweiten Abschnitt\r\n"
              "[Default]\r\n"
              "Key=Vorgabe\r\n"
              "[Umlaute]\r\n"
              "Ort=K\xF6ln\r\n");
    struct Case {
        const char* section;
        const char* key;
        // A null QString equals an empty one, so these cases do not tell a missing key from an
        // empty value.
        QString value;
    };
    const Case cases[] = {
        {"url", "HelpUrl", QStringLiteral("https://hilfe.example/%1/%4")},  // case-insensitive, first wins
        {"URL", "Quoted", QStringLiteral("  mit Blanks  ")},
        {"URL", "Other", QString()},                                        // only the first section counts
        {"", "key", QStringLiteral("Vorgabe")},                              // empty section reads [Default]
        {"Umlaute", "Ort", QStringLiteral("Köln")},                          // CP1252 file
        {"URL", "Missing", QString()},
        {"Nothing", "Key", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TLStart::ReadIniValue(ini, QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.value)
            << c.section << "/" << c.key;
    // A missing file is answered like a missing key, with an empty text.
    EXPECT_EQ(TLStart::ReadIniValue(ini + QStringLiteral(".fehlt"), QStringLiteral("URL"), QStringLiteral("HELPURL")), QString());
}

TEST(SettingsFile, LongValuesAreCutToTheBuffer) {
    const QString ini = TestEnv::Folder(QStringLiteral("ini")) + QStringLiteral("/long.ini");
    TestFiles::WriteBytes(ini, "[Default]\nLang=" + QByteArray(40000, 'x') + "\n");
    // Of the 40000 characters the first 32766 come back; the rest is dropped without an error.
    EXPECT_EQ(TLStart::ReadIniValue(ini, QString(), QStringLiteral("Lang")).size(), 32766);
}

class FakeApp : public IApplication {
public:
    std::optional<bool> UseInternet() override { return true; }
};

class FakeInternet : public IInternet {
public:
    explicit FakeInternet(int& downloads) : m_downloads(downloads) {}
    QString Homepage() override { return QStringLiteral("http://127.0.0.1:9/Talvenor"); }
    // Joins the parts with slashes and turns them to lower case, which is why the expected address
    // has a small t in "talvenor".
    QString MakeURL(const QStringList& parts) override { return parts.join(QLatin1Char('/')).toLower(); }
    long Download(const QString& url, const QString&, bool, long, bool&) override {
        ++m_downloads;
        lastUrl = url;
        return 0;  // the download fails
    }
    // Static, like the counter kept outside, so that it can be read without access to the object
    // the factory made.
    static inline QString lastUrl;

private:
    int& m_downloads;
};

// The first call tries the download, fails and still reads the local file. SettingsChecked is set
// all the same, so the second call does not try again and the counter stays at 1.
TEST(SettingsFile, DownloadsAtMostOncePerRunEvenWhenItFails) {
    int downloads = 0;
    FakeApp app;
    TLStart::AppObj = &app;
    TLStart::SetInternetFactory([&] { return std::make_unique<FakeInternet>(downloads); });
    TestFiles::WriteBytes(TLStart::SettingsFilePath(), "[URL]\nHELPURL=lokal\n");

    EXPECT_EQ(TLStart::GetIniSetting(QStringLiteral("URL"), QStringLiteral("HELPURL")), QStringLiteral("lokal"));
    EXPECT_TRUE(TLStart::SettingsChecked);
    EXPECT_EQ(TLStart::GetIniSetting(QStringLiteral("URL"), QStringLiteral("AdditionalDocs")), QString());
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(FakeInternet::lastUrl, QStringLiteral("http://127.0.0.1:9/talvenor/dedovuz/tlsettings.ini"));
}

TEST(SettingsFile, NoDownloadWithoutInternetUse) {
    int downloads = 0;
    IApplication silent;  // answers nothing: UseInternet counts as False
    TLStart::AppObj = &silent;
    TLStart::SetInternetFactory([&] { return std::make_unique<FakeInternet>(downloads); });
    EXPECT_EQ(TLStart::GetIniSetting(QStringLiteral("URL"), QStringLiteral("HELPURL")), QString());
    // The check counts as done even though nothing was fetched.
    EXPECT_TRUE(TLStart::SettingsChecked);
    EXPECT_EQ(downloads, 0);
}

}  // namespace
