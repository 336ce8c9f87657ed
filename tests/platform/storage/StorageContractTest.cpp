// What every storage engine promises when several programs share a database, as rows of steps
// of two programs: this test and another process of the program's own classes (this test binary
// again). The outcome is read back with the engine's own client.
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/DbWarten.h"
#include "platform/storage/PgStorage.h"
#include "platform/storage/Scheibenlauf.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "support/EigenerPgServer.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"
#include "support/WaitFor.h"

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <utility>

#include <csignal>
#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using DbTest::Say;

void WaitForInput() {
    char line[16];
    (void)std::fgets(line, sizeof line, stdin);
}

// Tells the test when a write of the other program waits for this one.
class SagtWarten : public IDbWartehinweis {
public:
    void Anfang(const QString&) override { Say(QStringLiteral("WARTET")); }
    bool Weiter() override { return true; }
    void Ende() override {}
};

// Looks the name up in the name index inside the write transaction and adds it when it is
// missing; with halt, waits for a line between the look-up and the write.
long FindenOderAnlegen(const clsTLDBPtr& db, const QString& name, bool halt) {
    db->BeginTrans();
    clsTLRecordPtr r;
    for (const clsTLRecordPtr& c : db->RecordSet()->IndexObj(1)->FindenAlle(name))
        if (c->Feld(1) == name) r = c;
    if (halt) {
        Say(r ? QStringLiteral("GEFUNDEN") : QStringLiteral("FEHLT"));
        WaitForInput();
    }
    if (!r) {
        r = db->NeuerRecord();
        // A full database takes no record: told as number 0.
        if (!r) {
            db->Rollback();
            return 0;
        }
        r->SetFeld(1, name);
        r->Speichern();
    }
    db->CommitTrans();
    return r->SatzNr();
}

// The other program; the engine is the one the test set in the registry file both share.
//   halten <db> [nr]          opens the database (and holds record nr for editing) until a line comes
//   feld <db> <nr> <f> <t>    stores text t in field f of record nr; prints DONE or REFUSED <number>
//   ordnung <db>              prints the names in the order of the name index
//   finden <db> <name> [halt] finds or adds the name; prints SATZ <nr>
//   scheiben <db> <n>         adds n records in slices of 10 and waits for a line (or its end)
//   kette <db> <nr> <t>       stores t in the second row of record nr's chain and appends "<t> neu"
//   markieren <db> <halt>     after a line, flags every record in one run, halting after halt
//                             records (HAELT) until a line comes; prints GESPEICHERT <n>
int Anderer(const QStringList& args) {
    const QString mode = args.value(0);
    clsTLDBPtr db = Common().OpenDatabase(args.value(1));
    if (!db) return 2;
    try {
        if (mode == QLatin1String("halten")) {
            clsTLRecordPtr r;
            if (!args.value(2).isEmpty()) {
                r = db->Record(args.value(2).toLong());
                if (!r || !r->Sperren(1)) return 3;
            }
            Say(QStringLiteral("READY"));
            WaitForInput();
            return 0;
        }
        if (mode == QLatin1String("feld")) {
            clsTLRecordPtr r = db->Record(args.value(2).toLong());
            if (!r) return 4;
            r->SetFeld(args.value(3).toLong(), args.value(4));
            try {
                r->Speichern();
            } catch (const TLError& e) {
                r->Zuruecksetzen();
                Say(QStringLiteral("REFUSED %1").arg(e.Number));
                return 0;
            }
            Say(QStringLiteral("DONE"));
            return 0;
        }
        if (mode == QLatin1String("ordnung")) {
            QStringList namen;
            for (long nr : db->Storage().Reihenfolge(1)) namen << db->Record(nr)->Feld(1);
            Say(QStringLiteral("ORDNUNG ") + namen.join(QLatin1Char(',')));
            return 0;
        }
        if (mode == QLatin1String("finden")) {
            SagtWarten warten;
            DbWarten::Setzen(&warten);
            Say(QStringLiteral("BEGINNT"));
            const long nr = FindenOderAnlegen(db, args.value(2), args.value(3) == QLatin1String("halt"));
            DbWarten::Setzen(nullptr);
            Say(QStringLiteral("SATZ %1").arg(nr));
            return 0;
        }
        if (mode == QLatin1String("kette")) {
            clsTLRecordPtr r = db->Record(args.value(2).toLong());
            if (!r || !r->Sperren(1)) return 3;
            const clsRecordSetPtr kette = r->Kette(7);
            clsTLRecordPtr zeile = kette->Item(2);
            if (!zeile) return 4;
            zeile->SetFeld(1, args.value(3));
            zeile->Speichern();
            clsTLRecordPtr neu = kette->NeuerRecord();
            neu->SetFeld(1, args.value(3) + QStringLiteral(" neu"));
            neu->Speichern();
            Say(QStringLiteral("DONE"));
            return 0;
        }
        if (mode == QLatin1String("markieren")) {
            // A flag run over every record, stopping after halt records until a line comes.
            Say(QStringLiteral("READY"));
            WaitForInput();
            Scheibenlauf lauf(db, 10000, 600000);
            const long n = db->Anzahl(), halt = args.value(2).toLong();
            for (long nr = 1; nr <= n; ++nr) {
                lauf.Beginnen();
                lauf.Markieren(nr, true);
                if (nr == halt) {
                    Say(QStringLiteral("HAELT"));
                    WaitForInput();
                }
            }
            lauf.Speichern();
            Say(QStringLiteral("GESPEICHERT %1").arg(lauf.Gespeichert()));
            return 0;
        }
        if (mode == QLatin1String("scheiben")) {
            Scheibenlauf lauf(db, 10, 3600000);
            const long n = args.value(2).toLong();
            for (long i = 1; i <= n; ++i) {
                lauf.Beginnen();
                clsTLRecordPtr r = db->NeuerRecord();
                r->SetFeld(1, QStringLiteral("Lauf %1").arg(i));
                r->Speichern();
                lauf.Erledigt();
            }
            Say(QStringLiteral("GESPEICHERT %1").arg(lauf.Gespeichert()));
            WaitForInput();
            return 0;
        }
    } catch (const TLError& e) {
        Say(QStringLiteral("FEHLER %1 %2").arg(e.Number).arg(e.Description));
        return 5;
    }
    return 99;
}
TestEnv::Child anderer("vertrag-anderer", Anderer);

class AndererProzess {
public:
    explicit AndererProzess(const QStringList& args) {
        m_p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("vertrag-anderer"), args));
        m_p.waitForStarted(-1);
    }
    ~AndererProzess() { Ende(); }
    bool Zeile(const QString& prefix, QString* line = nullptr) { return DbTest::WaitForLine(m_p, prefix, line, 60000); }
    // The next line of one of the prefixes (bounded only by the process's end).
    QString ErsteVon(const QStringList& prefixes) {
        for (;;) {
            while (m_p.canReadLine()) {
                const QString l = QString::fromUtf8(m_p.readLine()).trimmed();
                for (const QString& p : prefixes)
                    if (l.startsWith(p)) return l;
            }
            if (m_p.state() == QProcess::NotRunning) return QStringLiteral("(beendet %1)").arg(m_p.exitCode());
            m_p.waitForReadyRead(1000);
        }
    }
    void Weiter() { m_p.write("\n"); }
    void Ende() {
        if (m_p.state() == QProcess::NotRunning) return;
        m_p.write("\n");
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(60000)) m_p.kill();
    }
    // kill -9: the process ends without a word, as a workstation that loses its power.
    void Toeten() {
        ::kill(static_cast<pid_t>(m_p.processId()), SIGKILL);
        m_p.waitForFinished(-1);
    }

private:
    QProcess m_p;
};

using DbTest::Fehler;

// The administrator's psql session, holding what the statement took until the object goes.
class Verwalter {
public:
    Verwalter(const QString& verbindung, const QString& schema, const QString& sql) {
        m_p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                                           QStringLiteral("-d"), verbindung});
        m_p.waitForStarted(-1);
        m_p.write(QStringLiteral("SET search_path TO %1; BEGIN; %2; SELECT 'READY';\n").arg(schema, sql).toUtf8());
    }
    ~Verwalter() {
        m_p.write("COMMIT;\n");
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(30000)) m_p.kill();
    }
    bool Bereit() { return DbTest::WaitForLine(m_p, QStringLiteral("READY"), nullptr, 30000); }

private:
    QProcess m_p;
};

class StorageContract : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Pg) {
            m_server = std::make_unique<PgServer>();
            ASSERT_TRUE(m_server->Ready());
        }
    }
    void TearDown() override { DbStorage::AlleSchliessen(); }

    clsTLDBPtr Oeffnen(const QString& pfad) { return OpenTestStorage(GetParam(), pfad, m_server.get()); }
    QString Lesen(const QString& pfad, const QString& sql) { return ReadBackStorage(GetParam(), pfad, sql, m_server.get()); }
    // Kunden with the names given, stored in this order, and closed again.
    QString Kunden(const QStringList& namen) {
        const QString pfad = DbTest::MakeKunden();
        clsTLDBPtr db = Oeffnen(pfad);
        EXPECT_TRUE(db);
        if (!db) return pfad;
        for (const QString& n : namen) DbTest::Add(db, {n, QStringLiteral("Alt")});
        return pfad;
    }
    QString Satz(const QString& pfad, long nr) {
        return Lesen(pfad, QStringLiteral("SELECT f1, f2, geloescht FROM records WHERE nr = %1").arg(nr));
    }

    std::unique_ptr<PgServer> m_server;
};

