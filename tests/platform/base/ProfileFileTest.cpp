// Profile files written as the profile functions write them: the first matching key replaced,
// a missing key added at the end of its section, a missing section at the end of the file, a
// missing file created; the other lines untouched, CP1252 on disk, nothing written when the value
// reads so already.
#include "platform/base/ProfileFile.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(ProfileFileWrite, EditsTheFirstMatchAndKeepsEverythingElse) {
    const QByteArray before = "; Kommentar\r\n[UserApp]\r\nAppCnt=3\r\nAppPath_100=C:\\a.exe\r\n\r\n[Config_M]\r\nSbAppID=100\r\n"
                              "[userapp]\r\nAppCnt=9\r\n";
    struct Case {
        const char *section, *key, *value;
        QByteArray after;
    } cases[] = {
        {"userAPP", "appcnt", "4",
         "; Kommentar\r\n[UserApp]\r\nAppCnt=4\r\nAppPath_100=C:\\a.exe\r\n\r\n[Config_M]\r\nSbAppID=100\r\n[userapp]\r\nAppCnt=9\r\n"},
        {"UserApp", "AppName_100", "Müller",
         "; Kommentar\r\n[UserApp]\r\nAppCnt=3\r\nAppPath_100=C:\\a.exe\r\nAppName_100=M\xfcller\r\n\r\n[Config_M]\r\nSbAppID=100\r\n"
         "[userapp]\r\nAppCnt=9\r\n"},
        {"Config_C", "ConfigIndex", "0",
         "; Kommentar\r\n[UserApp]\r\nAppCnt=3\r\nAppPath_100=C:\\a.exe\r\n\r\n[Config_M]\r\nSbAppID=100\r\n[userapp]\r\nAppCnt=9\r\n"
         "[Config_C]\r\nConfigIndex=0\r\n"},
    };
    const QString path = TestEnv::Folder(QStringLiteral("ini")) + QStringLiteral("/a.cfg");
    for (const Case& c : cases) {
        TestFiles::WriteBytes(path, before);
        ASSERT_TRUE(ProfileFile::WriteString(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                             QString::fromUtf8(c.value)));
        EXPECT_EQ(TestFiles::ReadBytes(path), c.after) << c.key;
        EXPECT_EQ(ProfileFile::GetString(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key)), QString::fromUtf8(c.value));
    }
}

TEST(ProfileFileWrite, CreatesAMissingFileAndLeavesAnUnchangedOneAlone) {
    const QString path = TestEnv::Folder(QStringLiteral("neu")) + QStringLiteral("/PFU/ScanSnap/x.cfg");
    ASSERT_TRUE(ProfileFile::WriteString(path, QStringLiteral("Config_M"), QStringLiteral("SbAppID"), QStringLiteral("103")));
    EXPECT_EQ(TestFiles::ReadBytes(path), QByteArray("[Config_M]\r\nSbAppID=103\r\n"));
    const QDateTime written = QFileInfo(path).lastModified();
    TestFiles::WriteBytes(path, "[Config_M]\nSbAppID = 103\n");
    const QByteArray lf = TestFiles::ReadBytes(path);
    ASSERT_TRUE(ProfileFile::WriteString(path, QStringLiteral("config_m"), QStringLiteral("sbappid"), QStringLiteral("103")));
    EXPECT_EQ(TestFiles::ReadBytes(path), lf);  // the same value: untouched, line ends and blanks included
    ASSERT_TRUE(ProfileFile::WriteString(path, QStringLiteral("Config_M"), QStringLiteral("SbAppID"), QStringLiteral("104")));
    EXPECT_EQ(TestFiles::ReadBytes(path), QByteArray("[Config_M]\nSbAppID=104\n"));
    Q_UNUSED(written);
}

// Files from outside may carry a byte-order mark and mix UTF-8 with CP1252 lines: every line is
// read in its own character set, the mark is no part of the first section's name.
TEST(ProfileFileRead, EachLineInItsOwnCharacterSet) {
    const QString path = TestEnv::Folder(QStringLiteral("ini-gemischt")) + QStringLiteral("/Server.ini");
    TestFiles::WriteBytes(path, "\xEF\xBB\xBF[Programm]\r\nName=M\xC3\xBCller\r\nOrt=K\xF6ln\r\nStra\xC3\x9F" "e=Hauptstra\xC3\x9F" "e 1\r\n");
    EXPECT_EQ(ProfileFile::GetString(path, QStringLiteral("Programm"), QStringLiteral("Name")), QStringLiteral("Müller"));
    EXPECT_EQ(ProfileFile::GetString(path, QStringLiteral("Programm"), QStringLiteral("Ort")), QStringLiteral("Köln"));
    EXPECT_EQ(ProfileFile::GetString(path, QStringLiteral("programm"), QStringLiteral("Straße")), QStringLiteral("Hauptstraße 1"));
}

}  // namespace
