// The child side of the database tests across processes: the parent test starts this binary
// again as the child "db-child" with a mode, the database path and an extra argument.
#include "TestEnv.h"
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

using DbTest::Say;

int DbChild(const QStringList& args) {
    const QString mode = args.value(0);
    const QString path = args.value(1);
    const QString extra = args.value(2);
    if (mode == QLatin1String("static")) {
        // Held the way a program holds its databases for the whole run: in a static made before
        // the first database is opened, and never released before the end of main.
        static clsTLDBPtr held;
        held = Common().OpenDatabase(path);
        if (!held) return 2;
        clsTLRecordPtr r = held->NeuerRecord();
        if (!r) return 4;
        r->SetFeld(1, extra);
        r->Speichern();
        Say(QStringLiteral("DONE"));
        if (args.value(3) == QLatin1String("close")) DbStorage::AlleSchliessen();
        return 0;
    }
    if (mode == QLatin1String("late")) {
        // Waits until the server named by extra shows a move under way (its advisory lock on the
        // new database), then adds a record to the local database, and says whether the move was
        // still under way after the attempt (WAEHREND) or may have ended before it (DANACH).
        (void)Common();
        auto unterwegs = [&] {
            QProcess psql;
            psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-d"), extra,
                                                QStringLiteral("-c"),
                                                QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND database = "
                                                               "(SELECT oid FROM pg_database WHERE datname = current_database())")});
            psql.waitForFinished(10000);
            return QString::fromUtf8(psql.readAllStandardOutput()).trimmed().toInt() > 0;
        };
        bool begonnen = false;
        for (int i = 0; i < 600 && !begonnen; ++i) {
            begonnen = unterwegs();
            if (!begonnen) QThread::msleep(20);
        }
        if (!begonnen) return 5;
        QString ergebnis;
        {
            clsTLDBPtr db = Common().OpenDatabase(path);
            if (!db) return 2;
            try {
                DbTest::Add(db, {QStringLiteral("Nachzügler"), QStringLiteral("Kiel")});
                ergebnis = QStringLiteral("DONE");
            } catch (const TLError& e) {
                ergebnis = QStringLiteral("REFUSED %1").arg(e.Number);
            }
        }
        DbStorage::AlleSchliessen();
        Say(ergebnis + (unterwegs() ? QStringLiteral(" WAEHREND") : QStringLiteral(" DANACH")));
        return 0;
    }
    clsTLDBPtr db = Common().OpenDatabase(path);
    if (!db) return 2;
    if (mode == QLatin1String("hold")) {
        clsTLRecordPtr r;
        if (extra == QLatin1String("lock")) {
            r = db->Record(1);
            if (!r || !r->Sperren(1)) return 3;
        }
        Say(QStringLiteral("READY"));
        for (int i = 0; i < 300 && !QFile::exists(path + QStringLiteral(".stop")); ++i) QThread::msleep(100);
    } else if (mode == QLatin1String("append")) {
        for (long i = 1; i <= 1000000; ++i) {
            clsTLRecordPtr r = db->NeuerRecord();
            if (!r) return 4;
            r->SetFeld(1, QStringLiteral("Satz %1").arg(i));
            r->SetFeld(6, QStringLiteral("Memo %1").arg(i));
            r->Speichern();
            Say(QStringLiteral("NR %1 %2").arg(r->SatzNr()).arg(i));
        }
    } else if (mode == QLatin1String("write")) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Müller"));
        r->SetFeld(6, QStringLiteral("Zeile 1\r\nZeile 2"));
        r->ZusatzfeldSetzen(QStringLiteral("Farbe"), QStringLiteral("blau"));
        r->ZusatzfeldSetzen(QStringLiteral("Alter"), QStringLiteral("42"));
        r->Speichern();
        r->Kette(7)->Schreiben({{QStringLiteral("Anna"), QStringLiteral("Bert")}, {QStringLiteral("1"), QStringLiteral("2")}});
        Say(QStringLiteral("DONE"));
    }
    return 0;
}

TestEnv::Child dbChild("db-child", DbChild);

}  // namespace
