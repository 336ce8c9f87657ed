// The import when storing a record fails: a trigger in the target's SQLite file refuses one
// record. The records stored before are committed when the error reporter asks, whatever the
// answer; the refused record is not added when it is released, nor twice on a retry.
#include "TestEnv.h"
#include "FremderSchreiber.h"
#include "core/Fehlerwacht.h"
#include "databases/DatenbankenTestSupport.h"
#include "lists/clsTLImport.h"
#include "platform/ScriptedDialogDriver.h"
#include "support/TestStorage.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// Runs sql on the database's SQLite file through a connection of its own; the names in the
// first column of the rows it gives.
QStringList Sql(const QString& dbPath, const char* sql) {
    QStringList out;
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(dbPath + "/Daten.sqlite").constData(), &h), SQLITE_OK);
    sqlite3_busy_timeout(h, 200);
    char* err = nullptr;
    const int rc = sqlite3_exec(
        h, sql,
        [](void* p, int, char** v, char**) {
            static_cast<QStringList*>(p)->append(QString::fromUtf8(v[0] ? v[0] : ""));
            return 0;
        },
        &out, &err);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
    return out;
}

const char* const kNamen = "SELECT f1 FROM records WHERE geloescht = 0 ORDER BY nr";

// The names of the database's records not flagged, read with the engine's own client.
QStringList Namen(const QString& db) {
    const QString rows = ReadBackStorage(db, QString::fromLatin1(kNamen));
    return rows.isEmpty() ? QStringList() : rows.split(QLatin1Char('\n'));
}

}  // namespace

TEST(clsTLImportFehler, RecordsBeforeTheErrorStayAndTheRefusedOneIsNotAdded) {
    struct Fall {
        const char* name;
        int knopf;  // the reporter's continuation button: 0 retry, 1 next, 2 leave
        QStringList danach;
    };
    const Fall faelle[] = {
        {"next", 1, {"A", "B", "C"}},
        {"leave", 2, {"A", "B"}},
        {"retry", 0, {"A", "B", "Fehler", "C"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString folder = TestEnv::Folder(QStringLiteral("import-fehler-") + f.name);
        const QString db = DatenbankenTest::MakeDb(folder, "Ziel", {"Name", "Nummer"});
        const QString dbd = db + ".DBD";
        Sql(dbd,
            "CREATE TRIGGER nein_neu BEFORE INSERT ON records WHEN NEW.f1 = 'Fehler' BEGIN SELECT RAISE(ABORT, 'nein'); END;"
            "CREATE TRIGGER nein_alt BEFORE UPDATE ON records WHEN NEW.f1 = 'Fehler' BEGIN SELECT RAISE(ABORT, 'nein'); END;");
        QFile csv(folder + "/Liste.csv");
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write("Name;Nummer\r\nA;1\r\nB;2\r\nFehler;3\r\nC;4\r\n");
        csv.close();

        clsTLDBPtr ziel = DatenbankenTest::Open(db);
        TestEnv::Dialogs() << 1;  // CSV-Datei
        frmTLAssistent* w = clsTLImport::Starten(ziel);
        ASSERT_TRUE(w);
        TestEnv::Dialogs() << csv.fileName();
        qobject_cast<QPushButton*>(w->Data(2)->Control.data())->click();
        TestEnv::Dialogs() << 1;  // the notice about automatic assignments
        w->MainButton(1)->click();
        ASSERT_EQ(w->PageNr(), 2);

        // While the reporter asks, another connection sees what was stored so far; then the
        // refusal is lifted, so a store on release or a second store would show in the file.
        QStringList beimFragen;
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) {
            beimFragen = Sql(dbd, kNamen);
            Sql(dbd, "DROP TRIGGER nein_neu; DROP TRIGGER nein_alt;");
            Fehlerwacht::Instance().cmdContinue_Click(f.knopf);
        });
        w->MainButton(1)->click();
        EXPECT_EQ(beimFragen, (QStringList{"A", "B"}));
        if (w) w->Schliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ziel.reset();
        EXPECT_EQ(Sql(dbd, kNamen), f.danach);
        EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
    }
}

TEST(clsTLImportFehler, AnotherProgramWritingIsReportedAndARetryAfterItEndsImportsEveryRowOnce) {
    const QString folder = TestEnv::Folder(QStringLiteral("import-belegt"));
    const QString db = DatenbankenTest::MakeDb(folder, "Ziel", {"Name", "Nummer"});
    const QString dbd = db + ".DBD";
    QFile csv(folder + "/Liste.csv");
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Name;Nummer\r\nA;1\r\nB;2\r\nC;3\r\n");
    csv.close();

    clsTLDBPtr ziel = DatenbankenTest::Open(db);
    TestEnv::Dialogs() << 1;  // CSV-Datei
    QPointer<frmTLAssistent> w = clsTLImport::Starten(ziel);
    ASSERT_TRUE(w);
    TestEnv::Dialogs() << csv.fileName();
    qobject_cast<QPushButton*>(w->Data(2)->Control.data())->click();
    TestEnv::Dialogs() << 1;  // the notice about automatic assignments
    w->MainButton(1)->click();
    ASSERT_EQ(w->PageNr(), 2);

    FremderSchreiber::KurzeWartezeit kurz;
    auto fremd = std::make_unique<FremderSchreiber>(dbd);
    ASSERT_TRUE(fremd->Haelt());
    QString gemeldet;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) {
        gemeldet = Fehlerwacht::Instance().ErrDescription();
        fremd->Freigeben();
        Fehlerwacht::Instance().cmdContinue_Click(ecRetry);
    });
    w->MainButton(1)->click();
    EXPECT_TRUE(gemeldet.contains(QStringLiteral("wird gerade von einem anderen Programm geändert"))) << gemeldet.toStdString();
    if (w) w->Schliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ziel.reset();
    EXPECT_EQ(Namen(db), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
}
