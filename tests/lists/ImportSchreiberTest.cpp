// The import's writer against real databases: converted rows appended in slices and read back
// with the engine's own client, a target that fills up, and a row the database refuses answered
// through the error reporter.
#include "lists/ImportSchreiber.h"

#include "TestEnv.h"
#include "core/Fehlerwacht.h"
#include "databases/DatenbankenTestSupport.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "support/TestStorage.h"

#include <gtest/gtest.h>

namespace {

// The first fields of the database's records in their order, read with the engine's own client.
QStringList Namen(const QString& db) {
    const QString rows = ReadBackStorage(db, QStringLiteral("SELECT f1 FROM records ORDER BY nr"));
    return rows.isEmpty() ? QStringList() : rows.split(QLatin1Char('\n'));
}

ImportSchreiber Schreiber(const clsTLDBPtr& ziel, bool ausDatenbank = false) {
    return ImportSchreiber(ziel, ausDatenbank, QStringLiteral("ImportSchreiberTest"), QStringLiteral("Schreiben"));
}

}  // namespace

// More rows than a batch holds land in the order handed, with every field; the rows left out are
// listed in their order.
TEST(ImportSchreiber, RowsLandInTheOrderHandedAndTheLeftOutAreListed) {
    const QString db = TestDb::MakeDb(TestEnv::Folder(QStringLiteral("schreiber")), "Ziel", {"Name", "Nummer"});
    clsTLDBPtr ziel = DatenbankenTest::Open(db);
    ImportSchreiber s = Schreiber(ziel);
    constexpr int kZeilen = 2 * int(Scheibenlauf::kStapel) + 50;
    QStringList erwartet;
    bool weiter = true;
    for (int i = 1; i <= kZeilen; ++i) {
        if (i % 100 == 0) {
            s.Ablehnen(QStringLiteral("Zeile %1").arg(i));
            continue;
        }
        ASSERT_TRUE(s.Platz(weiter));
        ASSERT_TRUE(weiter);
        erwartet << QStringLiteral("N%1|%1").arg(i);
        s.Anfuegen({QStringLiteral("N%1").arg(i), QString::number(i)}, weiter);
        ASSERT_TRUE(weiter);
    }
    s.Anhaengen(weiter);
    EXPECT_TRUE(weiter);
    s.Speichern();
    EXPECT_EQ(s.Gespeichert(), erwartet.size());
    EXPECT_EQ(s.Verloren(), 0);
    EXPECT_EQ(s.Abgelehnt(), (QStringList{"Zeile 100", "Zeile 200"}));
    const QString rows = ReadBackStorage(db, QStringLiteral("SELECT f1 || '|' || f2 FROM records ORDER BY nr"));
    EXPECT_EQ(rows.split(QLatin1Char('\n')), erwartet);
}

// A target that takes three records, one of them there before: two rows still waiting fill it,
// so the third is told full; a read-only target takes none.
TEST(ImportSchreiber, AFullOrReadOnlyTargetTakesNoMoreRows) {
    const QString folder = TestEnv::Folder(QStringLiteral("schreiber-voll"));
    const QString db = TestDb::MakeDb(folder, "Ziel", {"Name"}, {{1, 0, 0}}, {{"Alt"}}, 3);
    {
        clsTLDBPtr ziel = DatenbankenTest::Open(db);
        ImportSchreiber s = Schreiber(ziel);
        bool weiter = true;
        for (const char* name : {"A", "B"}) {
            ASSERT_TRUE(s.Platz(weiter));
            s.Anfuegen({QString::fromLatin1(name)}, weiter);
        }
        EXPECT_FALSE(s.Platz(weiter));
        EXPECT_FALSE(weiter);
        s.Speichern();
        EXPECT_EQ(s.Gespeichert(), 2);
    }
    EXPECT_EQ(Namen(db), (QStringList{"Alt", "A", "B"}));

    const QString frei = TestDb::MakeDb(folder, "Frei", {"Name"});
    ImportSchreiber s = Schreiber(DatenbankenTest::Open(frei, true));
    bool weiter = true;
    EXPECT_FALSE(s.Platz(weiter));
    EXPECT_FALSE(weiter);
}

// The database's own rule refuses the row "Fehler" between two others, with a row left out on
// either side of it. Leaving ends a file's import at that row (what was left out behind it was
// never read, as far as the report goes); next, and leaving from a source database, go on
// without it; retrying after the rule is lifted stores it.
TEST(ImportSchreiber, ARefusedRowIsAnsweredThroughTheErrorReporter) {
    struct Fall {
        const char* name;
        int knopf;  // the reporter's continuation button: 0 retry, 1 next, 2 leave
        bool ausDatenbank;
        QStringList gespeichert;
        QStringList abgelehnt;
        bool weiter;
    };
    const QList<Fall> faelle = {
        {"leave", 2, false, {"N1"}, {"vor"}, false},
        {"next", 1, false, {"N1", "N3"}, {"vor", "nach"}, true},
        {"dbleave", 2, true, {"N1", "N3"}, {"vor", "nach"}, true},
        {"retry", 0, false, {"N1", "Fehler", "N3"}, {"vor", "nach"}, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString db = TestDb::MakeDb(TestEnv::Folder(QStringLiteral("schreiber-fehler-") + f.name),
                                                   QStringLiteral("Ziel"), {"Name"});
        clsTLDBPtr ziel = DatenbankenTest::Open(db);
        ReadBackStorage(db, QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON records WHEN NEW.f1 = 'Fehler' BEGIN "
                                           "SELECT RAISE(ABORT, 'nein'); END;"));
        ImportSchreiber s = Schreiber(ziel, f.ausDatenbank);
        bool weiter = true;
        s.Ablehnen(QStringLiteral("vor"));
        s.Anfuegen({QStringLiteral("N1")}, weiter);
        s.Anfuegen({QStringLiteral("Fehler")}, weiter);
        s.Ablehnen(QStringLiteral("nach"));
        s.Anfuegen({QStringLiteral("N3")}, weiter);
        // While the reporter asks, the rows before the refused one are committed.
        QStringList beimFragen;
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) {
            beimFragen = Namen(db);
            ReadBackStorage(db, QStringLiteral("DROP TRIGGER nein"));
            Fehlerwacht::Instance().cmdContinue_Click(f.knopf);
        });
        s.Anhaengen(weiter);
        EXPECT_EQ(weiter, f.weiter);
        s.Speichern();
        EXPECT_EQ(beimFragen, QStringList{"N1"});
        EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
        EXPECT_EQ(s.Gespeichert(), f.gespeichert.size());
        EXPECT_EQ(s.Abgelehnt(), f.abgelehnt);
        EXPECT_EQ(Namen(db), f.gespeichert);
        TestEnv::Dialogs().Clear();
    }
}
