// The runtime database objects over their real SQLite files.
#include "platform/base/TLError.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/DbLog.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/SqliteStorage.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace {

using DbTest::MakeKunden;

using DbTest::Add;

TEST(TLDB, OpeningFindsFolderAndDefinitionWithoutRegardToCase) {
    EXPECT_EQ(Common().OpenDatabase(TestEnv::Folder(QStringLiteral("db")) + QStringLiteral("/Fehlt")), nullptr);
    // A folder without Control.tld is no database.
    QDir().mkpath(TestEnv::Folder(QStringLiteral("db")) + QStringLiteral("/Leer.DBD"));
    EXPECT_EQ(Common().OpenDatabase(TestEnv::Folder(QStringLiteral("db")) + QStringLiteral("/Leer")), nullptr);

    const QString path = TestDb::WriteDefinition(TestEnv::Folder(QStringLiteral("db")), QStringLiteral("adressen"), {QStringLiteral("TL1,1"), QStringLiteral("0,1,1,5,1,\"A\""),
                                                                    QStringLiteral("1,10,0")});
    QFile::rename(path + QStringLiteral(".DBD/Control.tld"), path + QStringLiteral(".DBD/CONTROL.TLD"));
    QDir().rename(path + QStringLiteral(".DBD"), path + QStringLiteral(".dbd"));
    const QString asked = TestEnv::Folder(QStringLiteral("db")) + QStringLiteral("/Adressen");
    clsTLDBPtr db = clsTLDB::Create();
    EXPECT_EQ(db->Oeffnen(asked, false, 0), 0);
    // Only the definition was there: the data file is made.
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".dbd/Daten.sqlite")));
    EXPECT_EQ(db->Maske()->Count(), 1);
    EXPECT_EQ(db->Anzahl(), 0);
    // A malformed definition is not opened.
    const QString bad = TestDb::WriteDefinition(TestEnv::Folder(QStringLiteral("db")), QStringLiteral("Kaputt"), {QStringLiteral("TL1,2"), QStringLiteral("0,1,1,5,1,\"A\"")});
    EXPECT_EQ(clsTLDB::Create()->Oeffnen(bad), 5);
}

TEST(TLDB, RecordsAreNumberedAndReadBack) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    ASSERT_TRUE(db);
    EXPECT_EQ(db->Record(1), nullptr);
    clsTLRecordPtr r = db->NeuerRecord();
    EXPECT_EQ(r->SatzNr(), 0);
    r->SetFeld(1, QStringLiteral("Müller"));
    long status = -1;
    r->Speichern(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r->SatzNr(), 1);
    Add(db, {QStringLiteral("Zweiter")});
    EXPECT_EQ(db->Anzahl(), 2);
    EXPECT_EQ(db->Record(2)->Feld(1), QStringLiteral("Zweiter"));
    EXPECT_EQ(db->Record(3), nullptr);
    EXPECT_EQ(db->Record(0), nullptr);
    EXPECT_THROW(r->SetFeld(99, QStringLiteral("x")), TLError);

    // Zuruecksetzen drops the pending lets.
    clsTLRecordPtr again = db->Record(1);
    again->SetFeld(1, QStringLiteral("Anders"));
    again->Zuruecksetzen(false);
    again.reset();
    EXPECT_EQ(db->Record(1)->Feld(1), QStringLiteral("Müller"));

    // The cursor: Feld, Anfuegen (leaves the new record current), Aktualisieren.
    db->Leeren();
    db->SetFeld(1, QStringLiteral("Dritter"));
    db->SetMemo(1, QStringLiteral("Notiz"));
    ASSERT_TRUE(db->Anfuegen());
    EXPECT_EQ(db->AktuellerSatz(), 3);
    db->SetFeld(2, QStringLiteral("Bonn"));
    ASSERT_TRUE(db->Aktualisieren());
    EXPECT_EQ(db->Record(3)->Feld(2), QStringLiteral("Bonn"));
    EXPECT_EQ(db->Record(3)->Feld(6), QStringLiteral("Notiz"));
    ASSERT_TRUE(db->SatzLesen(1));
    EXPECT_EQ(db->Feld(1), QStringLiteral("Müller"));
}

