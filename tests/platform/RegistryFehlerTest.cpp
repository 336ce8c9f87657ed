// Settings that a configuration folder refuses (mounted read only, or full): every write says
// so to its caller, and the user hears of it once per folder, not once per write.
#include "KleinerDatentraeger.h"
#include "TestEnv.h"

#include "platform/WorkGuard.h"
#include "platform/tlrtm.h"
#include "platform/tlrtm/clsSettings.h"

#include <QWidget>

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
        // What is read is what is stored.
        EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Drucker")),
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

}  // namespace
