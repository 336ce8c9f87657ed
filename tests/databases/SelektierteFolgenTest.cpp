// An open selected-records list and another workstation's saves: the list shows them, reads only
// the rows they changed (on the database server, counted in the server's own statement log), and
// keeps its order.
#include "DatenbankenTestSupport.h"
#include "lists/frmList.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"
#include <QTest>

#include <QFile>
#include <QProcess>
#include <QUrlQuery>

#include <set>

namespace {

// The other workstation: stores text args[3] in field args[2] of record args[1] of database
// args[0], and ends.
int Speichern(const QStringList& args) {
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    clsTLRecordPtr r = db ? db->Record(args.value(1).toLong()) : nullptr;
    if (!r || !r->Sperren(1)) return 2;
    r->SetFeld(args.value(2).toLong(), args.value(3));
    r->Speichern();
    return 0;
}
TestEnv::Child speichern("selektierte-folgen-speichern", Speichern);

void AndererSpeichert(const QString& pfad, long nr, long feld, const QString& text) {
    QProcess p;
    p.start(TestEnv::SelfPath(),
            TestEnv::ChildArguments(QStringLiteral("selektierte-folgen-speichern"), {pfad, QString::number(nr), QString::number(feld), text}));
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
}

// The statements the server logged for the sessions of this workstation: the test's database
// logs every statement (as its sessions begin), each line with its session's process id.
class Protokoll {
public:
    void Einschalten() {
        const PgServer* server = RunServer();
        if (!server) return;
        // The server writes its log beside its socket.
        const QString admin = PgServer::AdminConnection();
        for (const QString& teil : admin.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (teil.startsWith(QStringLiteral("host="))) m_datei = teil.mid(5) + QStringLiteral("/server.log");
        server->Psql(QStringLiteral("ALTER DATABASE \"%1\" SET log_statement = 'all'").arg(server->Name()));
    }
    bool Da() const { return !m_datei.isEmpty() && QFile::exists(m_datei); }
    qint64 Marke() const { return QFile(m_datei).size(); }
    QStringList Anweisungen(qint64 marke) const {
        std::set<QString> eigene;
        for (long pid : RunServerSessions()) eigene.insert(QStringLiteral("[%1]").arg(pid));
        QFile f(m_datei);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(marke)) return {QStringLiteral("(the server's log cannot be read)")};
        QStringList out;
        for (const QString& zeile : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (!zeile.contains(QStringLiteral("LOG:  statement: ")) && !zeile.contains(QStringLiteral("LOG:  execute "))) continue;
            for (const QString& pid : eigene)
                if (zeile.contains(pid)) out << zeile;
        }
        return out;
    }

private:
    QString m_datei;
};

// What one save elsewhere cost: the list reads the changed record in one statement, the
// database window's grid its row (where shown) and at most its screen, and nothing reads the
// list's 3,000 rows again (read whole, they are dozens of statements).
void Gezaehlt(const QStringList& a) {
    EXPECT_LE(a.size(), 8) << a.join(QLatin1Char('\n')).toStdString();
    EXPECT_LE(a.filter(QStringLiteral("nr = ANY(")).size(), 2) << a.join(QLatin1Char('\n')).toStdString();
}

QString Name(long nr) { return QStringLiteral("Name %1").arg(nr, 5, 10, QLatin1Char('0')); }

// Field texts of the list's rows, by row.
QString Feld(frmList* l, long row, int feld) {
    QStringList texte;
    l->GibDatensatz(row, texte);
    return texte.value(feld - 1);
}

// 3,000 records in name order, all of them listed.
class SelektierteFolgen : public testing::Test {
protected:
    void SetUp() override {
        log.Einschalten();
        pfad = TestDb::MakeDb(TestEnv::Folder(QStringLiteral("folgen")), QStringLiteral("Adressen"), {QStringLiteral("&Name"), QStringLiteral("Ort")});
        {
            clsTLDBPtr db = DatenbankenTest::Open(pfad);
            ASSERT_TRUE(db);
            std::vector<QStringList> saetze;
            for (long nr = 1; nr <= kSaetze; ++nr) saetze.push_back({Name(nr), QStringLiteral("Ort %1").arg(nr)});
            std::size_t geschrieben = 0;
            db->Storage().ReiheEinfuegen(saetze, geschrieben);
            ASSERT_EQ(geschrieben, saetze.size());
        }
        w = DatenbankenTest::Oeffne(DatenbankenTest::Args(pfad));
        ASSERT_TRUE(w);
        std::vector<long> alle;
        for (long nr = 1; nr <= kSaetze; ++nr) alle.push_back(nr);
        TLDatenbankenPruefung(*w).SelektierteFuellen(alle);
        liste = TLDatenbankenPruefung(*w).frmSelektierte();
        ASSERT_TRUE(liste);
        ASSERT_EQ(liste->GridRows(), kSaetze);
        liste->show();
    }
    void TearDown() override {
        DatenbankenTest::Schliesse(w);
        DbStorage::AlleSchliessen();
    }

    static constexpr long kSaetze = 3000;
    Protokoll log;
    QString pfad;
    QPointer<TLDatenbanken> w;
    QPointer<frmList> liste;
};

TEST_F(SelektierteFolgen, AnotherWorkstationsSaveShowsInTheListReadingOnlyItsRowAndMovesItToItsPlace) {
    const bool zaehlen = RunEngine() == Engine::Pg;
    if (zaehlen) {
        ASSERT_TRUE(log.Da());
    }
    auto Zeile = [&](long nr) { return liste->RowOfKey(QStringLiteral("R%1").arg(nr)); };

    // A place: the row shows it where it stood.
    const long zeile = Zeile(1500);
    ASSERT_EQ(Feld(liste, zeile, 1), Name(1500));
    qint64 marke = log.Marke();
    AndererSpeichert(pfad, 1500, 2, QStringLiteral("Bonn"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Feld(liste, Zeile(1500), 2) == QLatin1String("Bonn"); }, 10000));
    EXPECT_EQ(Zeile(1500), zeile);
    if (zaehlen) Gezaehlt(log.Anweisungen(marke));

    // A name that puts the record elsewhere in the list's order (by name): its row moves there,
    // and the rows between move up by one.
    marke = log.Marke();
    AndererSpeichert(pfad, 10, 1, QStringLiteral("Name 99999"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Feld(liste, kSaetze, 1) == QLatin1String("Name 99999"); }, 10000));
    EXPECT_EQ(Zeile(10), kSaetze);
    EXPECT_EQ(Feld(liste, 10, 1), Name(11));
    EXPECT_EQ(Feld(liste, 9, 1), Name(9));
    EXPECT_EQ(Feld(liste, kSaetze - 1, 1), Name(kSaetze));
    EXPECT_EQ(liste->GridRows(), kSaetze);
    if (zaehlen) Gezaehlt(log.Anweisungen(marke));
}

}  // namespace
