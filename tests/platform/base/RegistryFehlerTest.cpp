// Settings that a configuration folder refuses (mounted read only, or full): every write says
// so to its caller, and the user hears of it once per folder, not once per write.
#include "KleinerDatentraeger.h"
#include "TestEnv.h"
#include "support/HaeltSperre.h"

#include "platform/base/Registry.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/rtf/RtfReader.h"

#include "platform/base/TLPath.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QWidget>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The user's registry inside a small file system of the test.
class KonfigOrdner {
public:
    KonfigOrdner() : m_platte(QStringLiteral("konfig")), m_vorher(qgetenv("XDG_CONFIG_HOME")) {
        if (!m_platte.Bereit()) return;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_platte.Ordner()));
        Registry::Reset();
    }
    ~KonfigOrdner() {
        qputenv("XDG_CONFIG_HOME", m_vorher);
        Registry::Reset();
    }
    KleinerDatentraeger& Platte() { return m_platte; }
    QString Ordner() const { return m_platte.Ordner() + QStringLiteral("/Talvenor"); }

private:
    KleinerDatentraeger m_platte;
    QByteArray m_vorher;
};

// Writes of several callers: a value, a removal, a setting, a window place.
std::vector<bool> VieleSchreibzugriffe() {
    QWidget w;
    w.setObjectName(QStringLiteral("frmProbe"));
    w.setGeometry(10, 20, 300, 200);
    return {Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Drucker"), QStringLiteral("Fax")),
            Common().RegDelete(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Alt")),
            Common().Settings().SetBool(QStringLiteral("ShowToolbar"), false),
            Common().SaveFormPlace(&w, QStringLiteral("DEDovuz")),
            Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Aufkleber"), QStringLiteral("Quer"), QStringLiteral("-1"))};
}

TEST(RegistryFehler, AFolderThatRefusesWritesIsToldOnceAndEveryWriteAnswersFalse) {
    struct Fall {
        const char* name;
        const char* grund;
    };
    for (const Fall& fall : {Fall{"schreibgeschuetzt", "der Datenträger ist schreibgeschützt"}, Fall{"voll", "der Datenträger ist voll"}}) {
        SCOPED_TRACE(fall.name);
        KonfigOrdner konfig;
        if (!konfig.Platte().Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
        ASSERT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Drucker"),
                                      QStringLiteral("Laserdrucker")));
        ASSERT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Alt"), QStringLiteral("1")));
        if (QByteArray(fall.name) == "voll") konfig.Platte().Fuellen();
        else konfig.Platte().Schreibschutz(true);

        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        for (bool ok : VieleSchreibzugriffe()) EXPECT_FALSE(ok);
        for (bool ok : VieleSchreibzugriffe()) EXPECT_FALSE(ok);
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, QStringLiteral("MsgBox"));
        EXPECT_EQ(shown[0].title, QStringLiteral("Einstellungen"));
        EXPECT_EQ(shown[0].flags, MB::Exclamation);
        EXPECT_EQ(shown[0].text, QStringLiteral("Die Einstellungen können im Ordner \"%1\" nicht gespeichert werden (%2).\r\r"
                                                "Geänderte Einstellungen gelten nur, solange das Programm läuft. Bitte prüfen Sie, "
                                                "ob der Ordner beschreibbar ist und der Datenträger Platz hat.")
                                     .arg(konfig.Ordner(), QString::fromUtf8(fall.grund)));
        // The refused changes hold for the run, as the message says; the file keeps the old ones.
        EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Drucker")), QStringLiteral("Fax"));
        EXPECT_EQ(RegistryHive(Registry::User().File(), true).Read(QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Drucker")),
                  QStringLiteral("Laserdrucker"));

        // Writable again, the writes succeed; a later refusal is told again, once.
        konfig.Platte().Schreibschutz(false);
        konfig.Platte().Freimachen();
        TestEnv::Dialogs().Clear();
        for (bool ok : VieleSchreibzugriffe()) EXPECT_TRUE(ok);
        EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
        konfig.Platte().Schreibschutz(true);
        TestEnv::Dialogs() << MB::IdOK;
        for (bool ok : VieleSchreibzugriffe()) EXPECT_FALSE(ok);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        konfig.Platte().Schreibschutz(false);
        TestEnv::Dialogs().Clear();
    }
}

// While the program ends its windows no message can be shown: a refusal then is not counted as
// told, and the next refusal after the end shows the message.
TEST(RegistryFehler, ARefusalWhileTheProgramEndsIsToldAtTheNextChance) {
    KonfigOrdner konfig;
    if (!konfig.Platte().Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
    ASSERT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Drucker"),
                                  QStringLiteral("Laserdrucker")));
    konfig.Platte().Schreibschutz(true);
    TestEnv::Dialogs().Clear();
    {
        WorkGuard::Ending ending;
        for (bool ok : VieleSchreibzugriffe()) EXPECT_FALSE(ok);
        EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    }
    TestEnv::Dialogs() << MB::IdOK;
    for (bool ok : VieleSchreibzugriffe()) EXPECT_FALSE(ok);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Einstellungen"));
    konfig.Platte().Schreibschutz(false);
    TestEnv::Dialogs().Clear();
}