// The busy time-out shortened for one test and set back at its end.
struct KurzeWartezeit {
    explicit KurzeWartezeit(int ms) : vorher(DbStorage::Wartedauer()) { DbStorage::SetWartedauer(ms); }
    ~KurzeWartezeit() { Fehler([&] { DbStorage::SetWartedauer(vorher); }); }
    KurzeWartezeit(const KurzeWartezeit&) = delete;
    KurzeWartezeit& operator=(const KurzeWartezeit&) = delete;
    int vorher;
};

// Appends a record of the name; the error number of the append (0: stored).
long Anlegen(const clsTLDBPtr& db, const QString& name) {
    return Fehler([&] {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, name);
        r->Speichern();
    });
}

}  // namespace

TEST_P(StorageContract, PurgeAndReorganisationAreRefusedWhileAnotherProgramHasTheDatabaseOpen) {
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Cramer")});
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->Loeschen(2));
    const QString vorher = Lesen(pfad, QStringLiteral("SELECT nr, f1, geloescht FROM records ORDER BY nr"));
    ASSERT_EQ(vorher, QStringLiteral("1|Berg|0\n2|Adler|1\n3|Cramer|0"));
    {
        AndererProzess offen({QStringLiteral("halten"), pfad});
        ASSERT_TRUE(offen.Zeile(QStringLiteral("READY")));
        EXPECT_FALSE(db->Entfernen());
        EXPECT_FALSE(db->Reorganisieren());
        EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT nr, f1, geloescht FROM records ORDER BY nr")), vorher);
    }
    // Closed there: the database is this program's alone again.
    EXPECT_TRUE(db->Reorganisieren());
    EXPECT_TRUE(db->Entfernen());
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT nr, f1 FROM records ORDER BY nr")), QStringLiteral("1|Berg\n2|Cramer"));
}

TEST_P(StorageContract, AnEditLockRefusesAnotherProgramsWriteUntilItsHolderIsKilled) {
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler")});
    AndererProzess halter({QStringLiteral("halten"), pfad, QStringLiteral("1")});
    ASSERT_TRUE(halter.Zeile(QStringLiteral("READY")));
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->Record(1)->Sperren(1));
    EXPECT_EQ(Fehler([&] { db->Loeschen(1); }), TLErr::RecordLocked);
    {
        AndererProzess dritter({QStringLiteral("feld"), pfad, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Köln")});
        QString zeile;
        ASSERT_TRUE(dritter.Zeile(QStringLiteral("REFUSED"), &zeile));
        EXPECT_EQ(zeile, QStringLiteral("REFUSED %1").arg(TLErr::RecordLocked));
    }
    EXPECT_EQ(Satz(pfad, 1), QStringLiteral("Berg|Alt|0"));
    halter.Toeten();
    AndererProzess dritter({QStringLiteral("feld"), pfad, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Köln")});
    EXPECT_TRUE(dritter.Zeile(QStringLiteral("DONE")));
    EXPECT_TRUE(db->Loeschen(1));
    EXPECT_EQ(Satz(pfad, 1), QStringLiteral("Berg|Köln|1"));
}

TEST_P(StorageContract, AStaleSaveIsRefusedAndWritesNothing) {
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler")});
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    clsTLRecordPtr gelesen = db->Record(1);
    {
        AndererProzess anderer({QStringLiteral("feld"), pfad, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Köln")});
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("DONE")));
    }
    gelesen->SetFeld(1, QStringLiteral("Bergmann"));
    EXPECT_EQ(Fehler([&] { gelesen->Speichern(); }), TLErr::RecordChanged);
    gelesen->Zuruecksetzen();
    EXPECT_EQ(Satz(pfad, 1), QStringLiteral("Berg|Köln|0"));
}

TEST_P(StorageContract, ARefusedSaveInsideATransactionUndoesItselfOnlyAndTheAppendsAroundItStay) {
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler")});
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    clsTLRecordPtr gelesen = db->Record(1);
    {
        AndererProzess anderer({QStringLiteral("feld"), pfad, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Köln")});
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("DONE")));
    }
    auto anlegen = [&](const QString& name) {
        clsTLRecordPtr r = db->NeuerRecord();
        ASSERT_TRUE(r);
        r->SetFeld(1, name);
        r->Speichern();
    };
    db->BeginTrans();
    anlegen(QStringLiteral("Cramer"));
    anlegen(QStringLiteral("Dorn"));
    gelesen->SetFeld(1, QStringLiteral("Bergmann"));
    EXPECT_EQ(Fehler([&] { gelesen->Speichern(); }), TLErr::RecordChanged);
    gelesen->Zuruecksetzen();
    anlegen(QStringLiteral("Ernst"));
    db->CommitTrans();
    EXPECT_EQ(db->Anzahl(), 5);
    EXPECT_EQ(Satz(pfad, 1), QStringLiteral("Berg|Köln|0"));
    EXPECT_EQ(Satz(pfad, 3), QStringLiteral("Cramer||0"));
    EXPECT_EQ(Satz(pfad, 4), QStringLiteral("Dorn||0"));
    EXPECT_EQ(Satz(pfad, 5), QStringLiteral("Ernst||0"));
}

TEST_P(StorageContract, AnAppendTheDatabaseRefusesInsideATransactionUndoesItselfOnlyAndTheAppendsAroundItStay) {
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler")});
    // The database itself refuses the name, as a rule of its administrator would.
    Lesen(pfad, GetParam() == Engine::Pg
                    ? QStringLiteral("CREATE FUNCTION nein() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.f1 = 'Verboten' THEN "
                                     "RAISE EXCEPTION 'nein'; END IF; RETURN NEW; END$$; CREATE TRIGGER nein BEFORE INSERT ON records "
                                     "FOR EACH ROW EXECUTE FUNCTION nein()")
                    : QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON records WHEN NEW.f1 = 'Verboten' BEGIN SELECT RAISE(ABORT, "
                                     "'nein'); END"));
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    auto anlegen = [&](const QString& name) {
        clsTLRecordPtr r = db->NeuerRecord();
        if (!r) return -1L;
        r->SetFeld(1, name);
        return Fehler([&] { r->Speichern(); });
    };
    db->BeginTrans();
    EXPECT_EQ(anlegen(QStringLiteral("Cramer")), 0);
    EXPECT_NE(anlegen(QStringLiteral("Verboten")), 0);
    EXPECT_EQ(anlegen(QStringLiteral("Dorn")), 0);
    EXPECT_NE(anlegen(QStringLiteral("Verboten")), 0);
    db->CommitTrans();
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT nr, f1 FROM records ORDER BY nr")),
              QStringLiteral("1|Berg\n2|Adler\n3|Cramer\n4|Dorn"));
    // The next append after the commit takes the next number.
    EXPECT_EQ(anlegen(QStringLiteral("Ernst")), 0);
    EXPECT_EQ(Satz(pfad, 5), QStringLiteral("Ernst||0"));
}

// Two programs append at the same moment, each in transactions of ten records: every record
// gets a number of its own, and the numbering has no gaps.
TEST_P(StorageContract, TwoProgramsAppendingAtOnceGiveEveryRecordANumberOfItsOwn) {
    const QString pfad = Kunden({});
    DbStorage::AlleSchliessen();
    AndererProzess erster({QStringLiteral("scheiben"), pfad, QStringLiteral("300")});
    AndererProzess zweiter({QStringLiteral("scheiben"), pfad, QStringLiteral("300")});
    QString a, b;
    ASSERT_TRUE(erster.Zeile(QStringLiteral("GESPEICHERT"), &a));
    ASSERT_TRUE(zweiter.Zeile(QStringLiteral("GESPEICHERT"), &b));
    EXPECT_EQ(a, QStringLiteral("GESPEICHERT 300"));
    EXPECT_EQ(b, QStringLiteral("GESPEICHERT 300"));
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT count(*), count(DISTINCT nr), min(nr), max(nr) FROM records")),
              QStringLiteral("600|600|1|600"));
    // Each name once from each program.
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT count(*) FROM (SELECT f1 FROM records GROUP BY f1 HAVING count(*) = 2) AS s")),
              QStringLiteral("300"));
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->Anzahl(), 600);
}