// The cursor after seeks: each record found shows its own fields, Aktualisieren writes the field
// set on the record found, Anfuegen copies the found record with the field set, and a seek that
// finds nothing leaves the current record and its set fields alone.
TEST(TLDB, CursorAfterSeeksShowsAndWritesTheRecordFound) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    const long adler = Add(db, {QStringLiteral("Adler"), QStringLiteral("Aachen")})->SatzNr();
    const long berg = Add(db, {QStringLiteral("Berg"), QStringLiteral("Bonn")})->SatzNr();
    db->SetIndex(1);
    ASSERT_TRUE(db->Suchen(QStringLiteral("Berg")));
    EXPECT_EQ(db->AktuellerSatz(), berg);
    EXPECT_EQ(db->Feld(1) + db->Feld(2) + db->Feld(99), QStringLiteral("BergBonn"));
    db->SetFeld(2, QStringLiteral("Berlin"));
    EXPECT_EQ(db->Feld(2), QStringLiteral("Berlin"));
    ASSERT_TRUE(db->Suchen(QStringLiteral("Adler")));
    EXPECT_EQ(db->Feld(1) + db->Feld(2), QStringLiteral("AdlerAachen"));
    db->SetFeld(2, QStringLiteral("Augsburg"));
    EXPECT_FALSE(db->Suchen(QStringLiteral("#99")));
    EXPECT_EQ(db->AktuellerSatz(), adler);
    EXPECT_EQ(db->Feld(2), QStringLiteral("Augsburg"));
    ASSERT_TRUE(db->Aktualisieren());
    EXPECT_EQ(db->Record(adler)->Feld(1) + db->Record(adler)->Feld(2), QStringLiteral("AdlerAugsburg"));
    EXPECT_EQ(db->Record(berg)->Feld(2), QStringLiteral("Bonn"));
    ASSERT_TRUE(db->Suchen(QStringLiteral("#%1").arg(berg)));
    db->SetFeld(2, QStringLiteral("Bremen"));
    ASSERT_TRUE(db->Anfuegen());
    EXPECT_EQ(db->Record(db->AktuellerSatz())->Feld(1) + db->Record(db->AktuellerSatz())->Feld(2), QStringLiteral("BergBremen"));
    EXPECT_EQ(db->Record(berg)->Feld(2), QStringLiteral("Bonn"));
}

TEST(TLDB, ReleasedRecordStoresPendingChangesOnceAndChangesReachEveryObject) {
    const QString path = MakeKunden();
    clsTLDBPtr a = Common().OpenDatabase(path);
    clsTLDBPtr b = Common().OpenDatabase(path);
    ASSERT_TRUE(a && b);
    QList<long> spyA, spyB;
    QObject::connect(a.get(), &clsTLDB::RecordChange, [&](long n) { spyA << n; });
    QObject::connect(b.get(), &clsTLDB::RecordChange, [&](long n) { spyB << n; });
    {
        clsTLRecordPtr r = a->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Neu"));
    }  // released without Speichern
    EXPECT_EQ(a->Anzahl(), 1);
    EXPECT_EQ(b->Record(1)->Feld(1), QStringLiteral("Neu"));
    ASSERT_EQ(spyA.count(), 1);
    ASSERT_EQ(spyB.count(), 1);
    EXPECT_EQ(spyB.at(0), 1);
    {
        clsTLRecordPtr r = b->Record(1);
        r->SetFeld(2, QStringLiteral("Köln"));
        r->Speichern();
    }  // stored already: the release stores nothing more
    EXPECT_EQ(spyA.count(), 2);
    EXPECT_EQ(a->Anzahl(), 1);
    // A new record released untouched is not stored; each object keeps its own index.
    a->NeuerRecord();
    EXPECT_EQ(a->Anzahl(), 1);
    a->SetIndex(2);
    EXPECT_EQ(b->Index(), 0);
    // A failing store at release goes to the log book, not to the caller.
    QStringList logged;
    DbLog::SetSink([&](const QString& e, const QString& d) { logged << e + QStringLiteral(": ") + d; });
    clsTLDBPtr ro = Common().OpenDatabase(path, true);
    {
        clsTLRecordPtr r = ro->Record(1);
        r->SetFeld(1, QStringLiteral("Verboten"));
    }
    DbLog::SetSink(nullptr);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("schreibgeschützt")));
    EXPECT_EQ(a->Record(1)->Feld(1), QStringLiteral("Neu"));
}

