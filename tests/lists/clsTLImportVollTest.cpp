// The import ends before its file does (a disk that fills up, a request to end or close while it
// stores): page 3 counts only the records the database holds afterwards, says how many were not
// stored, and the wizard goes on working.
#include "ImportFahrer.h"
#include "KleinerDatentraeger.h"
#include "ListsTestSupport.h"
#include "TestEnv.h"
#include "core/Fehlerwacht.h"
#include "databases/DatenbankenTestSupport.h"
#include "lists/clsTLImport.h"
#include "platform/base/WorkGuard.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Endmeldungen.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "support/TestStorage.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// The records the database holds, read from outside: SQLite's table, or the server's with its
// own client; -1 when it cannot be read.
long SaetzeImFile(const QString& dbd) {
    if (RunEngine() == Engine::Pg) {
        bool ok = false;
        const long n = ReadBackStorage(dbd.chopped(4), QStringLiteral("SELECT count(*) FROM records")).toLong(&ok);
        return ok ? n : -1;
    }
    sqlite3* h = nullptr;
    long n = -1;
    if (sqlite3_open(QFile::encodeName(dbd + "/Daten.sqlite").constData(), &h) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT count(*) FROM records NOT INDEXED", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            n = static_cast<long>(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return n;
}

QString Csv(const QString& folder, int zeilen) {
    QFile csv(folder + "/Liste.csv");
    EXPECT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Name;Nummer\r\n");
    const QByteArray lang(60, 'x');
    for (int i = 1; i <= zeilen; ++i) csv.write("Satz " + QByteArray::number(i) + lang + ";" + QByteArray::number(i) + "\r\n");
    return csv.fileName();
}

// The target: a name long enough for the rows above (a text longer than its field is refused).
QString Ziel(const QString& folder) {
    TldDefinition def;
    for (const char* caption : {"Name", "Nummer"}) {
        TldField f;
        f.Zeile = int(def.Felder.size()) + 1;
        f.Spalte = 2;
        f.Laenge = 80;
        f.Typ = 1;
        ControlTld::SplitItems(QString::fromUtf8(caption), f);
        def.Felder << f;
    }
    def.MaxSaetze = 2147483647;
    TldIndex ix;
    ix.Felder = {1, 0, 0};
    def.Indexe << ix;
    return TestDb::MakeDb(folder, "Ziel", def, {});
}

// Pages 1 and 2 of an import of csv into db.
struct Import : ListsTest::ImportFahrer {
    Import(const QString& db, const QString& csv) : ImportFahrer(db) {
        if (!W()) return;
        Waehlen(csv);
        TestEnv::Dialogs() << 1;  // the notice about automatic assignments
        Weiter();
    }
    // A small page cache makes SQLite write the transaction into the journal long before its
    // commit, as the normal cache does on a large import.
    void KleinerCache() {
        ASSERT_EQ(sqlite3_exec(SqliteStorage::Handle(Ziel()->Storage()), "PRAGMA cache_size=16", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~Import() {
        Beenden();
        DbStorage::AlleSchliessen();
    }
};

long ZahlIn(const QString& text) {
    static const QRegularExpression zahl(QStringLiteral("\\d+"));
    return zahl.match(text).captured().toLong();
}

TEST(clsTLImportVoll, ADiskThatFillsMidImportEndsWithPage3CountingWhatTheDatabaseHolds) {
    // The user leaves the error, or frees room and repeats the record.
    constexpr int kZeilen = 20000;
    for (const bool wiederholen : {false, true}) {
        SCOPED_TRACE(wiederholen ? "retry" : "leave");
        KleinerDatentraeger platte(QStringLiteral("import-voll"), 8192);
        if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
        const QString db = Ziel(platte.Ordner());
        const QString csv = Csv(TestEnv::Folder(QStringLiteral("import-voll-quelle")), kZeilen);
        Import im(db, csv);
        ASSERT_TRUE(im.W());
        ASSERT_EQ(im.Seite(), 2);
        im.KleinerCache();
        platte.FuellenBisAuf(600 * 1024);

        QString gemeldet;
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) {
            gemeldet = Fehlerwacht::Instance().ErrDescription();
            if (wiederholen) platte.Freimachen();
            Fehlerwacht::Instance().cmdContinue_Click(wiederholen ? ecRetry : ecExit);
        });
        im.Weiter();
        ASSERT_TRUE(im.W());
        ASSERT_EQ(im.Seite(), 3);
        EXPECT_TRUE(gemeldet.contains(QStringLiteral("full"))) << gemeldet.toStdString();
        EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
        platte.Freimachen();
        const long imFile = SaetzeImFile(db + ".DBD");
        EXPECT_EQ(im->Data(1)->Caption, QStringLiteral("Es wurden %1 Datensätze angelegt.").arg(imFile));
        // The records of the lost transaction are told; with the retry the rest came in.
        const long verloren = ZahlIn(im->Data(2)->Caption);
        EXPECT_TRUE(im->Data(2)->Caption.contains(QStringLiteral("nicht gespeichert"))) << im->Data(2)->Caption.toStdString();
        EXPECT_GT(verloren, 0);
        // The slices committed before the disk filled stay.
        if (wiederholen) EXPECT_EQ(imFile + verloren, kZeilen);
        else EXPECT_LT(imFile + verloren, kZeilen);
        // The wizard goes on working: its close button ends it.
        ASSERT_TRUE(im->MainButton(1)->isEnabled());
        im->MainButton(1)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(im.W());
        TestEnv::Dialogs().Clear();
    }
}

TEST(clsTLImportVoll, AFinalCommitTheFullDiskRefusesIsReportedAndThePageCountsNone) {
    KleinerDatentraeger platte(QStringLiteral("import-commit"), 2048);
    if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const QString db = Ziel(platte.Ordner());
    const QString csv = Csv(TestEnv::Folder(QStringLiteral("import-commit-quelle")), 3000);
    Import im(db, csv);
    ASSERT_TRUE(im.W());
    ASSERT_EQ(im.Seite(), 2);
    platte.Fuellen();
    QString gemeldet;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) {
        gemeldet = Fehlerwacht::Instance().ErrDescription();
        Fehlerwacht::Instance().cmdContinue_Click(ecExit);
    });
    im.Weiter();
    ASSERT_TRUE(im.W());
    ASSERT_EQ(im.Seite(), 3);
    EXPECT_TRUE(gemeldet.contains(QStringLiteral("full"))) << gemeldet.toStdString();
    platte.Freimachen();
    EXPECT_EQ(SaetzeImFile(db + ".DBD"), 0);
    EXPECT_EQ(im->Data(1)->Caption, QStringLiteral("Es wurden 0 Datensätze angelegt."));
    // The import's first slice is the one the disk refused: its records are counted as not stored.
    EXPECT_TRUE(im->Data(2)->Caption.endsWith(QStringLiteral(" Datensätze wurden nicht gespeichert."))) << im->Data(2)->Caption.toStdString();
    EXPECT_GT(ZahlIn(im->Data(2)->Caption), 0);
    EXPECT_TRUE(im->MainButton(1)->isEnabled());
    EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
    TestEnv::Dialogs().Clear();
}