// Marks written in one transaction: the record another program holds is refused and keeps its
// mark, the others are marked. The transaction's end frees every record it wrote, committed or
// rolled back, for the other program's save.
TEST_P(StorageContract, MarksOfOneTransactionSkipTheHeldRecordAndFreeTheOthersAtItsEnd) {
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Cramer"), QStringLiteral("Dorn")});
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    {
        AndererProzess halter({QStringLiteral("halten"), pfad, QStringLiteral("2")});
        ASSERT_TRUE(halter.Zeile(QStringLiteral("READY")));
        db->BeginTrans();
        std::vector<long> fehler;
        for (long nr = 1; nr <= 4; ++nr) fehler.push_back(Fehler([&] { db->Loeschen(nr); }));
        db->CommitTrans();
        EXPECT_EQ(fehler, (std::vector<long>{0, TLErr::RecordLocked, 0, 0}));
        EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT nr, geloescht FROM records ORDER BY nr")), QStringLiteral("1|1\n2|0\n3|1\n4|1"));
    }
    db->BeginTrans();
    EXPECT_TRUE(db->Reaktivieren(1));
    EXPECT_TRUE(db->Reaktivieren(2));
    db->Rollback();
    for (const char* nr : {"1", "2", "3", "4"}) {
        AndererProzess anderer({QStringLiteral("feld"), pfad, QString::fromLatin1(nr), QStringLiteral("2"), QStringLiteral("Köln")});
        EXPECT_TRUE(anderer.Zeile(QStringLiteral("DONE"))) << nr;
    }
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT f2, geloescht FROM records ORDER BY nr")),
              QStringLiteral("Köln|1\nKöln|0\nKöln|1\nKöln|1"));
}

// A flag run's marks written a batch at a time (more records than one batch): a record another
// program holds is skipped, every other record of the batches, before and behind it, is marked
// and committed, the held one is counted apart, and the run holds none of them afterwards.
TEST_P(StorageContract, AFlagRunInBatchesSkipsTheHeldRecordAndWritesTheOnesAroundIt) {
    // Kunden holds 1,000 records at most.
    constexpr long kSaetze = 900;
    struct Fall {
        long gehalten;  // the record the other program holds; 0: none
        bool loeschen;
    };
    for (const Fall f : {Fall{1, true}, Fall{501, true}, Fall{777, true}, Fall{kSaetze, true}, Fall{0, true}, Fall{777, false}}) {
        SCOPED_TRACE(testing::Message() << f.gehalten << (f.loeschen ? " löschen" : " reaktivieren"));
        const QString pfad = DbTest::MakeKunden(1000, QStringLiteral("Lauf%1%2").arg(f.gehalten).arg(f.loeschen ? "L" : "R"));
        {
            clsTLDBPtr db = Oeffnen(pfad);
            ASSERT_TRUE(db);
            std::vector<QStringList> saetze;
            for (long i = 1; i <= kSaetze; ++i) saetze.push_back({QStringLiteral("K%1").arg(i), QStringLiteral("Alt")});
            std::size_t angehaengt = 0;
            db->BeginTrans();
            db->Storage().ReiheEinfuegen(saetze, angehaengt);
            db->CommitTrans();
        }
        if (!f.loeschen) Lesen(pfad, QStringLiteral("UPDATE records SET geloescht = 1"));
        clsTLDBPtr db = Oeffnen(pfad);
        ASSERT_TRUE(db);
        const long erwartet = f.gehalten ? kSaetze - 1 : kSaetze;
        {
            std::unique_ptr<AndererProzess> halter;
            if (f.gehalten) {
                halter = std::make_unique<AndererProzess>(QStringList{QStringLiteral("halten"), pfad, QString::number(f.gehalten)});
                ASSERT_TRUE(halter->Zeile(QStringLiteral("READY")));
            }
            Scheibenlauf lauf(db);
            EXPECT_EQ(Fehler([&] {
                          for (long nr = 1; nr <= kSaetze; ++nr) {
                              lauf.Beginnen();
                              lauf.Markieren(nr, f.loeschen);
                          }
                          lauf.Speichern();
                      }),
                      0);
            EXPECT_EQ(lauf.Gespeichert(), erwartet);
            EXPECT_EQ(lauf.Uebersprungen(), f.gehalten ? 1 : 0);
        }
        const QString wert = f.loeschen ? QStringLiteral("1") : QStringLiteral("0");
        EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT count(*), count(*) FILTER (WHERE nr = %2) FROM records WHERE geloescht = %1")
                                  .arg(wert)
                                  .arg(f.gehalten)),
                  QStringLiteral("%1|0").arg(erwartet));
        // Neither a record the run wrote, on either side of the held one, nor the held one itself
        // stays locked once its holder has gone.
        for (long nr : {f.gehalten - 1, f.gehalten + 1, f.gehalten, kSaetze}) {
            if (nr < 1 || nr > kSaetze) continue;
            AndererProzess anderer({QStringLiteral("feld"), pfad, QString::number(nr), QStringLiteral("2"), QStringLiteral("Köln")});
            EXPECT_TRUE(anderer.Zeile(QStringLiteral("DONE"))) << nr;
        }
    }
}

// The server's lock table is bounded and shared: a flag run's slice never holds more edit locks
// than one session's share of it (max_locks_per_transaction, read with psql), whatever its own
// size; what it marked is committed and seen by everyone, and no mark lags further behind.
TEST_P(StorageContract, AFlagRunsSliceOnTheServerHoldsNoMoreEditLocksThanOneSessionsShare) {
    if (GetParam() != Engine::Pg) GTEST_SKIP() << "a bounded lock table exists on the server only";
    const QString pfad = DbTest::MakeKunden(3000, QStringLiteral("Sperrgrenze"));
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    {
        std::vector<QStringList> saetze;
        for (long i = 1; i <= 2600; ++i) saetze.push_back({QStringLiteral("K%1").arg(i)});
        std::size_t angehaengt = 0;
        db->BeginTrans();
        db->Storage().ReiheEinfuegen(saetze, angehaengt);
        db->CommitTrans();
    }
    const long anteil = Lesen(pfad, QStringLiteral("SHOW max_locks_per_transaction")).toLong();
    ASSERT_GT(anteil, 0);
    // A slice of its own size and time would hold all 2,600 marks.
    Scheibenlauf lauf(db, 10000, 600000);
    for (long nr = 1; nr <= 2600; ++nr) {
        lauf.Beginnen();
        lauf.Markieren(nr, true);
        if (nr % 100 != 0) continue;
        const QStringList stand =
            Lesen(pfad, QStringLiteral("SELECT (SELECT count(*) FROM records WHERE geloescht = 1), (SELECT count(*) "
                                       "FROM pg_locks WHERE locktype = 'advisory' AND pid <> pg_backend_pid() AND database = (SELECT oid FROM "
                                       "pg_database WHERE datname = current_database()) AND objid BETWEEN 1 AND 2600 AND mode = "
                                       "'ExclusiveLock')"))
                .split(QLatin1Char('|'));
        ASSERT_EQ(stand.size(), 2);
        const long gespeichert = stand[0].toLong(), gehalten = stand[1].toLong();
        EXPECT_LE(gehalten, anteil) << nr;
        EXPECT_GE(gespeichert, nr - anteil) << nr;
    }
    lauf.Speichern();
    EXPECT_EQ(lauf.Gespeichert(), 2600);
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT count(*) FROM records WHERE geloescht = 1")), QStringLiteral("2600"));
}

// Seven workstations run flag runs over databases of their own at the same moment, on a server
// with the default lock table (64 locks per connection, 100 connections): each run holds no more
// edit locks at once than one session may, so every run finishes, the server still takes new
// sessions while they hold their most, and every record is flagged.
TEST_P(StorageContract, SevenWorkstationsFlaggingAtOnceOnADefaultServerAllFinish) {
    constexpr int kArbeitsplaetze = 7;
    constexpr long kSaetze = 2500;
    std::unique_ptr<EigenerPgServer> eigener;
    std::unique_ptr<PgServer> datenbank;
    if (GetParam() == Engine::Pg) {
        eigener = std::make_unique<EigenerPgServer>();
        ASSERT_FALSE(eigener->Admin().isEmpty());
        {
            PgServer admin(eigener->Admin());
            ASSERT_TRUE(admin.Ready());
            ASSERT_EQ(admin.Psql(QStringLiteral("ALTER SYSTEM SET max_connections = 100")), QString());
        }
        ASSERT_TRUE(eigener->Absturz());
        datenbank = std::make_unique<PgServer>(eigener->Admin());
        ASSERT_TRUE(datenbank->Ready());
        ASSERT_EQ(datenbank->Psql(QStringLiteral("SELECT current_setting('max_connections'), current_setting('max_locks_per_transaction'), "
                                                 "current_setting('max_prepared_transactions')")),
                  QStringLiteral("100|64|0"));
    }
    QStringList pfade;
    for (int i = 1; i <= kArbeitsplaetze; ++i) {
        const QString pfad = DbTest::MakeKunden(3000, QStringLiteral("Lauf%1").arg(i));
        clsTLDBPtr db = OpenTestStorage(GetParam(), pfad, datenbank.get());
        ASSERT_TRUE(db);
        std::vector<QStringList> saetze;
        for (long n = 1; n <= kSaetze; ++n) saetze.push_back({QStringLiteral("K%1").arg(n)});
        std::size_t angehaengt = 0;
        db->BeginTrans();
        db->Storage().ReiheEinfuegen(saetze, angehaengt);
        db->CommitTrans();
        ASSERT_EQ(angehaengt, std::size_t(kSaetze));
        pfade << pfad;
    }
    DbStorage::AlleSchliessen();
    std::vector<std::unique_ptr<AndererProzess>> laeufe;
    for (const QString& pfad : pfade) {
        laeufe.push_back(std::make_unique<AndererProzess>(QStringList{QStringLiteral("markieren"), pfad, QStringLiteral("1990")}));
        ASSERT_TRUE(laeufe.back()->Zeile(QStringLiteral("READY")));
    }
    for (auto& l : laeufe) l->Weiter();
    // Every run holds what it took for its first 1,990 records at once.
    for (auto& l : laeufe) EXPECT_EQ(l->ErsteVon({QStringLiteral("HAELT"), QStringLiteral("FEHLER")}), QStringLiteral("HAELT"));
    if (datenbank) {
        EXPECT_EQ(datenbank->Psql(QStringLiteral("SELECT 'verbunden'")), QStringLiteral("verbunden"));
        const long gehalten = datenbank->Psql(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'")).toLong();
        EXPECT_LE(gehalten, kArbeitsplaetze * 64);
    }
    for (auto& l : laeufe) l->Weiter();
    for (auto& l : laeufe)
        EXPECT_EQ(l->ErsteVon({QStringLiteral("GESPEICHERT"), QStringLiteral("FEHLER")}), QStringLiteral("GESPEICHERT %1").arg(kSaetze));
    laeufe.clear();
    for (const QString& pfad : pfade)
        EXPECT_EQ(ReadBackStorage(GetParam(), pfad, QStringLiteral("SELECT count(*), count(*) FILTER (WHERE geloescht = 1) FROM records"),
                                  datenbank.get()),
                  QStringLiteral("%1|%1").arg(kSaetze));
}

// Marks of one run written outside any transaction are committed by the run itself, which keeps
// none of the edit locks it took for them.
TEST_P(StorageContract, MarksOfOneRunOutsideATransactionAreStoredAndLeaveEveryRecordFree) {
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Cramer")});
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    std::size_t geschrieben = 0;
    std::vector<long> gehalten;
    EXPECT_EQ(Fehler([&] { db->Storage().SetGeloeschtReihe({1, 2, 3}, true, geschrieben, gehalten); }), 0);
    EXPECT_EQ(geschrieben, 3u);
    EXPECT_TRUE(gehalten.empty());
    for (long nr = 1; nr <= 3; ++nr) {
        AndererProzess anderer({QStringLiteral("feld"), pfad, QString::number(nr), QStringLiteral("2"), QStringLiteral("Köln")});
        EXPECT_EQ(anderer.ErsteVon({QStringLiteral("DONE"), QStringLiteral("REFUSED")}).toStdString(), "DONE") << nr;
    }
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT nr, f2, geloescht FROM records ORDER BY nr")),
              QStringLiteral("1|Köln|1\n2|Köln|1\n3|Köln|1"));
}