// "Geänderte Einstellungen gelten nur, solange das Programm läuft": what the folder refused is
// read back for the rest of the run, removals too, and a later change on top of it wins.
TEST(RegistryFehler, RefusedChangesHoldForTheRunAndTheFileKeepsItsContent) {
    KonfigOrdner konfig;
    if (!konfig.Platte().Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString brief = QStringLiteral("DEDovuz\\Aufkleber");
    ASSERT_TRUE(Common().RegWrite(RegRoot::CurrentUser, brief, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker")));
    ASSERT_TRUE(Common().RegWrite(RegRoot::CurrentUser, brief, QStringLiteral("Quer"), QStringLiteral("-1")));
    ASSERT_TRUE(Common().Settings().SetLong(QStringLiteral("UpdateMode"), 1));
    konfig.Platte().Fuellen();
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK;

    EXPECT_FALSE(Common().RegWrite(RegRoot::CurrentUser, brief, QStringLiteral("Drucker"), QStringLiteral("Etikettendrucker")));
    EXPECT_FALSE(Common().RegDelete(RegRoot::CurrentUser, brief, QStringLiteral("Quer")));
    EXPECT_FALSE(Common().Settings().SetLong(QStringLiteral("UpdateMode"), 3));
    EXPECT_FALSE(Common().RegWrite(RegRoot::CurrentUser, brief, QStringLiteral("Drucker"), QStringLiteral("Fax")));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);

    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, brief, QStringLiteral("Drucker")), QStringLiteral("Fax"));
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, brief, QStringLiteral("Quer")), QString());
    EXPECT_EQ(Common().Settings().UpdateMode(), 3);
    const RegistryHive datei(Registry::User().File(), true);
    EXPECT_EQ(datei.Read(brief, QStringLiteral("Drucker")), QStringLiteral("Laserdrucker"));
    EXPECT_EQ(datei.Read(brief, QStringLiteral("Quer")), QStringLiteral("-1"));

    // Room again: a new change is stored, and the refused ones still hold over the file.
    konfig.Platte().Freimachen();
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, brief, QStringLiteral("Hoch"), QStringLiteral("1")));
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, brief, QStringLiteral("Drucker")), QStringLiteral("Fax"));
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, brief, QStringLiteral("Hoch")), QStringLiteral("1"));
    TestEnv::Dialogs().Clear();
}

// A write that changes nothing reaches no disk: it says nothing about the folder, and the
// refusal already told is not told again at the next write.
TEST(RegistryFehler, AWriteThatChangesNothingDoesNotRepeatTheMessage) {
    KonfigOrdner konfig;
    if (!konfig.Platte().Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString brief = QStringLiteral("DEDovuz\\Brief");
    ASSERT_TRUE(Common().RegWrite(RegRoot::CurrentUser, brief, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker")));
    konfig.Platte().Fuellen();
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK << MB::IdOK << MB::IdOK;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Common().RegWrite(RegRoot::CurrentUser, brief, QStringLiteral("Endlos"), QString::number(i)));
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, brief, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker")));
    }
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    TestEnv::Dialogs().Clear();
}

// Another process holds the settings file's lock (stopped in its write): a write waits no longer
// than the limit, says why, and keeps the change for the run; the next write does not wait again.
TestEnv::Child haeltSperre("haelt-einstellungssperre", TestLocks::HaeltSperre);

TEST(RegistryFehler, ASettingsFileLockedByAnotherProcessCostsTheWaitOnceAndIsTold) {
    Registry::Reset();
    const QString brief = QStringLiteral("DEDovuz\\Brief");
    ASSERT_TRUE(Common().RegWrite(RegRoot::CurrentUser, brief, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker")));
    QProcess halter;
    halter.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("haelt-einstellungssperre"), {Registry::User().File() + QStringLiteral(".lock")}));
    QByteArray out;
    while (!out.contains("READY\n") && halter.waitForReadyRead(10000)) out += halter.readAllStandardOutput();
    ASSERT_TRUE(out.contains("READY\n"));

    const int vorher = Registry::SetLockWaitMs(1500);
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK;
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_FALSE(Common().RegWrite(RegRoot::CurrentUser, brief, QStringLiteral("Drucker"), QStringLiteral("Fax")));
    EXPECT_GE(uhr.elapsed(), 1400);
    EXPECT_LT(uhr.elapsed(), 5000);
    uhr.restart();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Common().Settings().SetLong(QStringLiteral("UpdateMode"), i));
    EXPECT_LT(uhr.elapsed(), 1000);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
              Registry::FailureMessage(TLPath::Folder(Registry::User().File()),
                                       QStringLiteral("die Einstellungsdatei ist von einem anderen Programm gesperrt")));
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, brief, QStringLiteral("Drucker")), QStringLiteral("Fax"));

    // Released, the next write takes the lock and stores.
    halter.write("\n");
    halter.closeWriteChannel();
    ASSERT_TRUE(halter.waitForFinished(10000));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, brief, QStringLiteral("Drucker"), QStringLiteral("Laserdrucker")));
    EXPECT_EQ(RegistryHive(Registry::User().File(), true).Read(brief, QStringLiteral("Drucker")), QStringLiteral("Laserdrucker"));
    Registry::SetLockWaitMs(vorher);
    Registry::Reset();
    TestEnv::Dialogs().Clear();
}

}  // namespace
