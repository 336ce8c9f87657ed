// What the real program keeps for its user stays the user's: under the usual umask 022 and a
// home folder of mode 0755, another local user (nobody) can read none of the folders the program
// made for its data, its databases or the log book (the letters' PDF copies: frmBriefPrintTest).
#include "support/RealProgram.h"
#include "TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True when the user nobody could read path: list it when it is a folder, else read it.
bool NobodyReads(const QString& path) {
    const bool folder = QFileInfo(path).isDir();
    QProcess p;
    p.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                                        QStringLiteral("--"), folder ? QStringLiteral("ls") : QStringLiteral("cat"), path});
    if (!p.waitForFinished(30000)) p.kill();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

TEST(PrivateDataBinary, AnotherUserReadsNoneOfTheProgramsData) {
    if (::geteuid() != 0 || !::getpwnam("nobody")) GTEST_SKIP() << "needs root and the user nobody";
    const QString home = TestEnv::Home();
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0755), 0);
    // The home itself is open to nobody, as useradd makes it: what keeps the data private is the
    // program's own folders.
    ASSERT_TRUE(NobodyReads(home)) << "the test's home cannot be reached by nobody";
    // The address database from the menu, and the letter window with its databases; the program
    // is ended only once that window shows.
    const QByteArray actions = "menu:Adressen\nmenu:Brief erstellen\nwait:frmBrief\n";
    const mode_t vorher = ::umask(022);
    RealProgram program(TestEnv::Folder(QStringLiteral("privat")), "", actions);
    const bool gestartet = program.Start();
    ::umask(vorher);
    ASSERT_TRUE(gestartet);
    const bool fertig = program.WaitDone(int(actions.count('\n')), 60000);
    program.End();
    ASSERT_TRUE(fertig) << program.Record();

    const QString daten = home + QStringLiteral("/.local/share/Talvenor");
    const QString arbeit = home + QStringLiteral("/Dokumente/Talvenor Velinor");
    const QString logbuch = daten + QStringLiteral("/DEDovuz.Log");
    ASSERT_TRUE(QFileInfo::exists(logbuch)) << QDir(daten).entryList().join(u' ').toStdString();
    QStringList geprueft;
    for (const QString& wurzel : {daten, arbeit, home + QStringLiteral("/.config/Talvenor")}) {
        ASSERT_TRUE(QFileInfo(wurzel).isDir()) << wurzel.toStdString();
        geprueft << wurzel;
        QDirIterator it(wurzel, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) geprueft << it.next();
    }
    EXPECT_TRUE(geprueft.contains(arbeit + QStringLiteral("/Adressen.DBD/Daten.sqlite"))) << geprueft.join(u'\n').toStdString();
    for (const QString& pfad : geprueft) EXPECT_FALSE(NobodyReads(pfad)) << pfad.toStdString();
}