// Marks handed as one run, one record refused by a rule of the database: as if each mark had
// been written one after the other, the records before it stay marked, the refused one and those
// behind it do not, and the run holds none of them afterwards.
TEST_P(StorageContract, MarksInOneRunEndAtTheRecordTheDatabaseRefusesWithTheOnesBeforeItWritten) {
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Nein"), QStringLiteral("Dorn")});
    const bool pg = GetParam() == Engine::Pg;
    Lesen(pfad, pg ? QStringLiteral("CREATE FUNCTION nein() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.f1 = 'Nein' THEN "
                                    "RAISE EXCEPTION 'nein'; END IF; RETURN NEW; END$$; CREATE TRIGGER nein BEFORE UPDATE ON records "
                                    "FOR EACH ROW EXECUTE FUNCTION nein()")
                   : QStringLiteral("CREATE TRIGGER nein BEFORE UPDATE ON records WHEN NEW.f1 = 'Nein' BEGIN SELECT RAISE(ABORT, "
                                    "'nein'); END"));
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    std::size_t geschrieben = 0;
    std::vector<long> gehalten;
    db->BeginTrans();
    EXPECT_NE(Fehler([&] { db->Storage().SetGeloeschtReihe({1, 2, 3, 4}, true, geschrieben, gehalten); }), 0);
    EXPECT_EQ(Fehler([&] { db->CommitTrans(); }), 0);
    EXPECT_EQ(geschrieben, 2u);
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT nr, geloescht FROM records ORDER BY nr")), QStringLiteral("1|1\n2|1\n3|0\n4|0"));
    Lesen(pfad, pg ? QStringLiteral("DROP TRIGGER nein ON records") : QStringLiteral("DROP TRIGGER nein"));
    for (long nr = 1; nr <= 4; ++nr) {
        AndererProzess anderer({QStringLiteral("feld"), pfad, QString::number(nr), QStringLiteral("2"), QStringLiteral("Köln")});
        EXPECT_EQ(anderer.ErsteVon({QStringLiteral("DONE"), QStringLiteral("REFUSED")}).toStdString(), "DONE") << nr;
    }
}

// Appends handed as one run: the record the database refuses (a rule of its own, or full) ends it
// with its error, the ones before it are appended with their numbers, the refused one and those
// behind it are not.
TEST_P(StorageContract, AppendsInOneRunEndAtTheRefusedRecordWithTheOnesBeforeItStored) {
    const QString pfad = Kunden({QStringLiteral("Berg")});
    Lesen(pfad, GetParam() == Engine::Pg
                    ? QStringLiteral("CREATE FUNCTION nein() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.f1 = 'Verboten' THEN "
                                     "RAISE EXCEPTION 'nein'; END IF; RETURN NEW; END$$; CREATE TRIGGER nein BEFORE INSERT ON records "
                                     "FOR EACH ROW EXECUTE FUNCTION nein()")
                    : QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON records WHEN NEW.f1 = 'Verboten' BEGIN SELECT RAISE(ABORT, "
                                     "'nein'); END"));
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    struct Fall {
        long verboten;  // the refused record's place in the run (from 1); 0: none
        long anzahl;
    };
    long gespeichert = 1;
    // Kunden holds 1,000 records at most: the last run fills it.
    for (const Fall f : {Fall{0, 3}, Fall{1, 2}, Fall{600, 700}, Fall{300, 300}, Fall{0, 200}}) {
        SCOPED_TRACE(testing::Message() << f.verboten << " of " << f.anzahl);
        std::vector<QStringList> saetze;
        for (long i = 1; i <= f.anzahl; ++i)
            saetze.push_back({i == f.verboten ? QStringLiteral("Verboten") : QStringLiteral("N%1").arg(gespeichert + i)});
        std::size_t geschrieben = 0;
        db->BeginTrans();
        const long fehler = Fehler([&] { db->Storage().ReiheEinfuegen(saetze, geschrieben); });
        db->CommitTrans();
        const long erwartet = std::min(f.verboten ? f.verboten - 1 : f.anzahl, 1000 - gespeichert);
        EXPECT_EQ(fehler != 0, erwartet < f.anzahl);
        EXPECT_EQ(geschrieben, std::size_t(erwartet));
        gespeichert += erwartet;
        // Numbered on without a gap, each with its own name.
        EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT count(*), max(nr), count(*) FILTER (WHERE f1 <> 'N' || nr AND nr > 1) FROM records")),
                  QStringLiteral("%1|%1|0").arg(gespeichert));
        EXPECT_EQ(db->Anzahl(), gespeichert);
    }
}

TEST_P(StorageContract, AWriteRefusedAsBusyBeforeItsFirstStatementRanUndoesItselfOnlyAndTheAppendsAroundItStay) {
    if (GetParam() != Engine::Pg) GTEST_SKIP() << "a lock on one table exists on the server only";
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler")});
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    const KurzeWartezeit wartezeit(300);
    const int halter = 0;
    ASSERT_TRUE(db->Storage().Sperren(1, &halter));
    auto anlegen = [&](const QString& name) { return Anlegen(db, name); };
    db->BeginTrans();
    EXPECT_EQ(anlegen(QStringLiteral("Cramer")), 0);
    {
        // The administrator's session holds the extras' table, as a maintenance run would.
        QProcess psql;
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                                            QStringLiteral("-d"), m_server->Connection()});
        ASSERT_TRUE(psql.waitForStarted());
        psql.write(QStringLiteral("SET search_path TO %1; BEGIN; LOCK TABLE zusatz IN ACCESS EXCLUSIVE MODE; SELECT 'READY';\n")
                       .arg(Lesen(pfad, QStringLiteral("SELECT current_schema()")))
                       .toUtf8());
        QByteArray aus;
        ASSERT_TRUE(TestWait::WaitFor([&] {
            psql.waitForReadyRead(50);
            aus += psql.readAllStandardOutput();
            return aus.contains("READY");
        }, 30000)) << aus.constData() << psql.readAllStandardError().constData();
        EXPECT_EQ(Fehler([&] { db->Storage().ZusatzSetzen(1, {{QStringLiteral("Farbe"), QStringLiteral("Rot")}}); }), TLErr::DatabaseBusy);
        psql.write("COMMIT;\n");
        psql.closeWriteChannel();
        ASSERT_TRUE(psql.waitForFinished(30000));
    }
    EXPECT_EQ(anlegen(QStringLiteral("Dorn")), 0);
    EXPECT_EQ(Fehler([&] { db->CommitTrans(); }), 0);
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT nr, f1 FROM records ORDER BY nr")),
              QStringLiteral("1|Berg\n2|Adler\n3|Cramer\n4|Dorn"));
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT count(*) FROM zusatz")), QStringLiteral("0"));
}

