// The import when storing a record fails: a rule of the target database (a trigger) refuses one
// record. The records stored before are committed when the error reporter asks, whatever the
// answer; the refused record is not added when it is released, nor twice on a retry.
#include "FremderSchreiber.h"
#include "ImportFahrer.h"
#include "ListsTestSupport.h"
#include "TestEnv.h"
#include "core/Fehlerwacht.h"
#include "databases/DatenbankenTestSupport.h"
#include "lists/clsTLImport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "support/TestStorage.h"

#include <QFile>

#include <gtest/gtest.h>

using ListsTest::ImportFahrer;

namespace {

const char* const kNamen = "SELECT f1 FROM records WHERE geloescht = 0 ORDER BY nr";

// The names of the database's records not flagged, read with the engine's own client.
QStringList Namen(const QString& db) {
    const QString rows = ReadBackStorage(db, QString::fromLatin1(kNamen));
    return rows.isEmpty() ? QStringList() : rows.split(QLatin1Char('\n'));
}

}  // namespace

TEST(clsTLImportFehler, RecordsBeforeTheErrorStayAndTheRefusedOneIsNotAdded) {
    // The database's own rule refuses the name 'Fehler', on each engine in its own language.
    const bool pg = RunEngine() == Engine::Pg;
    const QString regel = pg ? QStringLiteral(
                                   "CREATE FUNCTION nein() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.f1 = 'Fehler' THEN "
                                   "RAISE EXCEPTION 'nein'; END IF; RETURN NEW; END$$; "
                                   "CREATE TRIGGER nein BEFORE INSERT OR UPDATE ON records FOR EACH ROW EXECUTE FUNCTION nein()")
                             : QStringLiteral(
                                   "CREATE TRIGGER nein_neu BEFORE INSERT ON records WHEN NEW.f1 = 'Fehler' BEGIN SELECT RAISE(ABORT, "
                                   "'nein'); END; CREATE TRIGGER nein_alt BEFORE UPDATE ON records WHEN NEW.f1 = 'Fehler' BEGIN "
                                   "SELECT RAISE(ABORT, 'nein'); END;");
    const QString aufheben = pg ? QStringLiteral("DROP TRIGGER nein ON records") : QStringLiteral("DROP TRIGGER nein_neu; DROP TRIGGER nein_alt;");
    struct Fall {
        const char* name;
        int knopf;    // the reporter's continuation button: 0 retry, 1 next, 2 leave
        int vorher;   // rows before the refused one ...
        int nachher;  // ... and behind it
        bool datenbank = false;  // the rows come from a source database, else from a CSV file
    };
    const Fall faelle[] = {
        {"next", 1, 2, 1},
        {"leave", 2, 2, 1},
        {"retry", 0, 2, 1},
        // The refused row behind a whole batch of rows, and a batch's worth behind it.
        {"retryspaet", 0, 149, 120},
        {"nextspaet", 1, 149, 120},
        // From a source database, leaving gives up that record only and goes on with the next.
        {"dbleave", 2, 2, 1, true},
        {"dbleavespaet", 2, 149, 120, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString folder = TestEnv::Folder(QStringLiteral("import-fehler-") + f.name);
        const QString db = TestDb::MakeDb(folder, QStringLiteral("Ziel") + QString::fromLatin1(f.name), {"Name", "Nummer"});
        QStringList vorher, nachher;
        QByteArray text = "Name;Nummer\r\n";
        QList<QStringList> zeilen;
        for (int i = 1; i <= f.vorher + f.nachher; ++i) {
            (i <= f.vorher ? vorher : nachher) << QStringLiteral("N%1").arg(i);
            text += "N" + QByteArray::number(i) + ";" + QByteArray::number(i) + "\r\n";
            zeilen.append({QStringLiteral("N%1").arg(i), QString::number(i)});
            if (i == f.vorher) {
                text += "Fehler;0\r\n";
                zeilen.append({QStringLiteral("Fehler"), QStringLiteral("0")});
            }
        }
        QFile csv(folder + "/Liste.csv");
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write(text);
        csv.close();
        const QString quelle =
            f.datenbank ? TestDb::MakeDb(folder, QStringLiteral("Quelle") + QString::fromLatin1(f.name), {"Name", "Nummer"},
                                                  {{1, 0, 0}}, zeilen)
                        : QString();

        ImportFahrer im(db, f.datenbank ? ImportFahrer::kDatenbank : ImportFahrer::kCsv);
        ASSERT_TRUE(im.Ziel());
        ReadBackStorage(db, regel);
        ASSERT_TRUE(im.W());
        im.Waehlen(f.datenbank ? quelle + ".DBD" : csv.fileName());
        TestEnv::Dialogs() << 1;  // the notice about automatic assignments
        im.Weiter();
        ASSERT_EQ(im.Seite(), 2);

        // While the reporter asks, another connection sees what was stored so far; then the
        // refusal is lifted, so a store on release or a second store would show in the database.
        QStringList beimFragen;
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) {
            beimFragen = Namen(db);
            ReadBackStorage(db, aufheben);
            Fehlerwacht::Instance().cmdContinue_Click(f.knopf);
        });
        im.Weiter();
        EXPECT_EQ(beimFragen, vorher);
        im.Beenden();
        // Leaving a file ends the import at the row; next, and leaving a source database, skip it.
        const QStringList danach = f.knopf == 0   ? vorher + QStringList{"Fehler"} + nachher
                                   : f.knopf == 2 && !f.datenbank ? vorher
                                                                  : vorher + nachher;
        EXPECT_EQ(Namen(db), danach);
        EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
    }
}

TEST(clsTLImportFehler, AnotherProgramWritingIsReportedAndARetryAfterItEndsImportsEveryRowOnce) {
    const QString folder = TestEnv::Folder(QStringLiteral("import-belegt"));
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Name", "Nummer"});
    const QString dbd = db + ".DBD";
    QFile csv(folder + "/Liste.csv");
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Name;Nummer\r\nA;1\r\nB;2\r\nC;3\r\n");
    csv.close();

    ImportFahrer im(db);
    ASSERT_TRUE(im.W());
    im.Waehlen(csv.fileName());
    TestEnv::Dialogs() << 1;  // the notice about automatic assignments
    im.Weiter();
    ASSERT_EQ(im.Seite(), 2);

    FremderSchreiber::KurzeWartezeit kurz;
    auto fremd = std::make_unique<FremderSchreiber>(dbd);
    ASSERT_TRUE(fremd->Haelt());
    QString gemeldet;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) {
        gemeldet = Fehlerwacht::Instance().ErrDescription();
        fremd->Freigeben();
        Fehlerwacht::Instance().cmdContinue_Click(ecRetry);
    });
    im.Weiter();
    EXPECT_TRUE(gemeldet.contains(QStringLiteral("wird gerade von einem anderen Programm geändert"))) << gemeldet.toStdString();
    im.Beenden();
    EXPECT_EQ(Namen(db), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
}
