// A document moved across a file system border is copied, and its source removed only once the
// copy's entry in the target folder is on the disk: when the disk cannot sync that folder (a
// failing disk, a network home that went away), the source stays. The failing sync comes from
// a library preloaded into a child process.
#include "KleinerDatentraeger.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include "documents/DocumentTransfer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// Child: moves args[0] into the folder args[1]; prints whether it arrived and the source stayed.
int VerschiebtDokument(const QStringList& args) {
    const DocumentTransfer::Outcome o = DocumentTransfer::Transfer(args.value(0), args.value(1), QStringLiteral("Vertrag.pdf"), true);
    std::printf("%d %d\n", o.arrived ? 1 : 0, QFile::exists(args.value(0)) ? 1 : 0);
    return 0;
}
TestEnv::Child verschiebt("dokument-verschiebt", VerschiebtDokument);

dev_t Geraet(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : 0;
}

}  // namespace

TEST(TransferSync, AMoveAcrossFileSystemsKeepsTheSourceUntilTheTargetFolderIsSynced) {
    KleinerDatentraeger quelle(QStringLiteral("scans"), 512);
    if (!quelle.Bereit()) GTEST_SKIP() << "no file system of the test's own (needs root)";
    struct Fall {
        bool syncScheitert;
        const char* ergebnis;  // arrived, source still there
    };
    for (const Fall f : {Fall{false, "1 0"}, Fall{true, "0 1"}}) {
        SCOPED_TRACE(f.syncScheitert ? "folder sync fails" : "synced");
        const QString datei = quelle.Ordner() + QStringLiteral("/Scan.pdf");
        {
            QFile out(datei);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("%PDF-1.4 Vertrag");
        }
        const QString ziel = TestEnv::Folder(f.syncScheitert ? QStringLiteral("akte-defekt") : QStringLiteral("akte"));
        ASSERT_NE(Geraet(ziel), Geraet(quelle.Ordner()));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELINOR_FSYNC_SHIM));
        if (f.syncScheitert) {
            env.insert(QStringLiteral("FSYNC_SCHEITERT_IN"), ziel);
            env.insert(QStringLiteral("FSYNC_SCHEITERT_NUR"), QStringLiteral("ordner"));
        }
        p.setProcessEnvironment(env);
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("dokument-verschiebt"), {datei, ziel}));
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QLatin1String(f.ergebnis)) << p.readAllStandardError().toStdString();
        if (f.syncScheitert) EXPECT_EQ(TestFiles::ReadBytes(datei, "<fehlt>"), QByteArray("%PDF-1.4 Vertrag"));
        else EXPECT_EQ(TestFiles::ReadBytes(ziel + QStringLiteral("/Vertrag.pdf"), "<fehlt>"), QByteArray("%PDF-1.4 Vertrag"));
        QFile::remove(datei);
    }
}