// A mark whose statement took edit locks and was then refused as busy (a row another session
// holds): the held record is not written, and every record it locked is free again for another
// program.
TEST_P(StorageContract, AMarkRefusedAsBusyLeavesTheRecordFreeForAnotherProgram) {
    if (GetParam() != Engine::Pg) GTEST_SKIP() << "a row another session holds exists on the server only";
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Cramer")});
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    const KurzeWartezeit wartezeit(300);
    const QString schema = Lesen(pfad, QStringLiteral("SELECT current_schema()"));
    enum class Weg { Einzeln, InTransaktion, Lauf };
    struct Fall {
        Weg weg;
        QString ort;      // written by another program afterwards into records 1..3
        long markiert;    // records marked: the run's before the held one, as if each was written alone
    };
    for (const Fall& f : {Fall{Weg::Einzeln, QStringLiteral("Köln"), 0}, Fall{Weg::InTransaktion, QStringLiteral("Bonn"), 0},
                          Fall{Weg::Lauf, QStringLiteral("Ulm"), 1}}) {
        SCOPED_TRACE(f.ort.toStdString());
        {
            // Record 2 held: the run takes the edit locks of 1, 2 and 3 before its update waits.
            Verwalter verwalter(m_server->Connection(), schema, QStringLiteral("SELECT 1 FROM records WHERE nr = 2 FOR UPDATE"));
            ASSERT_TRUE(verwalter.Bereit());
            if (f.weg == Weg::Lauf) {
                Scheibenlauf lauf(db);
                const long fehler = Fehler([&] {
                    for (long nr = 1; nr <= 3; ++nr) {
                        lauf.Beginnen();
                        lauf.Markieren(nr, true);
                    }
                    lauf.Speichern();
                });
                EXPECT_EQ(fehler, TLErr::DatabaseBusy);
                EXPECT_EQ(lauf.Gespeichert(), f.markiert);
            } else {
                if (f.weg == Weg::InTransaktion) db->BeginTrans();
                EXPECT_EQ(Fehler([&] { db->Loeschen(2); }), TLErr::DatabaseBusy);
                if (f.weg == Weg::InTransaktion) db->CommitTrans();
            }
        }
        for (long nr = 1; nr <= 3; ++nr) {
            AndererProzess anderer({QStringLiteral("feld"), pfad, QString::number(nr), QStringLiteral("2"), f.ort});
            EXPECT_EQ(anderer.ErsteVon({QStringLiteral("DONE"), QStringLiteral("REFUSED")}).toStdString(), "DONE") << nr;
        }
        EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT string_agg(f2 || '|' || geloescht, ',' ORDER BY nr) FROM records")),
                  QStringLiteral("%1|%2,%1|0,%1|0").arg(f.ort).arg(f.markiert));
        Lesen(pfad, QStringLiteral("UPDATE records SET geloescht = 0"));
    }
}

TEST_P(StorageContract, AReadRefusedAsBusyInsideATransactionUndoesNothingAndTheAppendsAroundItStay) {
    if (GetParam() != Engine::Pg) GTEST_SKIP() << "a lock on one table exists on the server only";
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler")});
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    const KurzeWartezeit wartezeit(300);
    auto anlegen = [&](const QString& name) { return Anlegen(db, name); };
    db->BeginTrans();
    EXPECT_EQ(anlegen(QStringLiteral("Cramer")), 0);
    {
        Verwalter verwalter(m_server->Connection(), Lesen(pfad, QStringLiteral("SELECT current_schema()")),
                            QStringLiteral("LOCK TABLE zusatz IN ACCESS EXCLUSIVE MODE"));
        ASSERT_TRUE(verwalter.Bereit());
        EXPECT_EQ(Fehler([&] { db->Storage().Zusatz(1); }), TLErr::DatabaseBusy);
    }
    EXPECT_EQ(Fehler([&] { db->Storage().Zusatz(1); }), 0);
    EXPECT_EQ(anlegen(QStringLiteral("Dorn")), 0);
    EXPECT_EQ(Fehler([&] { db->CommitTrans(); }), 0);
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT nr, f1 FROM records ORDER BY nr")),
              QStringLiteral("1|Berg\n2|Adler\n3|Cramer\n4|Dorn"));
}

TEST_P(StorageContract, AScanInNumberOrderVisitsTheRecordsOfItsStartOnly) {
    // One more record than a batch; the other program appends while the scan is at its first
    // record. An empty database is scanned as well.
    QStringList namen;
    for (int i = 1; i <= 257; ++i) namen << QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'));
    for (const QStringList& vorhanden : {QStringList(), namen}) {
        const QString pfad = Kunden(vorhanden);
        clsTLDBPtr db = Oeffnen(pfad);
        ASSERT_TRUE(db);
        clsIndexPtr ix = db->RecordSet()->IndexObj(0);
        QStringList besucht;
        QString angefuegt;
        QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant&) {
            besucht << r->Feld(1);
            if (besucht.size() != 1) return;
            AndererProzess anderer({QStringLiteral("finden"), pfad, QStringLiteral("Zander")});
            angefuegt = anderer.ErsteVon({QStringLiteral("SATZ"), QStringLiteral("FEHLER")});
        });
        QVariant zusatz;
        EXPECT_EQ(ix->Durchlaufen(0, 0, 0, zusatz, 0), vorhanden.size());
        EXPECT_EQ(besucht, vorhanden);
        EXPECT_EQ(angefuegt.toStdString(), vorhanden.isEmpty() ? "" : "SATZ 258");
        EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT nr, f1 FROM records WHERE nr > 256 ORDER BY nr")),
                  vorhanden.isEmpty() ? QString() : QStringLiteral("257|K257\n258|Zander"));
    }
}

TEST_P(StorageContract, ASessionTheServerEndsInsideATransactionIsToldAsTheLostConnectionAndKeepsNothingOfIt) {
    if (GetParam() != Engine::Pg) GTEST_SKIP() << "a session the server ends exists on the server only";
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler")});
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    auto anlegen = [&](const QString& name) {
        clsTLRecordPtr r = db->NeuerRecord();
        if (!r) return QStringLiteral("kein Satz");
        r->SetFeld(1, name);
        try {
            r->Speichern();
        } catch (const TLError& e) {
            return e.Description;
        }
        return QString();
    };
    db->BeginTrans();
    EXPECT_EQ(anlegen(QStringLiteral("Cramer")), QString());
    // The administrator ends the workstation's session.
    const QString andere = PgServer::OtherSessions();
    EXPECT_EQ(m_server->Psql(QStringLiteral("SELECT bool_and(pg_terminate_backend(pid)) ") + andere), QStringLiteral("t"));
    ASSERT_TRUE(TestWait::WaitFor([&] { return m_server->Psql(QStringLiteral("SELECT count(*) ") + andere) == QLatin1String("0"); }));
    const QString gescheitert = anlegen(QStringLiteral("Dorn"));
    EXPECT_TRUE(gescheitert.contains(PgStorage::VerbindungUnterbrochen())) << gescheitert.toStdString();
    QString festschreiben;
    try {
        db->CommitTrans();
    } catch (const TLError& e) {
        festschreiben = e.Description;
    }
    EXPECT_TRUE(festschreiben.contains(PgStorage::VerbindungUnterbrochen())) << festschreiben.toStdString();
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT nr, f1 FROM records ORDER BY nr")), QStringLiteral("1|Berg\n2|Adler"));
    // The next write reconnects.
    EXPECT_EQ(anlegen(QStringLiteral("Ernst")), QString());
    EXPECT_EQ(Satz(pfad, 3), QStringLiteral("Ernst||0"));
}

// The session ends in the middle of a long run's batch (the server ends it while it runs the
// batch's statements): the transaction is told lost, nothing of it stays, and the run done again
// on the next connection stores every record once.
TEST_P(StorageContract, ASessionEndedInsideABatchKeepsNothingOfItsTransactionAndTheRunDoneAgainStoresAll) {
    if (GetParam() != Engine::Pg) GTEST_SKIP() << "a session the server ends exists on the server only";
    struct Fall {
        const char* name;
        const char* ausloeser;  // the trigger's event; it ends the session at the record 'Ende'
        bool anhaengen;         // the run appends 150 records (the 120th 'Ende'), else marks records 1..3
        const char* danach;     // count, highest number and records marked after the run done again
    };
    for (const Fall& f : {Fall{"anhängen", "INSERT", true, "152|152|0"}, Fall{"markieren", "UPDATE", false, "2|2|2"}}) {
        SCOPED_TRACE(f.name);
        const QString pfad = DbTest::MakeKunden(1000, QStringLiteral("Ende%1").arg(f.anhaengen ? 1 : 2));
        {
            clsTLDBPtr neu = Oeffnen(pfad);
            ASSERT_TRUE(neu);
            for (const QString& n : {QStringLiteral("Berg"), QStringLiteral("Ende")}) DbTest::Add(neu, {n, QStringLiteral("Alt")});
        }
        Lesen(pfad, QStringLiteral("CREATE FUNCTION ende() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.f1 = 'Ende' THEN "
                                   "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END$$; CREATE TRIGGER ende "
                                   "BEFORE %1 ON records FOR EACH ROW EXECUTE FUNCTION ende()")
                        .arg(QLatin1String(f.ausloeser)));
        clsTLDBPtr db = Oeffnen(pfad);
        ASSERT_TRUE(db);
        std::vector<QStringList> saetze;
        for (long i = 1; i <= 150; ++i) saetze.push_back({i == 120 ? QStringLiteral("Ende") : QStringLiteral("N%1").arg(i)});
        const auto lauf = [&] {
            std::size_t geschrieben = 0;
            std::vector<long> gehalten;
            QString fehler;
            try {
                db->BeginTrans();
                if (f.anhaengen) db->Storage().ReiheEinfuegen(saetze, geschrieben);
                else db->Storage().SetGeloeschtReihe({1, 2}, true, geschrieben, gehalten);
                db->CommitTrans();
            } catch (const TLError& e) {
                fehler = e.Description;
                try {
                    db->CommitTrans();
                } catch (const TLError& c) {
                    fehler += QStringLiteral(" / ") + c.Description;
                }
            }
            return fehler;
        };
        const QString fehler = lauf();
        EXPECT_TRUE(fehler.contains(PgStorage::VerbindungUnterbrochen())) << fehler.toStdString();
        EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT count(*), max(nr), count(*) FILTER (WHERE geloescht = 1) FROM records")),
                  QStringLiteral("2|2|0"));
        Lesen(pfad, QStringLiteral("DROP TRIGGER ende ON records"));
        EXPECT_EQ(lauf(), QString());
        EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT count(*), max(nr), count(*) FILTER (WHERE geloescht = 1) FROM records")),
                  QString::fromLatin1(f.danach));
    }
}

