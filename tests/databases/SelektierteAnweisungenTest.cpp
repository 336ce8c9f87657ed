// What a database window's selected-records list costs the database server, counted in the
// server's own statement log (a server of the test's own, logging every statement): filling a
// list of thousands of hits.
#include "DatenbankenTestSupport.h"
#include "lists/frmList.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/EigenerPgServer.h"
#include "support/PgServer.h"
#include "support/TestStorage.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <set>

namespace {

// The statement log of the test's own server: every statement of every session, each line
// beginning with the session's process id.
class Protokoll {
public:
    explicit Protokoll(const QString& admin) : m_admin(admin) {
        m_datei = admin.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('='), 1) + QStringLiteral("/server.log");
    }
    bool Einschalten() {
        if (!Psql({QStringLiteral("ALTER SYSTEM SET log_statement = 'all'"), QStringLiteral("ALTER SYSTEM SET log_line_prefix = '%p|'"),
                   QStringLiteral("SELECT pg_reload_conf()")}))
            return false;
        return TestWait::WaitFor([&] { return Abfrage(QStringLiteral("SHOW log_line_prefix")) == QLatin1String("%p|"); }, 10000);
    }
    // Where the log ends now.
    qint64 Marke() const { return QFileInfo(m_datei).size(); }
    // The statements the sessions pids logged behind marke.
    QStringList Anweisungen(qint64 marke, const std::set<QString>& pids) const {
        QFile f(m_datei);
        QStringList out;
        if (!f.open(QIODevice::ReadOnly) || !f.seek(marke)) return {QStringLiteral("(the server's log cannot be read)")};
        for (const QString& zeile : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QString pid = zeile.section(QLatin1Char('|'), 0, 0);
            if (pids.count(pid) && (zeile.contains(QStringLiteral("LOG:  statement: ")) || zeile.contains(QStringLiteral("LOG:  execute "))))
                out << zeile;
        }
        return out;
    }
    QString Abfrage(const QString& sql) const {
        QProcess p;
        p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                                         QStringLiteral("-d"), m_admin, QStringLiteral("-c"), sql});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

private:
    bool Psql(const QStringList& befehle) const {
        QStringList args{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                         QStringLiteral("-d"), m_admin};
        for (const QString& b : befehle) args << QStringLiteral("-c") << b;
        QProcess p;
        p.start(QStringLiteral("psql"), args);
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }
    QString m_admin, m_datei;
};

// Handles events until done holds (at most ms).
bool Erwarte(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QString Name(long nr) { return QStringLiteral("Name %1").arg(nr, 5, 10, QLatin1Char('0')); }

// The text of field 1 in the list's row of record nr ("" when it has none).
QString Listenfeld(frmList* l, long nr) {
    const long row = l ? l->RowOfKey(QStringLiteral("R%1").arg(nr)) : 0;
    if (row < 1) return {};
    QStringList texte;
    l->GibDatensatz(row, texte);
    return texte.value(0);
}

TEST(SelektierteAnweisungen, AListOf6380HitsIsFilledInAFewDozenStatements) {
    EigenerPgServer eigener;
    ASSERT_FALSE(eigener.Admin().isEmpty());
    PgServer server(eigener.Admin());
    ASSERT_TRUE(server.Ready());
    Protokoll log(eigener.Admin());
    ASSERT_TRUE(log.Einschalten());
    SetTestEngine(Engine::Pg, &server);

    // 7,975 records; the hits are those whose number is no multiple of 5: 6,380.
    const QString pfad =
        TestDb::MakeDb(TestEnv::Folder(QStringLiteral("liste")), QStringLiteral("Adressen"), {QStringLiteral("&Name"), QStringLiteral("Ort")});
    std::vector<long> treffer;
    QString tabelle;
    {
        clsTLDBPtr db = DatenbankenTest::Open(pfad);
        ASSERT_TRUE(db);
        std::vector<QStringList> saetze;
        for (long nr = 1; nr <= 7975; ++nr) {
            saetze.push_back({Name(nr), QStringLiteral("Ort %1").arg(nr)});
            if (nr % 5 != 0) treffer.push_back(nr);
        }
        std::size_t geschrieben = 0;
        db->Storage().ReiheEinfuegen(saetze, geschrieben);
        ASSERT_EQ(geschrieben, saetze.size());
        // The server's upkeep after the load runs on a connection of its own, started from the
        // event loop while the database is open: it has ended before anything is counted.
        tabelle = QStringLiteral("db") + server.Psql(QStringLiteral("SELECT id FROM velinor_katalog.velinor_datenbanken WHERE name = 'Adressen'")) +
                  QStringLiteral(".records");
        ASSERT_TRUE(Erwarte(
            [&] {
                return server.Psql(QStringLiteral("SELECT last_vacuum IS NOT NULL FROM pg_stat_user_tables WHERE relid = '%1'::regclass").arg(tabelle)) ==
                           QLatin1String("t") &&
                       server.Psql(QStringLiteral("SELECT count(*) %1 AND query ILIKE 'VACUUM%'").arg(PgServer::OtherSessions())) == QLatin1String("0");
            },
            120000));
    }
    ASSERT_EQ(treffer.size(), 6380u);

    QPointer<TLDatenbanken> w = DatenbankenTest::Oeffne(DatenbankenTest::Args(pfad));
    ASSERT_TRUE(w);
    // This workstation's sessions on the database, before the other one starts.
    std::set<QString> eigene;
    for (const QString& pid : server.Psql(QStringLiteral("SELECT pid %1").arg(PgServer::OtherSessions())).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        eigene.insert(pid.trimmed());
    ASSERT_FALSE(eigene.empty());

    const qint64 vorFuellen = log.Marke();
    TLDatenbankenPruefung(*w).SelektierteFuellen(treffer);
    const QStringList fuellen = log.Anweisungen(vorFuellen, eigene);
    frmList* liste = TLDatenbankenPruefung(*w).frmSelektierte();
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->GridRows(), 6380);
    EXPECT_EQ(Listenfeld(liste, 4), Name(4));
    EXPECT_EQ(Listenfeld(liste, 7974), Name(7974));
    EXPECT_EQ(Listenfeld(liste, 5), QString());
    EXPECT_LE(fuellen.size(), 36) << fuellen.mid(0, 40).join(QLatin1Char('\n')).toStdString();

    DatenbankenTest::Schliesse(w);
    DbStorage::AlleSchliessen();
}

}  // namespace
