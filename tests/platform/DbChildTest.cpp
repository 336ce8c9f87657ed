// The child side of the database tests across processes. Runs only when the parent test started
// this binary with VELINOR_DB_CHILD set; otherwise it does nothing.
#include "DbTestSupport.h"

#include <QThread>

#include <cstdio>

namespace {

// Standard output is a pipe here and would be buffered in blocks. Without the flush a parent
// waiting for "READY" would not see the line while this process keeps running.
void Say(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

TEST(DbChild, Run) {
    const QString mode = qEnvironmentVariable("VELINOR_DB_CHILD");
    if (mode.isEmpty()) GTEST_SKIP() << "only as a child of the database tests";
    const QString path = qEnvironmentVariable("VELINOR_DB_PATH");
    const QString extra = qEnvironmentVariable("VELINOR_DB_EXTRA");
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    if (mode == QLatin1String("hold")) {
        // Declared outside the inner block so that the record locked under "lock" stays alive
        // through the whole wait below.
        clsTLRecordPtr r;
        if (extra == QLatin1String("lock")) {
            r = db->Record(1);
            ASSERT_TRUE(r && r->Sperren(1));
        }
        Say(QStringLiteral("READY"));
        // Waits for the parent's ".stop" file, but for 300 rounds of 100 ms at the most, so a
        // child whose parent is gone ends after about 30 seconds.
        for (int i = 0; i < 300 && !QFile::exists(path + QStringLiteral(".stop")); ++i) QThread::msleep(100);
    } else if (mode == QLatin1String("append")) {
        for (long i = 1; i <= 1000000; ++i) {
            clsTLRecordPtr r = db->NeuerRecord();
            ASSERT_TRUE(r);
            r->SetFeld(1, QStringLiteral("Satz %1").arg(i));
            r->SetFeld(6, QStringLiteral("Memo %1").arg(i));
            r->Speichern();
            // Said only after Speichern has returned, so each line the parent reads stands for a
            // finished save, with its record number and the count used in its texts.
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
}

}  // namespace