TEST_P(StorageContract, TheGermanOrderIsTheSameForEveryProgram) {
    // Stored in an order unrelated to the German one.
    const QString pfad = Kunden({QStringLiteral("Zander"), QStringLiteral("müller"), QStringLiteral("Äbi"), QStringLiteral("Strauß"),
                                 QStringLiteral("Abel"), QStringLiteral("Müller"), QStringLiteral("Mueller"), QStringLiteral("Strauss"),
                                 QStringLiteral("Öser"), QStringLiteral("Oeser"), QStringLiteral("abel"), QStringLiteral("Mahler")});
    const QString erwartet = QStringLiteral(
        "ORDNUNG Abel,abel,Äbi,Mahler,Mueller,müller,Müller,Oeser,Öser,Strauß,Strauss,Zander");
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    QStringList hier;
    for (long nr : db->Storage().Reihenfolge(1)) hier << db->Record(nr)->Feld(1);
    EXPECT_EQ(QStringLiteral("ORDNUNG ") + hier.join(QLatin1Char(',')), erwartet);
    AndererProzess anderer({QStringLiteral("ordnung"), pfad});
    QString zeile;
    ASSERT_TRUE(anderer.Zeile(QStringLiteral("ORDNUNG"), &zeile));
    EXPECT_EQ(zeile, erwartet);
}

TEST_P(StorageContract, OneNameFoundOrAddedByTwoProgramsAtOnceIsOneRecord) {
    const QString pfad = Kunden({QStringLiteral("Berg")});
    AndererProzess erster({QStringLiteral("finden"), pfad, QStringLiteral("Adler"), QStringLiteral("halt")});
    ASSERT_TRUE(erster.Zeile(QStringLiteral("FEHLT")));
    // The second program looks the name up while the first is between its look-up and its write:
    // it must wait for the first's write, not find the name missing as well.
    AndererProzess zweiter({QStringLiteral("finden"), pfad, QStringLiteral("Adler")});
    ASSERT_TRUE(zweiter.Zeile(QStringLiteral("BEGINNT")));
    EXPECT_EQ(zweiter.ErsteVon({QStringLiteral("WARTET"), QStringLiteral("SATZ")}), QStringLiteral("WARTET"));
    erster.Weiter();
    QString eins, zwei;
    ASSERT_TRUE(erster.Zeile(QStringLiteral("SATZ"), &eins));
    ASSERT_TRUE(zweiter.Zeile(QStringLiteral("SATZ"), &zwei));
    EXPECT_EQ(eins, QStringLiteral("SATZ 2"));
    EXPECT_EQ(zwei, eins);
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT nr, f1 FROM records ORDER BY nr")), QStringLiteral("1|Berg\n2|Adler"));
}

TEST_P(StorageContract, ARunInSlicesKeepsWhatItCommittedWhenItsProgramIsKilled) {
    const QString pfad = Kunden({QStringLiteral("Berg")});
    AndererProzess lauf({QStringLiteral("scheiben"), pfad, QStringLiteral("25")});
    QString zeile;
    ASSERT_TRUE(lauf.Zeile(QStringLiteral("GESPEICHERT"), &zeile));
    EXPECT_EQ(zeile, QStringLiteral("GESPEICHERT 20"));
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT count(f1) FROM records")), QStringLiteral("21"));
    lauf.Toeten();
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT count(*) FROM records WHERE f1 LIKE 'Lauf %'")), QStringLiteral("20"));
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->Anzahl(), 21);
}

TEST_P(StorageContract, AnotherProgramsCommitMovesTheDataVersionAndOnlyThat) {
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler")});
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    const long long vorher = db->Storage().Datenstand();
    // This program's own write is told through its listeners, not as another program's.
    DbTest::Add(db, {QStringLiteral("Cramer"), QStringLiteral("Neu")});
    EXPECT_EQ(db->Storage().Datenstand(), vorher);
    {
        AndererProzess anderer({QStringLiteral("feld"), pfad, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Köln")});
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("DONE")));
    }
    EXPECT_TRUE(TestWait::WaitFor([&] { return db->Storage().Datenstand() != vorher; }, 60000));
    EXPECT_EQ(Satz(pfad, 1), QStringLiteral("Berg|Köln|0"));
}

