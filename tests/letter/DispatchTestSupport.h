#pragma once
// Shared pieces of the dispatch tool tests: print jobs recorded and, for the CUPS queues, passed
// on to the system's output as well; the postage book PORTOBUC in the work folder.
#include "core/SubClass.h"
#include "core/TLStart.h"
#include "platform/base/Cp1252.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/print/SystemPrintOutput.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace DispatchTest {

// Keeps every job; jobs for the CUPS test queues are printed too (when they are there).
class JobOutput : public PrintOutput {
public:
    JobOutput() : m_prev(Druck::SetOutput(std::unique_ptr<PrintOutput>(this))) {}
    ~JobOutput() override = default;
    // Puts the previous output back (which deletes this object).
    static void Restore(JobOutput*& o) {
        auto prev = std::move(o->m_prev);
        o = nullptr;
        Druck::SetOutput(std::move(prev));
    }
    QString Output(const PrintJob& job) override {
        jobs.push_back(job);
        ids << (toCups && DruckTest::CupsQueuesReady() ? m_system.Output(job) : QStringLiteral("recorded"));
        return ids.last();
    }
    std::vector<PrintJob> jobs;
    QStringList ids;  // what each job gave: the CUPS job id, or "recorded"
    bool toCups = false;

private:
    std::unique_ptr<PrintOutput> m_prev;
    SystemPrintOutput m_system;
};

inline QString Reg(const QString& key, const QString& name) {
    return Common().RegRead(RegRoot::CurrentUser, key, name);
}
inline void Put(const QString& key, const QString& name, const QString& value) {
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, key, name, value));
}

// The postage book with seven text fields in the work folder; its path without ".DBD".
inline QString MakePortobuch() {
    const QString dir = TLStart::WorkDir + QStringLiteral("/PORTOBUC.DBD");
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/Control.tld"));
    f.open(QIODevice::WriteOnly);
    const QStringList lines = {
        QStringLiteral("TL1,7"),
        QStringLiteral("0,1,1,2,1,\"&Tag\""),
        QStringLiteral("0,2,1,2,1,\"&Monat\""),
        QStringLiteral("0,3,1,4,1,\"&Jahr\""),
        QStringLiteral("0,4,1,80,1,\"&Empfänger\""),
        QStringLiteral("0,5,1,30,1,\"&Inhalt\""),
        QStringLiteral("0,6,1,30,1,\"&Versandart\""),
        QStringLiteral("0,7,1,10,1,\"&Porto\""),
        QStringLiteral("1, 100000, 1"),
        QStringLiteral("4, 0, 0"),
    };
    f.write(Cp1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    f.close();
    // Made through the runtime: the data file comes with the first opening.
    const QString path = TLStart::WorkDir + QStringLiteral("/PORTOBUC");
    EXPECT_TRUE(Common().OpenDatabase(path) != nullptr);
    return path;
}

// The records of the postage book, each as its seven fields.
inline std::vector<QStringList> Portobuch() {
    std::vector<QStringList> out;
    clsTLDBPtr db = Common().OpenDatabase(TLStart::WorkDir + QStringLiteral("/PORTOBUC"), true);
    if (!db) return out;
    const long n = db->Anzahl();
    for (long i = 1; i <= n; ++i) {
        clsTLRecordPtr r = db->Record(i);
        if (!r) continue;
        QStringList fields;
        for (long f = 1; f <= 7; ++f) fields << r->Feld(f);
        out.push_back(fields);
    }
    return out;
}

class DispatchFixture : public testing::Test {
protected:
    void SetUp() override {
        Units::SetFactors(15, 15);
        SubClass::ResetForTests();
        SubClass::InitTables();
        TLStart::WorkDir = TestEnv::Folder(QStringLiteral("Dokumente")) + QStringLiteral("/Velinor");
        QDir().mkpath(TLStart::WorkDir);
        out = new JobOutput;
    }
    void TearDown() override {
        QApplication::processEvents();
        JobOutput::Restore(out);
        SubClass::ResetForTests();
        TLStart::WorkDir.clear();
    }
    JobOutput* out = nullptr;
};

}  // namespace DispatchTest
