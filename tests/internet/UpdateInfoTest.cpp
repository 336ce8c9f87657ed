// The update-information check against the loopback server: versions, the version file, the
// file list with the file to run, and the quick form.
#include "UpdateTestSupport.h"
#include "platform/base/clsEnvironment.h"

namespace {

using namespace UpdateTest;

class UpdateInfo : public UpdateFixture {};

struct VersionCase {
    const char* name;
    const char* ini;  // keys of [DEDovuz]
    long major, minor, revision;
    long state;
    bool answer;
    const char* version;
};

TEST_F(UpdateInfo, VersionsAgainstTheRunningProgram) {
    Serve(QStringLiteral("version.txt"), "5.1.203\r\n");
    Serve(QStringLiteral("version.htm"), "<html><body>5.9.9</body></html>");  // served as a text file
    const VersionCase cases[] = {
        {"newer", "updatever=5.1.203", 5, 1, 200, 1, true, "5.1.203"},
        {"same", "updatever=5.1.203", 5, 1, 203, 2, false, "5.1.203"},
        {"older", "updatever=5.1.203", 5, 2, 0, 3, false, "5.1.203"},
        {"too old", "updatever=9.0.0\r\nupdateverfrom=5.1.0", 5, 0, 900, 4, false, "9.0.0"},
        {"from equal to running", "updatever=5.1.203\r\nupdateverfrom=5.1.0", 5, 1, 0, 1, true, "5.1.203"},
        {"version file", "updatever=version.txt", 5, 1, 200, 1, true, "5.1.203"},
        // An HTML page gives no version: the parts stay 0, older than the running program.
        {"version page", "updatever=version.htm", 5, 1, 200, 3, false, ""},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        clsInternet fresh;
        fresh.SetDraw([] { return 6; });
        fresh.SetRunningVersion(c.major, c.minor, c.revision);
        Support(QStringLiteral("[DEDovuz]\r\n") + QString::fromUtf8(c.ini) + QStringLiteral("\r\n"));
        ASSERT_FALSE(fresh.SupportFilePath().isEmpty());
        EXPECT_EQ(fresh.GetUpdateInfo(false), c.answer);
        EXPECT_EQ(fresh.Info().UpdateState, c.state);
        EXPECT_EQ(fresh.Info().UpdateAvailable, c.answer);
        EXPECT_EQ(fresh.Info().UpdateVer, QString::fromUtf8(c.version));
        // The quick form compares the same way.
        EXPECT_EQ(fresh.GetUpdateInfo(true), c.answer);
        EXPECT_EQ(fresh.Info().UpdateState, c.state);
    }
}

TEST_F(UpdateInfo, FileListsAndTheFileToRun) {
    for (int i = 1; i <= 5; ++i) Serve(QStringLiteral("f%1.bin").arg(i), QByteArray(100 * i, 'x'));
    // The program INI file is fetched anew at every check.
    Support(QStringLiteral("[DEDovuz]\r\nredirect=dedovuz.ini\r\n"));
    ASSERT_TRUE(Found());
    const auto list = [&](const QString& section) {
        ProgramIni(QStringLiteral("[DEDovuz]\r\nupdatever=5.1.203\r\nupdatefiles=Liste\r\n[Liste]\r\n") + section);
        net.GetUpdateInfo(false);
    };

    // No count: file1 to file99, up to the first gap; without execute the first file runs.
    list(QStringLiteral("file1=f1.bin\r\nfile2=f2.bin\r\nfile4=f4.bin\r\n"));
    EXPECT_EQ(net.Info().FileCount, 2);
    EXPECT_EQ(net.Info().Files[1].URL, At(QStringLiteral("f2.bin")));
    EXPECT_EQ(net.Info().Files[1].Status, 200);
    EXPECT_EQ(net.Info().Files[1].Laenge, 200);
    EXPECT_FALSE(net.Info().Files[1].Datum.isEmpty());
    EXPECT_EQ(net.Info().UpdateExecute, At(QStringLiteral("f1.bin")));
    EXPECT_EQ(net.Info().ExecuteLength, 100);

    // execute "file2" in small letters: the second file.
    list(QStringLiteral("count=3\r\nfile1=f1.bin\r\nfile2=f2.bin\r\nfile3=f3.bin\r\nexecute=file2\r\n"));
    EXPECT_EQ(net.Info().FileCount, 3);
    EXPECT_EQ(net.Info().UpdateExecute, At(QStringLiteral("f2.bin")));
    EXPECT_EQ(net.Info().ExecuteLength, 200);

    // "FILE7" with five files stays as written and matches nothing: the size stays.
    list(QStringLiteral("file1=f1.bin\r\nfile2=f2.bin\r\nfile3=f3.bin\r\nfile4=f4.bin\r\nfile5=f5.bin\r\nexecute=FILE7\r\n"));
    EXPECT_EQ(net.Info().FileCount, 5);
    EXPECT_EQ(net.Info().UpdateExecute, QStringLiteral("FILE7"));
    EXPECT_EQ(net.Info().ExecuteLength, 200);

    // count 0: no files, execute not read.
    list(QStringLiteral("count=0\r\nfile1=f1.bin\r\nexecute=file1\r\n"));
    EXPECT_EQ(net.Info().FileCount, 0);
    EXPECT_EQ(net.Info().UpdateExecute, QStringLiteral("FILE7"));

    // Neither updatefiles nor update: the earlier list stays.
    list(QStringLiteral("count=2\r\nfile1=f3.bin\r\nfile2=f4.bin\r\n"));
    ProgramIni(QStringLiteral("[DEDovuz]\r\nupdatever=5.1.203\r\n"));
    net.GetUpdateInfo(false);
    EXPECT_EQ(net.Info().FileCount, 2);
    EXPECT_EQ(net.Info().Files[0].URL, At(QStringLiteral("f3.bin")));

    // The single update file.
    ProgramIni(QStringLiteral("[DEDovuz]\r\nupdatever=5.1.203\r\nupdate=f5.bin\r\n"));
    net.GetUpdateInfo(false);
    EXPECT_EQ(net.Info().FileCount, 1);
    EXPECT_EQ(net.Info().UpdateExecute, At(QStringLiteral("f5.bin")));
    EXPECT_EQ(net.Info().ExecuteLength, 500);
}

TEST_F(UpdateInfo, QuickFormFetchesNoDescriptionCountsOrHeaders) {
    app.helper = std::make_shared<HelperDouble>();
    Serve(QStringLiteral("neu.txt"), "Neuerungen\r\n");
    Serve(QStringLiteral("setup.bin"), "setup");
    Support(QStringLiteral("[DEDovuz]\r\nupdatever=5.1.203\r\nupdatemsg=neu.txt\r\nupdate=setup.bin\r\n"));
    ASSERT_TRUE(Found());
    server.ClearRequests();
    EXPECT_TRUE(net.GetUpdateInfo(true));
    EXPECT_EQ(server.Requests(), QStringList());
    EXPECT_EQ(net.Info().UpdateMsg, QString());
    EXPECT_EQ(net.Info().FileCount, 0);
    EXPECT_EQ(net.Info().AnzahlNeuerungen, 0);
    EXPECT_TRUE(static_cast<HelperDouble&>(*app.helper).calls.isEmpty());

    EXPECT_TRUE(net.GetUpdateInfo(false));
    EXPECT_EQ(server.Requests(), (QStringList{"/site/neu.txt", "/site/setup.bin"}));
    EXPECT_EQ(net.Info().UpdateMsg, Env().RtmDataDir() + QStringLiteral("/Internet/neu.txt"));
    EXPECT_EQ(TestFiles::ReadBytes(net.Info().UpdateMsg), QByteArray("Neuerungen\r\n"));
    EXPECT_EQ(net.Info().ExecuteLength, 5);
}

TEST_F(UpdateInfo, ProgramIniRedirectedFromTheSupportFile) {
    Serve(QStringLiteral("unter/dedovuz.ini"), "[DEDovuz]\r\nupdatever=5.1.300\r\n");
    Support(QStringLiteral("[DEDovuz]\r\nredirect=unter/DEDovuz.ini\r\nupdatever=1.0.0\r\n"));
    ASSERT_TRUE(Found());
    EXPECT_TRUE(net.GetUpdateInfo(true));
    EXPECT_EQ(net.Info().UpdateVer, QStringLiteral("5.1.300"));
    EXPECT_EQ(net.Info().UpdateIni, Env().RtmDataDir() + QStringLiteral("/Internet/DEDovuz.ini"));
}

}  // namespace
