// Where the databases lie, as the user is shown it: the server and the database named in the
// setting, whatever form the setting has, and never a password or another part of it.
#include "platform/storage/DatenOrt.h"

#include <gtest/gtest.h>

TEST(DatenOrt, NamesTheServerAndItsDatabaseAndNothingElseOfTheSetting) {
    struct Fall {
        const char* setting;
        const char* gezeigt;
    };
    const Fall faelle[] = {
        {"", "Datenordner: /home/anna/Dokumente/Velinor"},
        {"   ", "Datenordner: /home/anna/Dokumente/Velinor"},
        {"host=db.buero.lan dbname=velinor user=anna password=Geheim4711", "Datenbankserver: db.buero.lan/velinor"},
        {"host='db.buero.lan' port=5433 dbname='kanzlei daten' sslmode=require", "Datenbankserver: db.buero.lan/kanzlei daten"},
        {"postgresql://anna:Geheim4711@srv.buero.lan:5433/kanzlei?sslmode=require", "Datenbankserver: srv.buero.lan/kanzlei"},
        {"hostaddr=192.0.2.7 dbname=velinor", "Datenbankserver: 192.0.2.7/velinor"},
        {"host=/run/postgresql dbname=velinor", "Datenbankserver: /run/postgresql/velinor"},
        // Without a server the client library takes the local one, without a database the user's.
        {"dbname=velinor", "Datenbankserver: localhost/velinor"},
        {"user=anna", "Datenbankserver: localhost/anna"},
        {"service=velinor", "Datenbankserver: Dienst velinor"},
        {"service=velinor dbname=kanzlei", "Datenbankserver: Dienst velinor/kanzlei"},
        // A database name that is itself a connection string: only its database name is shown.
        {"host=srv dbname='host=x password=Geheim4711 dbname=kanzlei'", "Datenbankserver: srv/kanzlei"},
        // A setting the client library cannot read is said to be so; its text is never quoted.
        {"host=srv password='Ge%ZZheim4711", "Datenbankserver: die Einstellung ist fehlerhaft"},
        {"postgresql://anna:Ge%ZZheim4711@srv/kanzlei", "Datenbankserver: die Einstellung ist fehlerhaft"},
    };
    for (const Fall& f : faelle) {
        const QString text = DatenOrt::Text(QString::fromUtf8(f.setting), QStringLiteral("/home/anna/Dokumente/Velinor"));
        EXPECT_EQ(text, QString::fromUtf8(f.gezeigt)) << f.setting;
        EXPECT_FALSE(text.contains(QLatin1String("heim4711"))) << f.setting;
    }
}
