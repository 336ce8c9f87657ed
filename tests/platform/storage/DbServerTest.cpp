// The setting of the database server: taken apart by the client library, refused with a plain
// message when it holds a password or cannot be read, and every message of the client library
// passed on without any part of it. Connections carry the program's time limits unless the
// setting gives its own. The messages of the table are the client library's own texts (English
// and, as its German translation writes them, with »…«).
#include "platform/storage/DbServer.h"
#include "support/PgServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(DbServer, MessagesOfTheClientLibraryKeepNoPartOfTheSetting) {
    struct Fall {
        const char* meldung;
        const char* einstellung;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"invalid percent-encoded token: \"Ge%ZZheim4711\"", "postgresql://anna:Ge%ZZheim4711@db.buero/velinor",
         "invalid percent-encoded token: \"…\""},
        {"ungültiges Prozent-kodiertes Token: »Ge%ZZheim4711«", "postgresql://anna:Ge%ZZheim4711@db.buero/velinor",
         "ungültiges Prozent-kodiertes Token: »…«"},
        {"missing \"=\" after \"Geheim4711\" in connection info string\n", "host=db.buero password Geheim4711",
         "missing \"=\" after \"…\" in connection info string"},
        {"fehlendes »=« nach »Geheim4711« in der Zeichenkette der Verbindungsdaten", "host=db.buero password Geheim4711",
         "fehlendes »=« nach »…« in der Zeichenkette der Verbindungsdaten"},
        {"unexpected character \"@\" at position 14 in URI (expected \":\" or \"/\"): \"postgresql://x@@y\"",
         "postgresql://x@@y", "unexpected character \"@\" at position 14 in URI (expected \":\" or \"/\"): \"…\""},
        // The host, its address and the port stand outside quotes too.
        {"connection to server at \"db.buero\" (192.0.2.7), port 5433 failed: FATAL:  password authentication failed for "
         "user \"anna\"",
         "host=db.buero hostaddr=192.0.2.7 port=5433 user=anna dbname=velinor",
         "connection to server at \"…\" (…), port … failed: FATAL:  password authentication failed for user \"…\""},
        {"could not translate host name db.buero to address", "host=db.buero", "could not translate host name … to address"},
        // A percent-decoded value is found as well; a word only inside another word stays.
        {"FATAL:  role Zoë Kraft does not exist; see address", "postgresql://Zo%C3%AB%20Kraft@/adr",
         "FATAL:  role … … does not exist; see address"},
        {"fehlendes schließendes Anführungszeichen (\") in der Zeichenkette der Verbindungsdaten", "host='db.buero",
         "fehlendes schließendes Anführungszeichen (\") in der Zeichenkette der Verbindungsdaten"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(DbServer::Bereinigt(QString::fromUtf8(f.meldung), QString::fromUtf8(f.einstellung)), QString::fromUtf8(f.erwartet))
            << f.meldung << " -> " << DbServer::Bereinigt(QString::fromUtf8(f.meldung), QString::fromUtf8(f.einstellung)).toStdString();
}

TEST(DbServer, ASettingWithAPasswordOrNotReadableIsRefusedWithoutItsText) {
    struct Fall {
        const char* einstellung;
        const char* meldungEnthaelt;
    };
    const Fall faelle[] = {
        {"host=db.buero dbname=velinor password=Geheim4711", "~/.pgpass"},
        {"postgresql://anna:Geheim4711@db.buero/velinor", "~/.pgpass"},
        {"postgresql://db.buero/velinor?password=Geheim4711", "~/.pgpass"},
        {"host=db.buero sslpassword='Geheim4711'", "~/.pgpass"},
        {"postgresql://anna:Ge%ZZheim4711@db.buero/velinor", "ist nicht lesbar"},
        {"host=db.buero password Geheim4711", "ist nicht lesbar"},
        {"host=db.buero password='Geheim4711", "ist nicht lesbar"},
        {"host=db.buero gehaim=Geheim4711", "ist nicht lesbar"},
    };
    for (const Fall& f : faelle) {
        const DbServer::Parameter p = DbServer::Zerlegen(QString::fromUtf8(f.einstellung));
        EXPECT_TRUE(p.fehler.contains(QString::fromUtf8(f.meldungEnthaelt))) << f.einstellung << " -> " << p.fehler.toStdString();
        EXPECT_TRUE(p.fehler.contains(QStringLiteral("Velinor\\Datenbank"))) << p.fehler.toStdString();
        EXPECT_FALSE(p.fehler.contains(QStringLiteral("heim"), Qt::CaseInsensitive)) << p.fehler.toStdString();
        EXPECT_TRUE(p.namen.empty()) << f.einstellung;
        long err = 0;
        QString grund;
        EXPECT_EQ(DbServer::Verbinden(QString::fromUtf8(f.einstellung), err, grund), nullptr);
        EXPECT_EQ(err, DbServer::EinstellungUnbrauchbar);
        EXPECT_EQ(grund, p.fehler);
    }
    // A password file named is no password.
    EXPECT_TRUE(DbServer::Zerlegen(QStringLiteral("host=db.buero passfile=/etc/velinor/pgpass")).fehler.isEmpty());
}