TEST(TLDB, TheLogBookNamesTheDatabaseOfAFailedStoreAsItIsNamed) {
    // A database whose name carries placeholders of a message text.
    const QString path = MakeKunden(1000, QStringLiteral("Kunden %2 %1"));
    {
        clsTLDBPtr db = Common().OpenDatabase(path);
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Erster"));
        r->Speichern();
    }
    QStringList logged;
    DbLog::SetSink([&](const QString& e, const QString& d) { logged << e + QStringLiteral(": ") + d; });
    {
        clsTLDBPtr ro = Common().OpenDatabase(path, true);
        clsTLRecordPtr r = ro->Record(1);
        r->SetFeld(1, QStringLiteral("Verboten"));
    }
    DbLog::SetSink(nullptr);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Datensatz nicht gespeichert: ") + path + QStringLiteral(", Satz 1: ")))
        << logged[0].toStdString();
}

TEST(TLDB, MaxSaetzeLimitsNewRecords) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden(2));
    Add(db, {QStringLiteral("1")});
    clsTLRecordPtr second = db->NeuerRecord();
    clsTLRecordPtr third = db->NeuerRecord();  // handed out while there was room
    ASSERT_TRUE(second && third);
    second->SetFeld(1, QStringLiteral("2"));
    second->Speichern();
    EXPECT_EQ(db->NeuerRecord(), nullptr);
    third->SetFeld(1, QStringLiteral("3"));
    EXPECT_THROW(third->Speichern(), TLError);
    third->Zuruecksetzen();
    EXPECT_EQ(db->Anzahl(), 2);
}

TEST(TLDB, MemosChainsAndExtraFieldsSurviveAnotherProcess) {
    const QString path = MakeKunden();
    TestFiles::WriteBytes(path + QStringLiteral(".DBD/kette7.TLD"), TestDb::Lines(
                      {QStringLiteral("TL1,2"), QStringLiteral("0,1,1,20,1,\"Person @@616\""),
                       QStringLiteral("0,1,22,6,1,\"Anteil \"")}));
    auto child = DbTest::StartChild(QStringLiteral("write"), path);
    ASSERT_TRUE(DbTest::WaitForLine(*child, QStringLiteral("DONE")));
    child->waitForFinished(10000);

    clsTLDBPtr db = Common().OpenDatabase(path);
    clsTLRecordPtr r = db->Record(1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Feld(6), QStringLiteral("Zeile 1\r\nZeile 2"));
    ASSERT_TRUE(db->SatzLesen(1));
    EXPECT_EQ(db->Memo(1), QStringLiteral("Zeile 1\r\nZeile 2"));
    // Extra fields in their order, by name through Wert.
    ASSERT_EQ(r->Zusatzfelder().size(), 2);
    EXPECT_EQ(r->Zusatzfelder()[0].first, QStringLiteral("Farbe"));
    EXPECT_EQ(r->Wert(QStringLiteral("alter")), QStringLiteral("42"));
    EXPECT_EQ(r->Wert(QStringLiteral("NAME")), QStringLiteral("Müller"));
    EXPECT_EQ(db->ZusatzfeldListe()->Anzahl(), 2);
    EXPECT_EQ(db->ZusatzfeldListe()->Eintrag(2, 1), QStringLiteral("Alter"));
    // The chain with its own columns.
    clsRecordSetPtr k = r->Kette(7);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->KettenFeld(), 7);
    EXPECT_EQ(k->Count(), 2);
    EXPECT_EQ(k->Maske()->Count(), 2);
    EXPECT_EQ(k->Item(2)->Feld(1), QStringLiteral("Bert"));
    EXPECT_EQ(k->Item(2)->Feld(2), QStringLiteral("2"));
    EXPECT_EQ(k->ParentRecord()->SatzNr(), 1);
    EXPECT_EQ(db->KettenNr(7), 1);
    EXPECT_EQ(db->KettenTitel(), (QStringList{QStringLiteral("Person"), QStringLiteral("Anteil")}));
    EXPECT_EQ(db->KettenBreiten(), (QList<long>{16, 6}));
    TextTable rows;
    long count = 0;
    ASSERT_TRUE(db->KetteLesen(1, rows, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(rows[0][1], QStringLiteral("Bert"));
    // Markers: False means entries exist.
    EXPECT_FALSE(r->HatKeineEintraege(6));
    EXPECT_FALSE(r->HatKeineEintraege(7));
    EXPECT_FALSE(r->HatKeineEintraege(8));
    // A new chain row, a row change, and the whole chain replaced (an empty table empties it).
    clsTLRecordPtr row = k->NeuerRecord(false);
    row->SetFeld(1, QStringLiteral("Clara"));
    row->Speichern();
    EXPECT_EQ(r->Kette(7)->Count(), 3);
    clsTLRecordPtr first = r->Kette(7)->Item(1);
    first->SetFeld(2, QStringLiteral("9"));
    first->Speichern();
    EXPECT_EQ(r->Kette(7)->Lesen()[1][0], QStringLiteral("9"));
    r->Kette(7)->Schreiben({});
    EXPECT_EQ(r->Kette(7)->Count(), 0);
    EXPECT_TRUE(r->HatKeineEintraege(7));
    EXPECT_EQ(r->Kette(1), nullptr);
}

// The rows of a new record's chain wait for the record's own save: a record given up unsaved
// leaves neither a blank record nor rows behind.
TEST(TLDB, ChainOfANewRecordIsStoredWithTheRecord) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Neu"));
    r->Kette(7)->Schreiben({{QStringLiteral("a")}, {QStringLiteral("b")}});
    EXPECT_EQ(r->SatzNr(), 0);
    EXPECT_EQ(db->Anzahl(), 0);
    EXPECT_EQ(r->Kette(7)->Count(), 1);
    EXPECT_EQ(r->Kette(7)->Lesen(), (TextTable{{QStringLiteral("a")}, {QStringLiteral("b")}}));
    EXPECT_FALSE(r->HatKeineEintraege(7));
    r->Speichern();
    EXPECT_EQ(r->SatzNr(), 1);
    EXPECT_EQ(db->Record(1)->Kette(7)->Count(), 1);
    // The default chain mask has two text columns.
    EXPECT_EQ(db->Record(1)->Kette(7)->Item(1)->Feld(2), QStringLiteral("b"));
    clsTLRecordPtr verworfen = db->NeuerRecord();
    verworfen->SetFeld(1, QStringLiteral("Verworfen"));
    verworfen->Kette(7)->Schreiben({{QStringLiteral("c")}, {QStringLiteral("d")}});
    verworfen->Zuruecksetzen();
    verworfen.reset();
    EXPECT_EQ(db->Anzahl(), 1);
    EXPECT_EQ(db->Storage().KettenzeilenAnzahl(7, 2), 0);
}

