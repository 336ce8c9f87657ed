// The real program with the server setting in a settings file written by hand, as the README
// shows it: it keeps its records on that server (read back with psql). A setting holding a
// password, or one that cannot be read, is told in a plain message, and the password reaches no
// file the program writes (its settings, log book, error reports, data folders).
#include "TestEnv.h"
#include "support/PgServer.h"
#include "support/RealProgram.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The files below folder that hold text.
QStringList DateienMit(const QString& folder, const QByteArray& text) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) out << f.fileName();
    }
    return out;
}

TEST(ServerEinstellungBinary, TheSettingAsTheReadmeWritesItPutsTheRecordsOnTheServer) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    const QString home = TestEnv::Folder(QStringLiteral("platz"));
    TestFiles::WriteBytes(home + QStringLiteral("/config/Talvenor/registry.ini"),
                          "[Velinor\\Datenbank]\nServer=" + server.Connection().toUtf8() + "\n");
    RealProgram p(home + QStringLiteral("/test"), "1\n",
                  "menu:Adressen\nclick:Neu\ntype:frmIOM=Vom Server\nclick:OK\nwait:Neu\n");
    p.UseHome(home);
    ASSERT_TRUE(p.Start());
    ASSERT_TRUE(p.WaitDone(5, 120000)) << p.Record();
    // The records table of the address database, wherever the server keeps it.
    const QString schema =
        server.Psql(QStringLiteral("SELECT table_schema FROM information_schema.columns WHERE table_name = 'records' AND "
                                   "column_name = 'f1' AND table_schema LIKE 'db%' ORDER BY 1"));
    ASSERT_FALSE(schema.isEmpty()) << p.Record();
    EXPECT_TRUE(RealProgram::WaitFor(
        [&] {
            for (const QString& s : schema.split(QLatin1Char('\n')))
                if (server.Psql(QStringLiteral("SELECT count(*) FROM \"%1\".records WHERE f1 = 'Vom Server'").arg(s)) == QLatin1String("1"))
                    return true;
            return false;
        },
        60000))
        << p.Record();
    // No local database was made instead.
    EXPECT_TRUE(DateienMit(home, "SQLite format 3").isEmpty()) << DateienMit(home, "SQLite format 3").join(' ').toStdString();
    p.End();
}

TEST(ServerEinstellungBinary, APasswordOrAnUnreadableSettingIsToldPlainlyAndWrittenNowhere) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    struct Fall {
        QByteArray einstellung;
        QString meldung;
    };
    const Fall faelle[] = {
        {server.Connection().toUtf8() + " password=Geheim4711", QStringLiteral("enthält ein Kennwort")},
        {"postgresql://anna:Ge%ZZheim4711@/velinor?host=/tmp", QStringLiteral("ist nicht lesbar")},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.einstellung.toStdString());
        const QString home = TestEnv::Folder(QStringLiteral("platz%1").arg(++n));
        // The machine's settings, which the program never writes, outside the home.
        const QString maschine = TestEnv::Folder(QStringLiteral("maschine%1").arg(n));
        TestFiles::WriteBytes(maschine + QStringLiteral("/Talvenor/registry.ini"), "[Velinor\\Datenbank]\nServer=" + f.einstellung + "\n");
        RealProgram p(home + QStringLiteral("/test"), "2\n2\n2\n2\n", "menu:Adressen\n");
        p.UseHome(home);
        p.SetEnv(QStringLiteral("XDG_CONFIG_DIRS"), maschine);
        ASSERT_TRUE(p.Start());
        ASSERT_TRUE(p.WaitShown(f.meldung, 120000)) << p.Record();
        EXPECT_TRUE(p.Shown().contains(QStringLiteral("|Datenbankserver|"))) << p.Record();
        // The dialog record writes a backslash doubled.
        EXPECT_TRUE(p.Shown().contains(QStringLiteral("Velinor\\\\Datenbank"))) << p.Record();
        p.End();
        for (const QByteArray& geheim : {QByteArray("Geheim4711"), QByteArray("ZZheim")})
            EXPECT_TRUE(DateienMit(home, geheim).isEmpty()) << DateienMit(home, geheim).join(' ').toStdString() << "\n" << p.Record();
        // Nothing was made on the server either.
        EXPECT_EQ(server.Psql(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_name = 'records'")),
                  QStringLiteral("0"));
    }
}

}  // namespace
