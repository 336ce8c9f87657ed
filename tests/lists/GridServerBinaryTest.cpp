// Two workstations' programs on one database server: a record saved in one appears in the open
// grid of the other by itself, without the window being activated, through the server's
// notification of the commit.
#include "ListsTestSupport.h"
#include "TestEnv.h"
#include "platform/base/Registry.h"
#include "support/PgServer.h"
#include "support/RealProgram.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(GridServerBinary, ARecordSavedInOneProgramAppearsInTheOthersOpenGrid) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    ASSERT_TRUE(ListsTest::RegFileWrite(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server"), server.Connection()));
    const QString home = TestEnv::Home();
    const QString gate = home + QStringLiteral("/gespeichert");
    // The first program opens the grid and waits, untouched, until the other has saved.
    RealProgram zeigt(TestEnv::Folder(QStringLiteral("zeigt")), "1\n",
                      ("menu:Adressen\nwait:Neu\ngate:" + gate + "\ncell:Vom Nachbarplatz\n").toUtf8());
    ASSERT_TRUE(zeigt.Start());
    ASSERT_TRUE(RealProgram::WaitFor([&] { return zeigt.Done().contains(QStringLiteral("wait:Neu")) || zeigt.Failed(); }, 120000))
        << zeigt.Record();
    ASSERT_FALSE(zeigt.Failed()) << zeigt.Record();
    // The other workstation: a home and settings of its own, the same server.
    const QString anderes = TestEnv::Folder(QStringLiteral("arbeitsplatz2"));
    ASSERT_TRUE(QDir().mkpath(anderes + QStringLiteral("/config/Talvenor")));
    ASSERT_TRUE(RegistryHive(anderes + QStringLiteral("/config/Talvenor/registry.ini"), false)
                    .Write(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server"), server.Connection()));
    RealProgram speichert(TestEnv::Folder(QStringLiteral("speichert")), "1\n",
                          "menu:Adressen\nclick:Neu\ntype:frmIOM=Vom Nachbarplatz\nclick:OK\nwait:Neu\n");
    speichert.SetEnv(QStringLiteral("HOME"), anderes);
    for (const char* xdg : {"CONFIG", "DATA", "CACHE", "STATE"})
        speichert.SetEnv(QStringLiteral("XDG_%1_HOME").arg(QLatin1String(xdg)), anderes + QLatin1Char('/') + QString::fromLatin1(xdg).toLower());
    ASSERT_TRUE(speichert.Start());
    const bool gespeichert = speichert.WaitDone(5, 120000);
    ASSERT_TRUE(gespeichert) << speichert.Record();
    // Stored on the server, as its own client reads it.
    const QString id = server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Adressen'"));
    ASSERT_TRUE(RealProgram::WaitFor(
        [&] {
            return server.Psql(QStringLiteral("SELECT count(*) FROM db%1.records WHERE f1 = 'Vom Nachbarplatz'").arg(id)) ==
                   QLatin1String("1");
        },
        60000));
    QFile f(gate);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The cell action gives up after ten seconds: the hang limit of the refresh.
    EXPECT_TRUE(zeigt.WaitDone(4, 60000)) << zeigt.Record();
    speichert.End();
    zeigt.End();
}