// A row of a chain whose rows are records, saved as a record of its own while its parent is new:
// the parent keeps it, answers it as its row, and stores it with itself; the same row object
// saved after that changes the stored row instead of adding one.
TEST(TLDB, ChainRecordOfANewRecordIsKeptByItAndStoredWithIt) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    clsTLRecordPtr r = db->NeuerRecord();
    clsTLRecordPtr row = r->Kette(7)->NeuerRecord();
    ASSERT_TRUE(row);
    row->SetFeld(1, QStringLiteral("a"));
    row->Speichern();
    EXPECT_EQ(db->Anzahl(), 0);
    EXPECT_EQ(r->SatzNr(), 0);
    ASSERT_EQ(r->Kette(7)->Count(), 1);
    clsTLRecordPtr shown = r->Kette(7)->Item(1);
    ASSERT_TRUE(shown);
    shown->SetFeld(2, QStringLiteral("b"));
    shown->Speichern();
    EXPECT_EQ(r->Kette(7)->Lesen(), (TextTable{{QStringLiteral("a")}, {QStringLiteral("b")}}));
    r->SetFeld(1, QStringLiteral("Neu"));
    r->Speichern();
    ASSERT_EQ(r->SatzNr(), 1);
    EXPECT_EQ(db->Storage().Kettenzeilen(7, 1).size(), 1);
    shown->SetFeld(2, QStringLiteral("c"));
    shown->Speichern();
    const auto rows = db->Storage().Kettenzeilen(7, 1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].second, (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    // Given up, a new record leaves neither itself nor the row.
    clsTLRecordPtr verworfen = db->NeuerRecord();
    clsTLRecordPtr z = verworfen->Kette(7)->NeuerRecord();
    z->SetFeld(1, QStringLiteral("x"));
    z->Speichern();
    verworfen->Zuruecksetzen();
    z.reset();
    verworfen.reset();
    EXPECT_EQ(db->Anzahl(), 1);
    EXPECT_EQ(db->Storage().KettenzeilenAnzahl(7, 2), 0);
}

