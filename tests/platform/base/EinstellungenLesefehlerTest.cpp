// A settings file or profile file that cannot be read whole (a read that fails part-way, a file
// the user may not read) is never rewritten from what this run knows: every setting stays in
// the file, the write answers false, and the user is told once. The failing read comes from a
// library preloaded into a child process.
#include "TestEnv.h"
#include "TestFiles.h"

#include "platform/base/ProfileFile.h"
#include "platform/base/Registry.h"
#include "platform/widgets/ScriptedDialogDriver.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// Child: writes two values into the store args[0] ("registry" or "profil", file args[1]);
// prints how many writes succeeded and the texts of the messages shown.
int SchreibtEinstellungen(const QStringList& args) {
    auto owned = std::make_unique<ScriptedDialogDriver>();
    ScriptedDialogDriver& dialoge = *owned;
    SetDialogDriver(std::move(owned));
    for (int i = 0; i < 4; ++i) dialoge << 1;
    int ok = 0;
    for (const char* wert : {"Fax", "Drucker 2"}) {
        const QString w = QString::fromLatin1(wert);
        if (args.value(0) == QLatin1String("registry"))
            ok += Registry::User().Write(QStringLiteral("DEDovuz\\Brief"), QStringLiteral("Drucker"), w) ? 1 : 0;
        else
            ok += ProfileFile::WriteString(args.value(1), QStringLiteral("Scan"), QStringLiteral("Drucker"), w) ? 1 : 0;
    }
    std::printf("%d\n", ok);
    for (const auto& s : dialoge.ShownDialogs()) std::printf("%s\n", s.text.simplified().toUtf8().constData());
    return 0;
}
TestEnv::Child schreibt("einstellungen-schreibt", SchreibtEinstellungen);

}  // namespace

TEST(EinstellungenLesefehler, AFileThatCannotBeReadWholeKeepsEverySettingAndTheUserIsToldOnce) {
    // 37 lines of settings: printers, window places, column widths.
    QByteArray registry;
    for (int s = 0; s < 9; ++s) {
        registry += "[DEDovuz\\Bereich" + QByteArray::number(s) + "]\n";
        for (int v = 0; v < 3; ++v) registry += "Wert" + QByteArray::number(v) + "=" + QByteArray::number(s * 10 + v) + "\n";
    }
    registry += "[DEDovuz\\Brief]\nDrucker=Laser\n";
    const QByteArray profil = "[Scan]\r\nDrucker=Laser\r\nQuelle=Flachbett\r\n[Monitor]\r\nAppCnt=2\r\n";
    struct Fall {
        const char* store;
        const char* art;  // "lesen": the read fails after 10 bytes; "oeffnen": opening is refused
    };
    for (const Fall fall : {Fall{"registry", "lesen"}, Fall{"registry", "oeffnen"}, Fall{"profil", "lesen"}, Fall{"profil", "oeffnen"}}) {
        SCOPED_TRACE(std::string(fall.store) + "/" + fall.art);
        const bool reg = QLatin1String(fall.store) == QLatin1String("registry");
        const QString datei = reg ? QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/Talvenor/registry.ini")
                                  : TestEnv::Folder(QStringLiteral("profil")) + QStringLiteral("/Scan.ini");
        const QByteArray vorher = reg ? registry : profil;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(datei).absolutePath()));
        {
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(vorher);
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELINOR_READ_SHIM));
        env.insert(QStringLiteral("LESEN_SCHEITERT_IN"), datei);
        env.insert(QStringLiteral("LESEN_SCHEITERT_NACH"), QStringLiteral("10"));
        if (QLatin1String(fall.art) == QLatin1String("oeffnen")) env.insert(QStringLiteral("LESEN_SCHEITERT_OEFFNEN"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("einstellungen-schreibt"), {QLatin1String(fall.store), datei}));
        ASSERT_TRUE(p.waitForFinished(30000));
        const QStringList zeilen = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(zeilen.isEmpty()) << p.readAllStandardError().toStdString();
        EXPECT_EQ(zeilen.value(0), QStringLiteral("0")) << "no write may count as done";
        ASSERT_EQ(zeilen.size(), 2) << zeilen.join(u'|').toStdString();  // one message for both writes
        EXPECT_TRUE(zeilen.value(1).contains(QLatin1String("gelesen"))) << zeilen.value(1).toStdString();
        EXPECT_EQ(TestFiles::ReadBytes(datei, "<fehlt>"), vorher);
    }
}