TEST(clsTLImportVoll, ARequestToEndWhileItStoresStopsAfterAWholeRowAndPage3CountsWhatIsStored) {
    constexpr int kZeilen = 60000;
    const QString db = Ziel(TestEnv::Folder(QStringLiteral("import-ende")));
    const QString csv = Csv(TestEnv::Folder(QStringLiteral("import-ende-quelle")), kZeilen);
    Import im(db, csv);
    ASSERT_TRUE(im.W());
    ASSERT_EQ(im.Seite(), 2);
    // The session's end arrives while the rows are stored; it is carried out once the run is over.
    bool beendet = false;
    // It is asked for once the file's first rows are in the database file.
    QTimer warten;
    warten.setInterval(20);
    QObject::connect(&warten, &QTimer::timeout, [&] {
        if (SaetzeImFile(db + ".DBD") <= 0) return;
        warten.stop();
        WorkGuard::Request(nullptr, [&] { beendet = true; });
    });
    warten.start();
    im.Weiter();
    ASSERT_TRUE(im.W());
    ASSERT_EQ(im.Seite(), 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(beendet);
    const long imFile = SaetzeImFile(db + ".DBD");
    EXPECT_GT(imFile, 0);
    EXPECT_LT(imFile, kZeilen);
    // The page says that the import was stopped and after which line of the file (the header is
    // its first line): a new import goes on behind it without doubles.
    const QString bericht = QStringLiteral("Der Import wurde nach Zeile %1 der Datei angehalten. Es wurden %2 Datensätze angelegt; "
                                           "die Zeilen danach wurden nicht übernommen.")
                                .arg(imFile + 1)
                                .arg(imFile);
    EXPECT_EQ(im->Data(1)->Caption, bericht);
    // The session's end let no box open; its text is kept for the log book.
    EXPECT_EQ(Endmeldungen::Nehmen(), QStringList{QStringLiteral("Import: ") + bericht});
    EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
    TestEnv::Dialogs().Clear();
}

}  // namespace