// The rows of a chain come back as stored whatever their texts (umlauts, characters outside
// the basic plane, empty fields, a long text), by position, as a table and cell by cell; after a
// change to fewer and shorter rows nothing of the longer read before shows through.
TEST(TLDB, ChainRowsReadBackWholeAndAfterAChangeToShorterRows) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Kette"));
    r->Speichern();
    const QString lang(5000, QChar(u'ß'));
    const TextTable erst{{QStringLiteral("Grüße"), QString(), QStringLiteral("\U0001F600 Gesicht"), lang},
                         {QStringLiteral("Köln"), QStringLiteral("x"), QString(), QStringLiteral("Ende")}};
    const clsRecordSetPtr rs = db->Record(r->SatzNr())->Kette(7);
    rs->Schreiben(erst);
    ASSERT_EQ(rs->Count(), 4);
    EXPECT_EQ(rs->Lesen(), erst);
    for (long n = 1; n <= 4; ++n) {
        EXPECT_EQ(rs->Item(n)->Feld(1), erst[0][n - 1]) << n;
        EXPECT_EQ(rs->FeldAt(n, 2), erst[1][n - 1]) << n;
    }
    EXPECT_EQ(rs->FeldAt(5, 1), QString());
    const TextTable dann{{QStringLiteral("ä")}, {QString()}};
    rs->Schreiben(dann);
    ASSERT_EQ(rs->Count(), 1);
    EXPECT_EQ(rs->Lesen(), dann);
    EXPECT_EQ(rs->Item(1)->Feld(1), QStringLiteral("ä"));
    EXPECT_EQ(rs->FeldAt(1, 2), QString());
    EXPECT_EQ(db->Storage().Kettenzeilen(7, r->SatzNr()).at(0).second, (QStringList{QStringLiteral("ä"), QString()}));
}

