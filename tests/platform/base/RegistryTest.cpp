#include "TestEnv.h"

#include "platform/base/Hinweis.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(Registry, KeysAndNamesIgnoreCaseAndValuesKeepEveryCharacter) {
    RegistryHive& reg = Registry::User();
    const QString odd = QStringLiteral(" führend\tTab\r\nZeile2 = [x] \\ Ende ");
    ASSERT_TRUE(reg.Write(QStringLiteral("DEDovuz\\Forms\\frmMain"), QStringLiteral("Links"), QStringLiteral("1200")));
    ASSERT_TRUE(reg.Write(QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Na=me"), odd));
    EXPECT_EQ(reg.Read(QStringLiteral("dedovuz\\FORMS\\FrmMain"), QStringLiteral("LINKS")), QStringLiteral("1200"));
    EXPECT_EQ(reg.Read(QStringLiteral("/DEDovuz/Forms/frmMain/"), QStringLiteral("links")), QStringLiteral("1200"));
    EXPECT_EQ(reg.Read(QStringLiteral("DEDovuz\\Brief"), QStringLiteral("na=me")), odd);
    EXPECT_FALSE(reg.Value(QStringLiteral("DEDovuz\\Brief"), QStringLiteral("fehlt")).has_value());

    // Overwriting keeps the first spelling; a fresh reader sees the same.
    ASSERT_TRUE(reg.Write(QStringLiteral("dedovuz\\forms\\FRMMAIN"), QStringLiteral("links"), QStringLiteral("0")));
    RegistryHive again(reg.File(), true);
    EXPECT_EQ(again.Read(QStringLiteral("DEDovuz\\Forms\\frmMain"), QStringLiteral("Links")), QStringLiteral("0"));
    EXPECT_EQ(again.ValueNames(QStringLiteral("DEDovuz\\Forms\\frmMain")), QStringList{QStringLiteral("Links")});
    EXPECT_EQ(again.SubKeys(QStringLiteral("dedovuz")), (QStringList{QStringLiteral("Brief"), QStringLiteral("Forms")}));
    EXPECT_FALSE(again.Write(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")));  // read only

    ASSERT_TRUE(reg.DeleteValue(QStringLiteral("DEDovuz\\Brief"), QStringLiteral("NA=ME")));
    EXPECT_EQ(reg.Read(QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Na=me")), QString());
    ASSERT_TRUE(reg.DeleteKey(QStringLiteral("DEDovuz\\Forms")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("DEDovuz\\Forms\\frmMain")));
}

TEST(Registry, CommonReadsTheUserHiveAndTheReadOnlyMachineHive) {
    const QString machine = TestEnv::Folder(QStringLiteral("etc-xdg/Talvenor")) + QStringLiteral("/registry.ini");
    {
        RegistryHive seed(machine, false);
        ASSERT_TRUE(seed.Write(QStringLiteral("DEDovuz"), QStringLiteral("NoPrinterCheck"), QStringLiteral("1")));
    }
    Registry::Reset();
    EXPECT_EQ(Common().RegRead(RegRoot::LocalMachine, QStringLiteral("dedovuz"), QStringLiteral("noprintercheck")), QStringLiteral("1"));
    EXPECT_FALSE(Common().RegWrite(RegRoot::LocalMachine, QStringLiteral("DEDovuz"), QStringLiteral("X"), QStringLiteral("1")));
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz"), QStringLiteral("NoPrinterCheck")), QString());
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("WM_Talvenor"), QStringLiteral("DEDovuz")));
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, QString(), QStringLiteral("wm_talvenor")), QStringLiteral("DEDovuz"));
}

TEST(Registry, ADamagedFileStaysReadable) {
    const QString file = Registry::User().File();
    TLPath::MakeFolder(TLPath::Folder(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kaputt ohne Abschnitt\n[DEDovuz]\nGut=1\nohne Gleichheitszeichen\n[halb");
    f.close();
    EXPECT_EQ(Registry::User().Read(QStringLiteral("DEDovuz"), QStringLiteral("Gut")), QStringLiteral("1"));
    EXPECT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz"), QStringLiteral("Neu"), QStringLiteral("2")));
    EXPECT_EQ(Registry::User().Read(QStringLiteral("DEDovuz"), QStringLiteral("Gut")), QStringLiteral("1"));
}

// A settings file as the README shows it: a single backslash in a section name separates the
// key's parts. Files of earlier versions (a doubled backslash) and files written by hand with a
// byte order mark, CR LF line ends, blanks after the "]" or around a value's "=" read the same.
TEST(Registry, ASectionNameWithSingleBackslashesIsTheKeyPath) {
    const QString file = Registry::User().File();
    TLPath::MakeFolder(TLPath::Folder(file));
    const QByteArray dateien[] = {
        "[Velinor\\Datenbank]\nServer=host=/srv/pg dbname=velinor\n",
        "[Velinor\\\\Datenbank]\nServer=host=/srv/pg dbname=velinor\n",
        "\xef\xbb\xbf[Velinor\\Datenbank]  \r\nServer=host=/srv/pg dbname=velinor\r\n",
        "[Velinor/Datenbank]\nServer=host=/srv/pg dbname=velinor\n",
        "[Velinor\\Datenbank]\nServer = host=/srv/pg dbname=velinor\n",
        "[Velinor\\Datenbank]\n  Server\t=\thost=/srv/pg dbname=velinor\n",
    };
    for (const QByteArray& inhalt : dateien) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
        f.close();
        RegistryHive hive(file, true);
        EXPECT_EQ(hive.Read(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server")), QStringLiteral("host=/srv/pg dbname=velinor"))
            << inhalt.toStdString();
        EXPECT_EQ(hive.SubKeys(QStringLiteral("Velinor")), QStringList{QStringLiteral("Datenbank")}) << inhalt.toStdString();
        EXPECT_FALSE(hive.KeyExists(QStringLiteral("VelinorDatenbank"))) << inhalt.toStdString();
    }
    // The program writes the key as the README shows it, and keeps what was there.
    ASSERT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz\\Forms\\frmMain"), QStringLiteral("Links"), QStringLiteral("1200")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray geschrieben = f.readAll();
    EXPECT_TRUE(geschrieben.contains("[Velinor\\Datenbank]\nServer=host=/srv/pg dbname=velinor\n")) << geschrieben.toStdString();
    EXPECT_TRUE(geschrieben.contains("[DEDovuz\\Forms\\frmMain]\nLinks=1200\n")) << geschrieben.toStdString();
    // A key with a line break cannot break the file: it counts as a blank.
    ASSERT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz\\Zeile\neins"), QStringLiteral("Wert"), QStringLiteral("1")));
    RegistryHive again(file, true);
    EXPECT_EQ(again.Read(QStringLiteral("DEDovuz\\Zeile eins"), QStringLiteral("Wert")), QStringLiteral("1"));
    EXPECT_EQ(again.Read(QStringLiteral("DEDovuz\\Zeile\neins"), QStringLiteral("Wert")), QStringLiteral("1"));
    EXPECT_EQ(again.Read(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server")), QStringLiteral("host=/srv/pg dbname=velinor"));
    EXPECT_EQ(again.SubKeys(QStringLiteral("DEDovuz")), (QStringList{QStringLiteral("Forms"), QStringLiteral("Zeile eins")}));
    // Blanks at the ends of a name and of a value the program writes come back as they were.
    ASSERT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz"), QStringLiteral(" Rand "), QStringLiteral(" Wert ")));
    RegistryHive third(file, true);
    EXPECT_EQ(third.Read(QStringLiteral("DEDovuz"), QStringLiteral(" Rand ")), QStringLiteral(" Wert "));
    EXPECT_FALSE(third.Value(QStringLiteral("DEDovuz"), QStringLiteral("Rand")).has_value());
}

// Child: writes count values name0..name<count-1> under one key.
int WriterChild(const QStringList& args) {
    const QString prefix = args.value(0);
    const int count = args.value(1).toInt();
    for (int i = 0; i < count; ++i)
        if (!Registry::User().Write(QStringLiteral("DEDovuz\\Gemeinsam"), prefix + QString::number(i), QString::number(i)))
            return 1;
    return 0;
}
TestEnv::Child writer("registry-writer", WriterChild);

// Child: writes one value, reports it on stdout, then waits to be killed.
int WriteThenWaitChild(const QStringList&) {
    EXPECT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz"), QStringLiteral("Absturz"), QStringLiteral("geschrieben")));
    std::printf("written\n");
    std::fflush(stdout);
    for (;;) ::pause();
}
TestEnv::Child waiter("registry-write-then-wait", WriteThenWaitChild);

TEST(Registry, TwoProcessesWritingAtOnceLoseNothing) {
    QProcess a, b;
    a.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("registry-writer"), {QStringLiteral("a"), QStringLiteral("60")}));
    b.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("registry-writer"), {QStringLiteral("b"), QStringLiteral("60")}));
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    const QStringList names = Registry::User().ValueNames(QStringLiteral("DEDovuz\\Gemeinsam"));
    EXPECT_EQ(names.size(), 120);
    EXPECT_EQ(Registry::User().Read(QStringLiteral("DEDovuz\\Gemeinsam"), QStringLiteral("a59")), QStringLiteral("59"));
    EXPECT_EQ(Registry::User().Read(QStringLiteral("DEDovuz\\Gemeinsam"), QStringLiteral("b0")), QStringLiteral("0"));
}

TEST(Registry, AValueWrittenBeforeSigkillIsThere) {
    QProcess p;
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("registry-write-then-wait"), {}));
    ASSERT_TRUE(p.waitForReadyRead(30000));
    ASSERT_TRUE(p.readAll().startsWith("written"));
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished();
    EXPECT_EQ(Registry::User().Read(QStringLiteral("DEDovuz"), QStringLiteral("Absturz")), QStringLiteral("geschrieben"));
}

// A settings file that is a link (a folder of settings kept elsewhere) is replaced by the
// written file, as a settings file has always been: what the link led to stays as it was, also
// its mode, and a place that takes no writes behind the link refuses nothing.
TEST(Registry, ASettingsFileThatIsALinkIsReplacedAndWhatItLedToStaysAsItWas) {
    const QString folder = TestEnv::Folder(QStringLiteral("registry-link"));
    const QString elsewhere = folder + QStringLiteral("/anderswo.ini");
    const QByteArray before = "[DEDovuz]\nAlt=1\n";
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(before), before.size());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const QString file = folder + QStringLiteral("/registry.ini");
    ASSERT_TRUE(QFile::link(elsewhere, file));

    RegistryHive reg(file, false);
    ASSERT_TRUE(reg.Write(QStringLiteral("DEDovuz"), QStringLiteral("Neu"), QStringLiteral("2")));

    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_EQ(modeOf(file), 0600u);
    RegistryHive fresh(file, true);
    EXPECT_EQ(fresh.Read(QStringLiteral("DEDovuz"), QStringLiteral("Alt")), QStringLiteral("1"));
    EXPECT_EQ(fresh.Read(QStringLiteral("DEDovuz"), QStringLiteral("Neu")), QStringLiteral("2"));
    QFile f(elsewhere);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(modeOf(elsewhere), 0644u);
}