// The rows of a chain read here by position follow what another program stored in them.
TEST_P(StorageContract, AChainReadHereFollowsTheRowsAnotherProgramStored) {
    const QString pfad = Kunden({QStringLiteral("Berg")});
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    db->Record(1)->Kette(7)->Schreiben({{QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")}});
    const clsRecordSetPtr rs = db->Record(1)->Kette(7);
    ASSERT_EQ(rs->Count(), 3);
    EXPECT_EQ(rs->FeldAt(2, 1), QStringLiteral("zwei"));
    {
        AndererProzess anderer({QStringLiteral("kette"), pfad, QStringLiteral("1"), QStringLiteral("Köln")});
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("DONE")));
    }
    const QString gespeichert = Lesen(pfad, QStringLiteral("SELECT f1 FROM kette7 WHERE satz = 1 ORDER BY pos, id"));
    EXPECT_EQ(gespeichert, QStringLiteral("eins\nKöln\ndrei\nKöln neu"));
    EXPECT_TRUE(TestWait::WaitFor([&] { return rs->Count() == 4; }, 60000));
    EXPECT_EQ(rs->Lesen().value(0).join(QLatin1Char('\n')), gespeichert);
    EXPECT_EQ(rs->FeldAt(2, 1), QStringLiteral("Köln"));
    EXPECT_EQ(rs->Item(4)->Feld(1), QStringLiteral("Köln neu"));
}

// ---- values as given: the rows below belong together

namespace {

// A text holding a NUL character, which not every engine can keep.
QString MitNul(const QString& vorn, const QString& hinten) { return vorn + QChar(u'\0') + hinten; }

// The error of f (number and message); number 0 when it ran through.
std::pair<long, QString> Fehlertext(const std::function<void()>& f) {
    try {
        f();
    } catch (const TLError& e) {
        return {e.Number, e.Description};
    }
    return {0, QString()};
}

}  // namespace

// Every road a value takes into the database refuses a NUL before anything is written, on both
// engines alike, with a message that names the record and the field; the database holds what it
// held, read back with the engine's own client.
TEST_P(StorageContract, ANulInAValueIsRefusedOnEveryRoadNamingTheRecordAndTheFieldAndNothingIsWritten) {
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler")});
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    DbStorage& s = db->Storage();
    s.KetteErsetzen(7, 1, {{QStringLiteral("Telefon"), QStringLiteral("0221 1")}}, -1);
    s.ZusatzSetzen(1, {{QStringLiteral("Farbe"), QStringLiteral("Rot")}});
    const auto inhalt = [&] {
        return Lesen(pfad, QStringLiteral("SELECT nr, f1, f2, f6, geloescht, version FROM records ORDER BY nr")) + QStringLiteral("\n--\n") +
               Lesen(pfad, QStringLiteral("SELECT satz, pos, f1, f2 FROM kette7 ORDER BY satz, pos")) + QStringLiteral("\n--\n") +
               Lesen(pfad, QStringLiteral("SELECT satz, pos, name, wert FROM zusatz ORDER BY satz, pos"));
    };
    const QString vorher = inhalt();
    ASSERT_EQ(vorher, QStringLiteral("1|Berg|Alt||0|%1\n2|Adler|Alt||0|%2\n--\n1|1|Telefon|0221 1\n--\n1|1|Farbe|Rot")
                          .arg(Lesen(pfad, QStringLiteral("SELECT version FROM records WHERE nr = 1")),
                               Lesen(pfad, QStringLiteral("SELECT version FROM records WHERE nr = 2"))));
    struct Weg {
        const char* name;
        std::function<void()> schreiben;
        QString satz;  // how the message names the record
        QString feld;  // and the field
    };
    const std::vector<Weg> wege{
        {"neuer Datensatz",
         [&] {
             clsTLRecordPtr r = db->NeuerRecord();
             r->SetFeld(1, QStringLiteral("Cramer"));
             r->SetFeld(2, MitNul(QStringLiteral("Kö"), QStringLiteral("ln")));
             r->Speichern();
         },
         QStringLiteral("Der neue Datensatz („Cramer“)"), QStringLiteral("Das Feld „Ort“")},
        {"neuer Datensatz mit Zusatzfeld",
         [&] {
             clsTLRecordPtr r = db->NeuerRecord();
             r->SetFeld(1, QStringLiteral("Dorn"));
             r->ZusatzfeldSetzen(QStringLiteral("Farbe"), MitNul(QStringLiteral("Bl"), QStringLiteral("au")));
             r->Speichern();
         },
         QStringLiteral("(„Dorn“)"), QStringLiteral("Das Zusatzfeld „Farbe“")},
        {"Datensatz geändert",
         [&] {
             clsTLRecordPtr r = db->Record(1);
             r->SetFeld(6, MitNul(QStringLiteral("Vermerk"), QString()));
             r->Speichern();
         },
         QStringLiteral("Der Datensatz 1 („Berg“)"), QStringLiteral("Das Feld „Vermerke“")},
        {"Reihe",
         [&] {
             std::size_t geschrieben = 0;
             s.ReiheEinfuegen({{MitNul(QStringLiteral("Ernst"), QStringLiteral("!"))}, {QStringLiteral("Fink")}}, geschrieben);
         },
         QStringLiteral("Der neue Datensatz („Ernst!“)"), QStringLiteral("Das Feld „Name“")},
        {"Kettenzeile neu",
         [&] {
             clsTLRecordPtr r = db->Record(1);
             clsTLRecordPtr zeile = r->Kette(7)->NeuerRecord();
             zeile->SetFeld(1, QStringLiteral("Fax"));
             zeile->SetFeld(2, MitNul(QStringLiteral("0221"), QStringLiteral(" 2")));
             zeile->Speichern();
         },
         QStringLiteral("Der Datensatz 1 („Berg“)"), QStringLiteral("Das Feld „Wert“ der Kette „Kontakte“")},
        {"Kettenzeile geändert",
         [&] {
             clsTLRecordPtr zeile = db->Record(1)->Kette(7)->Item(1);
             zeile->SetFeld(1, MitNul(QStringLiteral("Tele"), QStringLiteral("fon")));
             zeile->Speichern();
         },
         QStringLiteral("Der Datensatz 1 („Berg“)"), QStringLiteral("Das Feld „Text“ der Kette „Kontakte“")},
        {"Kette ersetzt",
         [&] { s.KetteErsetzen(7, 2, {{QStringLiteral("Mail"), MitNul(QStringLiteral("a@b"), QString())}}, -1); },
         QStringLiteral("Der Datensatz 2 („Adler“)"), QStringLiteral("Das Feld „Wert“ der Kette „Kontakte“")},
        {"Zusatzfeld",
         [&] {
             clsTLRecordPtr r = db->Record(2);
             r->ZusatzfeldSetzen(QStringLiteral("Größe"), MitNul(QString(), QStringLiteral("XL")));
             r->Speichern();
         },
         QStringLiteral("Der Datensatz 2 („Adler“)"), QStringLiteral("Das Zusatzfeld „Größe“")},
        {"Name eines Zusatzfeldes",
         [&] { s.ZusatzSetzen(1, {{MitNul(QStringLiteral("Far"), QStringLiteral("be")), QStringLiteral("Grün")}}); },
         QStringLiteral("Der Datensatz 1 („Berg“)"), QStringLiteral("Der Name des Zusatzfeldes „Farbe“")},
    };
    for (const Weg& w : wege) {
        SCOPED_TRACE(w.name);
        const auto [nummer, text] = Fehlertext(w.schreiben);
        EXPECT_EQ(nummer, DbStorage::NichtSpeicherbar);
        EXPECT_TRUE(text.contains(w.satz)) << text.toStdString();
        EXPECT_TRUE(text.contains(w.feld + QStringLiteral(" enthält ein Nullzeichen"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("„Kunden“"))) << text.toStdString();
        EXPECT_EQ(inhalt(), vorher);
    }
    // Inside a transaction the refused write undoes itself alone: the append before it stays.
    db->BeginTrans();
    DbTest::Add(db, {QStringLiteral("Gerber")});
    EXPECT_EQ(Fehlertext(wege[2].schreiben).first, DbStorage::NichtSpeicherbar);
    db->CommitTrans();
    EXPECT_EQ(Lesen(pfad, QStringLiteral("SELECT nr, f1, f6 FROM records ORDER BY nr")), QStringLiteral("1|Berg|\n2|Adler|\n3|Gerber|"));
}

// Every other control character comes back as it was given, on both engines, in fields, memos,
// chains and extra fields: read back by the program after a new open and by the engine's own client.
TEST_P(StorageContract, ControlCharactersComeBackAsTheyWereGiven) {
    const QString pfad = Kunden({});
    const QStringList werte{QStringLiteral("a\tb"),
                            QStringLiteral("Zeile 1\r\nZeile 2\rZeile 3\n"),
                            QStringLiteral("\x01\x02\x07\x08\x0b\x0c\x1b\x1f\x7f"),
                            QStringLiteral("  vorn und hinten  "),
                            QStringLiteral("\n"),
                            QString::fromUtf16(u"\u0085\u2028\u00a0\ufeffä")};
    {
        clsTLDBPtr db = Oeffnen(pfad);
        ASSERT_TRUE(db);
        for (const QString& w : werte) {
            clsTLRecordPtr r = db->NeuerRecord();
            r->SetFeld(1, w);
            r->SetFeld(6, w + w);
            r->ZusatzfeldSetzen(QStringLiteral("Wert"), w);
            r->Speichern();
            r->Kette(7)->Schreiben({{w}, {w}});
        }
    }
    DbStorage::AlleSchliessen();
    clsTLDBPtr db = Oeffnen(pfad);
    ASSERT_TRUE(db);
    const bool pg = GetParam() == Engine::Pg;
    const auto hex = [&](const QString& spalte, const QString& tabelle, const QString& wo) {
        return Lesen(pfad, pg ? QStringLiteral("SELECT encode(convert_to(%1, 'UTF8'), 'hex') FROM %2 WHERE %3").arg(spalte, tabelle, wo)
                              : QStringLiteral("SELECT lower(hex(%1)) FROM %2 WHERE %3").arg(spalte, tabelle, wo));
    };
    for (int i = 0; i < werte.size(); ++i) {
        const QString& w = werte[i];
        const long nr = i + 1;
        SCOPED_TRACE(w.toUtf8().toHex().toStdString());
        const QString satz = QStringLiteral("nr = %1").arg(nr);
        const QString zeile = QStringLiteral("satz = %1").arg(nr);
        EXPECT_EQ(hex(QStringLiteral("f1"), QStringLiteral("records"), satz), QString::fromLatin1(w.toUtf8().toHex()));
        EXPECT_EQ(hex(QStringLiteral("f6"), QStringLiteral("records"), satz), QString::fromLatin1((w + w).toUtf8().toHex()));
        EXPECT_EQ(hex(QStringLiteral("wert"), QStringLiteral("zusatz"), zeile), QString::fromLatin1(w.toUtf8().toHex()));
        EXPECT_EQ(hex(QStringLiteral("f1"), QStringLiteral("kette7"), zeile), QString::fromLatin1(w.toUtf8().toHex()));
        EXPECT_EQ(hex(QStringLiteral("f2"), QStringLiteral("kette7"), zeile), QString::fromLatin1(w.toUtf8().toHex()));
        clsTLRecordPtr r = db->Record(nr);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Feld(1), w);
        EXPECT_EQ(r->Feld(6), w + w);
        EXPECT_EQ(r->Wert(QStringLiteral("Wert")), w);
        EXPECT_EQ(r->Kette(7)->FeldAt(1, 2), w);
    }
}

// ---- read-only opens: the rows below belong together

TEST_P(StorageContract, AReadOnlyOpenRefusesEveryWriteAndTheDatabaseStaysAsItWas) {
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler")});
    const QString alle = QStringLiteral("SELECT nr, f1, f2, f6, geloescht, version FROM records ORDER BY nr");
    const QString vorher = Lesen(pfad, alle);
    ASSERT_EQ(vorher, QStringLiteral("1|Berg|Alt||0|1\n2|Adler|Alt||0|2"));
    SetTestEngine(GetParam(), m_server.get());
    clsTLDBPtr db = Common().OpenDatabase(pfad, true);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->ReadOnly());
    EXPECT_EQ(db->NeuerRecord(), nullptr);
    EXPECT_FALSE(db->Loeschen(1));
    clsTLRecordPtr r = db->Record(1);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->Sperren(1));
    r->SetFeld(2, QStringLiteral("Köln"));
    EXPECT_EQ(Fehler([&] { r->Speichern(); }), TLErr::InvalidCall);
    ASSERT_TRUE(db->SatzLesen(1));
    EXPECT_EQ(Fehler([&] { db->SetMemo(1, QStringLiteral("Notiz")); }), TLErr::InvalidCall);
    EXPECT_EQ(Fehler([&] { db->BeginTrans(); }), TLErr::InvalidCall);
    QString grund;
    EXPECT_FALSE(db->Entfernen(&grund));
    EXPECT_EQ(grund, QStringLiteral("Die Datenbank ist nur zum Lesen geöffnet."));
    EXPECT_EQ(Lesen(pfad, alle), vorher);
}