// Inside a caller's transaction a record that cannot be stored takes back only its own writes,
// whether it is one statement (the row) or several (the row and its extra fields or chain); the
// records before and after it are committed with the transaction.
TEST(TLDB, AFailedRecordInsideATransactionUndoesOnlyItsOwnWrites) {
    struct Case {
        const char* what;
        const char* trigger;
        bool extras;
        bool chain;
    } cases[] = {
        {"the row refused", "BEFORE INSERT ON records WHEN NEW.f1 = 'Fehler'", false, false},
        {"its extra fields refused", "BEFORE INSERT ON zusatz WHEN NEW.wert = 'Fehler'", true, false},
        {"its chain refused", "BEFORE INSERT ON kette7 WHEN NEW.f1 = 'Fehler'", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsTLDBPtr db = Common().OpenDatabase(MakeKunden(1000, QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('_'))));
        ASSERT_TRUE(db);
        const QByteArray sql = QByteArray("CREATE TRIGGER nein ") + c.trigger + " BEGIN SELECT RAISE(ABORT, 'nein'); END";
        ASSERT_EQ(sqlite3_exec(SqliteStorage::Handle(db->Storage()), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        db->BeginTrans();
        Add(db, {QStringLiteral("Vorher")});
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Fehler"));
        if (c.extras) r->ZusatzfeldSetzen(QStringLiteral("FARBE"), QStringLiteral("Fehler"));
        if (c.chain) r->Kette(7)->Schreiben({{QStringLiteral("Fehler")}});
        EXPECT_THROW(r->Speichern(), TLError);
        EXPECT_EQ(r->SatzNr(), 0);
        r->Zuruecksetzen();
        r.reset();
        Add(db, {QStringLiteral("Nachher")});
        db->CommitTrans();
        clsTLDBPtr back = Common().OpenDatabase(db->Pfad());
        ASSERT_EQ(back->Anzahl(), 2);
        EXPECT_EQ(back->Record(1)->Feld(1), QStringLiteral("Vorher"));
        EXPECT_EQ(back->Record(2)->Feld(1), QStringLiteral("Nachher"));
        EXPECT_TRUE(back->Storage().Zusatz(2).isEmpty());
        EXPECT_EQ(back->Storage().KettenzeilenAnzahl(7, 2), 0);
    }
}

// A write that ends the caller's whole transaction (SQLite rolls it back, as on a full disk)
// undoes records already reported as saved: whoever shows them is told to read again, and the
// caller's later rollback still finds the storage out of its transaction.
TEST(TLDB, AWriteThatEndsTheTransactionReportsTheUndoneRecords) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    ASSERT_EQ(sqlite3_exec(SqliteStorage::Handle(db->Storage()),
                           "CREATE TRIGGER weg BEFORE INSERT ON records WHEN NEW.f1 = 'Fehler' "
                           "BEGIN SELECT RAISE(ROLLBACK, 'weg'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::vector<long> gemeldet;
    QObject::connect(db.get(), &clsTLDB::RecordChange, [&](long nr) { gemeldet.push_back(nr); });
    db->BeginTrans();
    Add(db, {QStringLiteral("Vorher")});
    ASSERT_EQ(gemeldet, std::vector<long>{1});
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Fehler"));
    EXPECT_THROW(r->Speichern(), TLError);
    db->Rollback();
    EXPECT_EQ(Common().OpenDatabase(db->Pfad())->Anzahl(), 0);
    ASSERT_FALSE(gemeldet.empty());
    EXPECT_EQ(gemeldet.back(), IRecordChangeListener::AlleSaetze);
    // The storage is out of the transaction: a new one starts and commits.
    db->BeginTrans();
    Add(db, {QStringLiteral("Danach")});
    db->CommitTrans();
    EXPECT_EQ(Common().OpenDatabase(db->Pfad())->Anzahl(), 1);
}

TEST(TLDB, TransactionRollsBackEveryStep) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    db->BeginTrans();
    Add(db, {QStringLiteral("eins")});
    db->Record(1)->Kette(7)->Schreiben({{QStringLiteral("x")}});
    db->Rollback();
    EXPECT_EQ(db->Anzahl(), 0);
    db->BeginTrans();
    Add(db, {QStringLiteral("eins")});
    db->CommitTrans();
    EXPECT_EQ(db->Anzahl(), 1);
    EXPECT_THROW(Common().OpenDatabase(db->Pfad(), true)->BeginTrans(), TLError);
}

TEST(TLDB, DeletionMarksAndCompaction) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    for (int i = 1; i <= 5; ++i) {
        clsTLRecordPtr r = Add(db, {QStringLiteral("S%1").arg(i)});
        r->ZusatzfeldSetzen(QStringLiteral("N"), QString::number(i));
        r->Speichern();
        r->Kette(7)->Schreiben({{QStringLiteral("K%1").arg(i)}});
    }
    EXPECT_TRUE(db->Loeschen(2));
    db->Record(4)->SetGeloescht(true);
    EXPECT_TRUE(db->Record(2)->Geloescht());
    EXPECT_TRUE(db->Loeschen(5));
    EXPECT_TRUE(db->Reaktivieren(5));
    EXPECT_FALSE(db->Loeschen(9));
    EXPECT_EQ(db->Anzahl(), 5);  // flagged records keep their numbers
    ASSERT_TRUE(db->Entfernen());
    ASSERT_EQ(db->Anzahl(), 3);
    const QStringList expect{QStringLiteral("S1"), QStringLiteral("S3"), QStringLiteral("S5")};
    for (int n = 1; n <= 3; ++n) {
        clsTLRecordPtr r = db->Record(n);
        EXPECT_EQ(r->Feld(1), expect[n - 1]);
        EXPECT_FALSE(r->Geloescht());
        // Chains and extra fields moved with their records.
        EXPECT_EQ(r->Kette(7)->Item(1)->Feld(1), QStringLiteral("K") + expect[n - 1].mid(1));
        EXPECT_EQ(r->Wert(QStringLiteral("N")), expect[n - 1].mid(1));
    }
    EXPECT_TRUE(db->Reorganisieren(-1));
    EXPECT_TRUE(db->MemoKettenPacken());
}

TEST(TLDB, AnotherProcessBlocksPurgeAndHoldsItsRecordLockUntilItDies) {
    const QString path = MakeKunden();
    clsTLDBPtr db = Common().OpenDatabase(path);
    Add(db, {QStringLiteral("eins")});
    Add(db, {QStringLiteral("zwei")});
    db->Loeschen(2);
    auto child = DbTest::StartChild(QStringLiteral("hold"), path, QStringLiteral("lock"));
    ASSERT_TRUE(DbTest::WaitForLine(*child, QStringLiteral("READY")));
    EXPECT_FALSE(db->Entfernen());
    EXPECT_FALSE(db->Reorganisieren(-1));
    EXPECT_EQ(db->Anzahl(), 2);
    clsTLRecordPtr r = db->Record(1);
    EXPECT_FALSE(r->Sperren(1));
    clsTLRecordPtr r2 = db->Record(2);
    EXPECT_TRUE(r2->Sperren(1));
    // Within the process a lock is held by one record object.
    EXPECT_FALSE(db->Record(2)->Sperren(1));
    r2->Freigeben();
    EXPECT_TRUE(db->Record(2)->Sperren(1));
    child->kill();
    child->waitForFinished(10000);
    EXPECT_TRUE(r->Sperren(1));
    // A purge renumbers: not while this process holds an edit lock either.
    EXPECT_FALSE(db->Entfernen());
    r->Freigeben();
    EXPECT_TRUE(db->Entfernen());
    EXPECT_EQ(db->Anzahl(), 1);
}

TEST(TLDB, MaskDescriptorsAndAddressFilling) {
    clsTLDBPtr db = Common().OpenDatabase(MakeKunden());
    const clsControlPtr m = db->Maske();
    EXPECT_EQ(m->FeldNr(QStringLiteral("ort")), 2);
    EXPECT_EQ(m->FeldNr(QStringLiteral("gibtsnicht")), 0);
    EXPECT_EQ(m->ObjektFelder(QStringLiteral("Adresse")), 2);
    EXPECT_EQ(m->ObjektFelder(QStringLiteral("Caption")), -1);
    EXPECT_EQ(m->IndexDef(2, 1), 3);
    EXPECT_EQ(m->IndexDef(2, 3), 1);
    EXPECT_EQ(m->IndexVonFeld(5), 3);
    EXPECT_EQ(m->Titel(), QStringLiteral("Kunden"));
    EXPECT_TRUE(m->Item(6)->IstMemo());
    EXPECT_TRUE(m->Item(7)->IstKette());
    EXPECT_FALSE(m->Item(4)->IstKette());  // a time field is no chain
    EXPECT_EQ(m->Item(3)->VarTyp(), 7);
    EXPECT_EQ(m->Item(5)->VarTyp(), 3);
    EXPECT_EQ(m->Item(1)->Name(), QStringLiteral("NAME"));
    m->Item(1)->SetText(QStringLiteral("Titel@Hilfe"));
    EXPECT_EQ(m->Item(1)->Caption, QStringLiteral("Titel"));
    EXPECT_EQ(m->Item(1)->Text(), QStringLiteral("Titel@Hilfe"));

    clsTLRecordPtr r = Add(db, {QStringLiteral("Erika Muster"), QStringLiteral("12345 Ort")});
    Adresse a;
    EXPECT_TRUE(r->ObjektFuellen(QStringLiteral("Adresse"), a, 0));
    EXPECT_EQ(a.NAME1, QStringLiteral("Erika Muster"));
    EXPECT_EQ(a.PLZORT, QStringLiteral("12345 Ort"));
    EXPECT_EQ(r->ObjektFeld(QStringLiteral("ADRESSE"), 2), QStringLiteral("12345 Ort"));
    EXPECT_FALSE(r->ObjektFuellen(QStringLiteral("Caption"), a, 0));

    // Display layout: widths from a ".viw" file of the database folder.
    EXPECT_EQ(db->AnzeigeBreite(0), 30);
    TestFiles::WriteBytes(m->Pfad() + QStringLiteral("/Standard.VIW"), TestDb::Lines({QStringLiteral("99,199,0,0,0,0"), QStringLiteral("12,0,8,5,9,0,0,0")}));
    bool ok = false;
    db->LeseViw(QStringLiteral("standard"), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(db->SpaltenBreite(0), 12);
    EXPECT_EQ(db->AnzeigeBreite(1), 0);
    EXPECT_EQ(db->SpaltenTitel(1), QStringLiteral("&Ort"));
}

}  // namespace