// Child: writes a value into the settings file args[0]; exits 0 when the write held.
int SchreibtEinstellung(const QStringList& args) {
    // A refusal is told on the error output: the child has no windows.
    Hinweis::SetAnzeige([](const QString&, const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    RegistryHive reg(args.value(0), false);
    return reg.Write(QStringLiteral("DEDovuz"), QStringLiteral("Neu"), QStringLiteral("2")) ? 0 : 1;
}
TestEnv::Child schreibtEinstellung("registry-schreibt-einstellung", SchreibtEinstellung);

// A settings file made read-only, in a folder its user may write, is replaced all the same, as it
// has always been: it is the program's own file. Written by another user, since root may write
// any file.
TEST(Registry, AReadOnlySettingsFileInAWritableFolderIsReplaced) {
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "acting as another user needs root and setpriv";
    constexpr uid_t kNobody = 65534;
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString file = ordner.path() + QStringLiteral("/registry.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("[DEDovuz]\nAlt=1\n"), 16);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(ordner.path()).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(ordner.path()).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0400), 0);
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kNobody, kNobody), 0);

    QProcess p;
    p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                   QStringLiteral("--clear-groups"), TestEnv::SelfPath()} +
                                           TestEnv::ChildArguments(QStringLiteral("registry-schreibt-einstellung"), {file}));
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    RegistryHive fresh(file, true);
    EXPECT_EQ(fresh.Read(QStringLiteral("DEDovuz"), QStringLiteral("Alt")), QStringLiteral("1"));
    EXPECT_EQ(fresh.Read(QStringLiteral("DEDovuz"), QStringLiteral("Neu")), QStringLiteral("2"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