namespace {

// A role of the test server for the test's database, dropped again when it goes: one that may
// only read its tables, or one with every right on a server session that takes no writes.
class Arbeitsplatzrolle {
public:
    Arbeitsplatzrolle(const PgServer& server, const QString& schema, bool nurLesenderServer)
        : m_server(server), m_name(server.Name() + QStringLiteral("_leser")) {
        QString sql = QStringLiteral("CREATE ROLE \"%1\" LOGIN; GRANT CONNECT ON DATABASE \"%2\" TO \"%1\"; "
                                     "GRANT USAGE ON SCHEMA velinor_katalog, %3 TO \"%1\";")
                          .arg(m_name, server.Name(), schema);
        if (nurLesenderServer)
            sql += QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA velinor_katalog, %2 TO \"%1\"; GRANT ALL ON ALL SEQUENCES IN SCHEMA "
                                  "velinor_katalog, %2 TO \"%1\"; ALTER ROLE \"%1\" SET default_transaction_read_only = on;")
                       .arg(m_name, schema);
        else
            sql += QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA velinor_katalog, %2 TO \"%1\";").arg(m_name, schema);
        m_fehler = server.Psql(sql);
    }
    ~Arbeitsplatzrolle() {
        DbStorage::AlleSchliessen();
        const QString r = m_server.Psql(QStringLiteral("DROP OWNED BY \"%1\"; DROP ROLE \"%1\";").arg(m_name));
        EXPECT_TRUE(r.isEmpty()) << r.toStdString();
    }
    const QString& Fehler() const { return m_fehler; }
    QString Verbindung() const {
        return PgServer::WithDatabase(PgServer::AdminConnection(), m_server.Name()) + QStringLiteral(" user='%1'").arg(m_name);
    }

private:
    const PgServer& m_server;
    QString m_name;
    QString m_fehler;
};

}  // namespace

namespace {

// What a workstation that may not write sees of the database pfad, one line per answer of the
// storage, so that the same rows are checked in this process and in another user's.
QStringList NurLesendGesehen(const QString& pfad) {
    clsTLDBPtr db = Common().OpenDatabase(pfad);
    if (!db) return {QStringLiteral("nicht geöffnet: %1").arg(Env().LastError())};
    QStringList out;
    out << QStringLiteral("nur lesen %1").arg(db->ReadOnly() ? 1 : 0);
    out << QStringLiteral("Satz 2 ") + db->Record(2)->Feld(1);
    out << QStringLiteral("gesperrt %1").arg(db->Record(1)->Sperren(1) ? 1 : 0);
    // The storage itself refuses, whoever asks it.
    for (const auto& schreiben : std::vector<std::function<void()>>{
             [&] { db->Storage().Aendern(1, {{2, QStringLiteral("Köln")}}, -1); },
             [&] { db->Storage().Einfuegen({QStringLiteral("Cramer"), QStringLiteral("Neu")}); },
             [&] { db->Storage().SetGeloescht(2, true); },
             [&] { db->Storage().ZusatzSetzen(1, {{QStringLiteral("Farbe"), QStringLiteral("Rot")}}); }}) {
        try {
            schreiben();
            out << QStringLiteral("geschrieben");
        } catch (const TLError& e) {
            out << QStringLiteral("%1 %2").arg(e.Number).arg(e.Description);
        }
    }
    QString grund;
    const bool entfernt = db->Storage().Entfernen(&grund);
    out << QStringLiteral("entfernt %1 %2").arg(entfernt ? 1 : 0).arg(grund);
    return out;
}

// NurLesendGesehen in another process, one line each.
int NurLesend(const QStringList& args) {
    for (const QString& zeile : NurLesendGesehen(args.value(0))) Say(QStringLiteral("GESEHEN ") + zeile);
    Say(QStringLiteral("ENDE"));
    return 0;
}
TestEnv::Child nurLesend("vertrag-nurlesen", NurLesend);

// NurLesendGesehen as the unprivileged user nobody (root writes every file), with a home of its
// own; the database folder is copied where that user reaches it, the data file read-only.
QStringList NurLesendAlsNobody(const QString& pfad, QTemporaryDir& ort) {
    ::chmod(QFile::encodeName(ort.path()).constData(), 0755);
    const QString dbd = ort.path() + QStringLiteral("/Kunden.DBD");
    QDir().mkpath(dbd);
    ::chmod(QFile::encodeName(dbd).constData(), 0777);
    for (const QString& f : {QStringLiteral("Control.tld"), QStringLiteral("Daten.sqlite")}) {
        QFile::copy(pfad + QStringLiteral(".DBD/") + f, dbd + QLatin1Char('/') + f);
        ::chmod(QFile::encodeName(dbd + QLatin1Char('/') + f).constData(), 0444);
    }
    QTemporaryDir heim;
    ::chmod(QFile::encodeName(heim.path()).constData(), 0777);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_DIRS"})
        env.insert(QString::fromLatin1(v), heim.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                   QStringLiteral("--clear-groups"), TestEnv::SelfPath()} +
                                           TestEnv::ChildArguments(QStringLiteral("vertrag-nurlesen"),
                                                                   {ort.path() + QStringLiteral("/Kunden")}));
    QStringList out;
    if (!p.waitForFinished(60000)) p.kill();
    for (const QString& zeile : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (zeile.startsWith(QStringLiteral("GESEHEN "))) out << zeile.mid(8);
    if (out.isEmpty()) out << QString::fromUtf8(p.readAllStandardError());
    return out;
}

}  // namespace

TEST_P(StorageContract, AWorkstationThatMayNotWriteIsRefusedWithTheReadOnlyErrorAndNothingIsWritten) {
    const QString pfad = Kunden({QStringLiteral("Berg"), QStringLiteral("Adler")});
    const QString alle = QStringLiteral("SELECT nr, f1, f2, geloescht, version FROM records ORDER BY nr");
    const QString vorher = Lesen(pfad, alle);
    ASSERT_EQ(vorher, QStringLiteral("1|Berg|Alt|0|1\n2|Adler|Alt|0|2"));
    const QString schreibgeschuetzt = QStringLiteral("3043 Die Datenbank ist schreibgeschützt.");
    const QStringList erwartet{QStringLiteral("nur lesen 1"),
                               QStringLiteral("Satz 2 Adler"),
                               QStringLiteral("gesperrt 0"),
                               schreibgeschuetzt,
                               schreibgeschuetzt,
                               schreibgeschuetzt,
                               schreibgeschuetzt,
                               QStringLiteral("entfernt 0 Die Datenbank ist schreibgeschützt.")};
    // Local files: a data file without write right (as root: read by the unprivileged user
    // nobody, since root writes every file). Server: a role that may only read, and a server
    // session that takes no writes.
    const std::vector<bool> faelle = GetParam() == Engine::Pg ? std::vector<bool>{false, true} : std::vector<bool>{false};
    for (const bool nurLesenderServer : faelle) {
        SCOPED_TRACE(nurLesenderServer ? "server that takes no writes" : "no write right");
        DbStorage::AlleSchliessen();
        std::unique_ptr<Arbeitsplatzrolle> rolle;
        const QString daten = pfad + QStringLiteral(".DBD/Daten.sqlite");
        QTemporaryDir kopie;
        QString gelesen = pfad;
        if (GetParam() == Engine::Pg) {
            const QString id = m_server->Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Kunden'"));
            rolle = std::make_unique<Arbeitsplatzrolle>(*m_server, QStringLiteral("db") + id, nurLesenderServer);
            ASSERT_TRUE(rolle->Fehler().isEmpty()) << rolle->Fehler().toStdString();
            ASSERT_TRUE(Registry::User().Write(QStringLiteral("Velinor\\Datenbank"), QStringLiteral("Server"), rolle->Verbindung()));
            EXPECT_EQ(NurLesendGesehen(pfad), erwartet);
        } else if (::geteuid() == 0) {
            EXPECT_EQ(NurLesendAlsNobody(pfad, kopie), erwartet);
            gelesen = kopie.path() + QStringLiteral("/Kunden");
        } else {
            ASSERT_TRUE(QFile::setPermissions(daten, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
            EXPECT_EQ(NurLesendGesehen(pfad), erwartet);
        }
        DbStorage::AlleSchliessen();
        if (GetParam() == Engine::Sqlite) QFile::setPermissions(daten, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        rolle.reset();
        EXPECT_EQ(Lesen(gelesen, alle), vorher);
        EXPECT_EQ(Lesen(gelesen, QStringLiteral("SELECT count(*) FROM zusatz")), QStringLiteral("0"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StorageContract, testing::Values(Engine::Sqlite, Engine::Pg),
                         [](const testing::TestParamInfo<Engine>& info) { return EngineName(info.param); });
