// An unpacked update counts as in place only once the target folder's entries are on the disk:
// when the disk cannot sync that folder, the unpacking fails and the old files are back. The
// failing sync comes from a library preloaded into a child process.
#include "TestEnv.h"
#include "TestFiles.h"

#include "platform/base/clsZip.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// Child: unpacks the archive args[0] into the folder args[1]; prints 1 when it succeeded.
int Entpackt(const QStringList& args) {
    clsZip zip;
    std::printf("%d\n", zip.Unzip(args.value(0), args.value(1)) ? 1 : 0);
    return 0;
}
TestEnv::Child entpackt("zip-entpackt", Entpackt);

}  // namespace

TEST(ZipSync, AnUpdateWhoseFolderCannotBeSyncedLeavesTheOldFiles) {
    // The archive, made by the zip tool: one file that replaces an old one.
    const QString quelle = TestEnv::Folder(QStringLiteral("zip-quelle"));
    {
        QFile f(quelle + QStringLiteral("/Daten.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("neu");
    }
    const QString archiv = quelle + QStringLiteral("/update.zip");
    QProcess zip;
    zip.setWorkingDirectory(quelle);
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), archiv, QStringLiteral("Daten.txt")});
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(zip.exitCode(), 0);
    struct Fall {
        bool syncScheitert;
        const char* ergebnis;
        const char* danach;
    };
    for (const Fall f : {Fall{false, "1", "neu"}, Fall{true, "0", "alt"}}) {
        SCOPED_TRACE(f.syncScheitert ? "folder sync fails" : "synced");
        const QString ziel = TestEnv::Folder(f.syncScheitert ? QStringLiteral("programm-defekt") : QStringLiteral("programm"));
        {
            QFile alt(ziel + QStringLiteral("/Daten.txt"));
            ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
            alt.write("alt");
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELINOR_FSYNC_SHIM));
        if (f.syncScheitert) {
            env.insert(QStringLiteral("FSYNC_SCHEITERT_IN"), ziel);
            env.insert(QStringLiteral("FSYNC_SCHEITERT_NUR"), QStringLiteral("ordner"));
        }
        p.setProcessEnvironment(env);
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("zip-entpackt"), {archiv, ziel}));
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QLatin1String(f.ergebnis)) << p.readAllStandardError().toStdString();
        EXPECT_EQ(TestFiles::ReadBytes(ziel + QStringLiteral("/Daten.txt"), "<fehlt>"), QByteArray(f.danach));
    }
}