// The options of a connection in use, as the client library reports them.
std::map<std::string, std::string> InGebrauch(pg_conn* c) {
    std::map<std::string, std::string> out;
    if (PQconninfoOption* opts = PQconninfo(c)) {
        for (PQconninfoOption* o = opts; o->keyword; ++o)
            if (o->val) out[o->keyword] = o->val;
        PQconninfoFree(opts);
    }
    return out;
}

TEST(DbServer, EveryConnectionHasTimeLimitsThatTheSettingMayChange) {
    PgServer server;
    ASSERT_TRUE(server.Ready());
    long err = 0;
    QString grund;
    std::unique_ptr<pg_conn, decltype(&PQfinish)> c(DbServer::Verbinden(server.Connection(), err, grund), &PQfinish);
    ASSERT_TRUE(c) << grund.toStdString();
    EXPECT_EQ(PQstatus(c.get()), CONNECTION_OK);
    auto o = InGebrauch(c.get());
    EXPECT_EQ(o["dbname"], server.Name().toStdString());
    EXPECT_GT(std::stoi(o["connect_timeout"]), 0);
    EXPECT_EQ(o["keepalives"], "1");
    for (const char* k : {"keepalives_idle", "keepalives_interval", "keepalives_count", "tcp_user_timeout"})
        EXPECT_GT(std::stoi(o[k]), 0) << k;
    // The limits the setting names win; a value that reads as a connection string stays a value.
    std::unique_ptr<pg_conn, decltype(&PQfinish)> eigen(
        DbServer::Verbinden(server.Connection() + QStringLiteral(" connect_timeout=4 keepalives_idle=77 tcp_user_timeout=1234"), err,
                            grund),
        &PQfinish);
    ASSERT_TRUE(eigen) << grund.toStdString();
    o = InGebrauch(eigen.get());
    EXPECT_EQ(o["connect_timeout"], "4");
    EXPECT_EQ(o["keepalives_idle"], "77");
    EXPECT_EQ(o["tcp_user_timeout"], "1234");
    EXPECT_EQ(o["keepalives_count"], InGebrauch(c.get())["keepalives_count"]);

    // A server that does not exist: told with the client library's reason, without the setting.
    const QString fehlt = QStringLiteral("host=%1/fehlt-Geheimort port=5999 dbname=Geheimbank").arg(QDir::tempPath());
    EXPECT_EQ(DbServer::Verbinden(fehlt, err, grund), nullptr);
    EXPECT_EQ(err, DbServer::VerbindungUnterbrochen);
    EXPECT_FALSE(grund.isEmpty());
    EXPECT_FALSE(grund.contains(QStringLiteral("Geheim"), Qt::CaseInsensitive)) << grund.toStdString();
    EXPECT_FALSE(grund.contains(QStringLiteral("5999"))) << grund.toStdString();
}

// Every connection of the program is made by the one function that adds the limits and refuses
// passwords: no other source of the program calls the client library's connect functions.
TEST(DbServer, NoOtherPartOfTheProgramConnectsByItself) {
    const QString wurzel = QStringLiteral(VELINOR_SOURCE_DIR);
    static const QRegularExpression ruf(QStringLiteral("\\bPQ(connectdb|connectdbParams|connectStart|connectStartParams|setdbLogin|setdb)\\s*\\("));
    QStringList gefunden;
    for (const char* ordner : {"platform", "core", "wizard", "shell", "letter", "lists", "masks", "databases", "internet", "documents", "app"}) {
        QDirIterator it(wurzel + QLatin1Char('/') + QLatin1String(ordner), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString datei = it.next();
            if (datei.endsWith(QLatin1String("/platform/storage/DbServer.cpp"))) continue;
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
            if (QString::fromUtf8(f.readAll()).contains(ruf)) gefunden << datei.mid(wurzel.size() + 1);
        }
    }
    EXPECT_TRUE(gefunden.isEmpty()) << gefunden.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
