#pragma once
// Helpers of the database tests: a database folder from a definition text, and a child process
// (this test binary again, as the child "db-child" with a mode) for the tests across processes.
#include "platform/base/Cp1252.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace DbTest {

// A child process's line to its parent test, at once.
inline void Say(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// The error number a call throws, 0 when it throws none.
inline long Fehler(const std::function<void()>& f) {
    try {
        f();
    } catch (const TLError& e) {
        return e.Number;
    }
    return 0;
}

// A small address-like definition: text, date, time, number, memo, chain, extra fields.
inline QString MakeKunden(long maxSaetze = 1000, const QString& name = QStringLiteral("Kunden")) {
    return TestDb::WriteDefinition(TestEnv::Folder(QStringLiteral("db")), name,
                  {QStringLiteral("TL1,8"),
                   QStringLiteral("0,1,1,30,1,\"&Name @@7NAME:ADRESSE.NAME1\""),
                   QStringLiteral("0,2,1,30,1,\"&Ort @@7ORT:ADRESSE.PLZORT\""),
                   QStringLiteral("0,3,1,8,7,\"&Datum @@7DATUM\""),
                   QStringLiteral("2,4,1,5,39,\"um @@7ZEIT\""),
                   QStringLiteral("0,5,1,10,4,\"&Nummer @@7NUMMER\""),
                   QStringLiteral("0,6,1,77,22,\"&Vermerke @@7VERMERKE\""),
                   QStringLiteral("0,7,1,20,38,\"&Kontakte @@7KONTAKTE\""),
                   QStringLiteral("0,8,1,20,86,\"&Eigenschaften @@7EIGENSCHAFTEN\""),
                   QStringLiteral("1, %1, 5").arg(maxSaetze),
                   QStringLiteral("1, 0, 0"), QStringLiteral("3, 4, 1"), QStringLiteral("5, 0, 0"),
                   QStringLiteral("2, 1, 0"), QStringLiteral("4, 0, 0")});
}

// Starts this test binary as the child "db-child" with mode, path and extra.
inline std::unique_ptr<QProcess> StartChild(const QString& mode, const QString& path, const QString& extra = QString()) {
    auto p = std::make_unique<QProcess>();
    p->setProgram(TestEnv::SelfPath());
    p->setArguments(TestEnv::ChildArguments(QStringLiteral("db-child"), {mode, path, extra}));
    p->start();
    p->waitForStarted(10000);
    return p;
}

// Reads the child's stdout until a line starting with prefix arrives (bounded wait).
inline bool WaitForLine(QProcess& p, const QString& prefix, QString* line = nullptr, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        while (p.canReadLine()) {
            const QString l = QString::fromUtf8(p.readLine()).trimmed();
            if (l.startsWith(prefix)) {
                if (line) *line = l;
                return true;
            }
        }
        if (p.state() == QProcess::NotRunning && !p.canReadLine()) return false;
        p.waitForReadyRead(200);
    }
    return false;
}

// A new record with the fields 1, 2, ... set to felder, saved.
inline clsTLRecordPtr Add(const clsTLDBPtr& db, const QStringList& felder) {
    clsTLRecordPtr r = db->NeuerRecord();
    for (int i = 0; i < felder.size(); ++i) r->SetFeld(i + 1, felder[i]);
    r->Speichern();
    return r;
}

}  // namespace DbTest
