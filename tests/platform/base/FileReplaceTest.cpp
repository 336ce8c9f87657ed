// Whole files count as written only once the disk has them: a sync that fails (a failing disk, a
// network home that lost its server) is reported, for the file and for its folder, by both ways
// of writing. The failing sync comes from a library preloaded into a child process.
#include "TestEnv.h"
#include "TestFiles.h"

#include "platform/base/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// Child: writes args[1] into the file args[0], whole ("ganz") or piece by piece through a
// QSaveFile ("stueckweise"); prints the error number and text, exits 0 when it counted as written.
int Schreibt(const QStringList& args) {
    const QString path = args.value(0);
    const QByteArray bytes = args.value(1).toUtf8();
    if (args.value(2) == QLatin1String("ganz")) {
        const FileReplace::Result r = FileReplace::Write(path, bytes);
        std::printf("%ld|%s\n", r.number, r.description.toUtf8().constData());
        return r ? 0 : 1;
    }
    QSaveFile f(path);
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes.left(3)) == 3 && f.write(bytes.mid(3)) == bytes.size() - 3 &&
                    FileReplace::Commit(f);
    std::printf("%d\n", ok ? 0 : 1);
    return ok ? 0 : 1;
}
TestEnv::Child schreibt("filereplace-schreibt", Schreibt);

TEST(FileReplace, AFailingSyncOfTheFileOrItsFolderIsReportedAndAFailedFileSyncKeepsTheOldFile) {
    struct Fall {
        const char* art;   // ganz, stueckweise
        const char* nur;   // datei, ordner, "" = sync works
        bool geschrieben;  // counted as written
        const char* danach;
    };
    const Fall faelle[] = {
        {"ganz", "", true, "neu"},          {"stueckweise", "", true, "neu"},
        {"ganz", "datei", false, "alt"},    {"stueckweise", "datei", false, "alt"},
        {"ganz", "ordner", false, "neu"},   {"stueckweise", "ordner", false, "neu"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.art) + "/" + fall.nur);
        const QString ordner = TestEnv::Home() + QStringLiteral("/filereplace-") + QLatin1String(fall.art) + QLatin1String(fall.nur);
        ASSERT_TRUE(QDir().mkpath(ordner));
        const QString datei = ordner + QStringLiteral("/Control.tld");
        {
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("alt");
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELINOR_FSYNC_SHIM));
        if (*fall.nur) {
            env.insert(QStringLiteral("FSYNC_SCHEITERT_IN"), ordner);
            env.insert(QStringLiteral("FSYNC_SCHEITERT_NUR"), QLatin1String(fall.nur));
        }
        p.setProcessEnvironment(env);
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("filereplace-schreibt"),
                                                             {datei, QStringLiteral("neu"), QLatin1String(fall.art)}));
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        EXPECT_EQ(p.exitCode() == 0, fall.geschrieben) << out.toStdString();
        EXPECT_EQ(TestFiles::ReadBytes(datei, "<fehlt>"), QByteArray(fall.danach));
        if (QLatin1String(fall.art) == QLatin1String("ganz") && !fall.geschrieben) {
            EXPECT_EQ(out, QStringLiteral("75|Die Datei \"%1\" kann nicht geschrieben werden.").arg(datei));
        }
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Control.tld")});
    }
}

// A link at the path: followed, the file it leads to takes the bytes (a settings file of the user
// kept elsewhere); replaced, the link gives way to the written file and what it led to stays.
TEST(FileReplace, ALinkAtThePathIsFollowedOrReplacedAsAsked) {
    struct Fall {
        const char* name;
        FileReplace::AtPath atPath;
        bool bleibtLink;
        QByteArray dortDanach;
    };
    for (const Fall& fall : {Fall{"folgen", FileReplace::AtPath::Follow, true, "neu"},
                             Fall{"ersetzen", FileReplace::AtPath::Replace, false, "alt"}}) {
        SCOPED_TRACE(fall.name);
        const QString ordner = TestEnv::Folder(QStringLiteral("filereplace-link-") + QLatin1String(fall.name));
        const QString dort = ordner + QStringLiteral("/dort.txt");
        const QString pfad = ordner + QStringLiteral("/hier.txt");
        {
            QFile f(dort);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write("alt"), 3);
        }
        ASSERT_TRUE(QFile::link(dort, pfad));
        ASSERT_TRUE(FileReplace::Write(pfad, "neu", FileReplace::AsUmask, fall.atPath));
        EXPECT_EQ(QFileInfo(pfad).isSymLink(), fall.bleibtLink);
        QFile hier(pfad), dorthin(dort);
        ASSERT_TRUE(hier.open(QIODevice::ReadOnly));
        EXPECT_EQ(hier.readAll(), QByteArray("neu"));
        ASSERT_TRUE(dorthin.open(QIODevice::ReadOnly));
        EXPECT_EQ(dorthin.readAll(), fall.dortDanach);
        // Nothing is left beside them.
        EXPECT_EQ(QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
    }
}

}  // namespace
