#include "FremderSchreiber.h"

#include "TestEnv.h"
#include "platform/tlrtm/db/DbStorage.h"

#include <QFile>

#include <sqlite3.h>

#include <cstdio>

namespace {

// The child: takes the write lock (or a read snapshot), says so, and waits for a line on its input.
int Halten(const QStringList& args) {
    sqlite3* h = nullptr;
    if (sqlite3_open(QFile::encodeName(args.value(0) + QStringLiteral("/Daten.sqlite")).constData(), &h) != SQLITE_OK) return 2;
    sqlite3_busy_timeout(h, 5000);
    const char* beginn = args.value(1) == QLatin1String("lesen") ? "BEGIN; SELECT count(*) FROM meta" : "BEGIN IMMEDIATE";
    if (sqlite3_exec(h, beginn, nullptr, nullptr, nullptr) != SQLITE_OK) return 3;
    std::fputs("READY\n", stdout);
    std::fflush(stdout);
    char line[16];
    (void)std::fgets(line, sizeof line, stdin);
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return 0;
}

TestEnv::Child halten("fremder-schreiber", Halten);

}  // namespace

FremderSchreiber::FremderSchreiber(const QString& dbdFolder, bool nurLesen) {
    m_p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("fremder-schreiber"),
                                                           {dbdFolder, nurLesen ? QStringLiteral("lesen") : QString()}));
    QByteArray out;
    while (!out.contains("READY\n") && m_p.waitForReadyRead(10000)) out += m_p.readAllStandardOutput();
    m_haelt = out.contains("READY\n");
}

FremderSchreiber::~FremderSchreiber() { Freigeben(); }

void FremderSchreiber::Freigeben() {
    if (m_p.state() == QProcess::NotRunning) return;
    m_p.write("\n");
    m_p.closeWriteChannel();
    if (!m_p.waitForFinished(10000)) m_p.kill();
    m_haelt = false;
}

FremderSchreiber::KurzeWartezeit::KurzeWartezeit(int ms) : m_vorher(DbStorage::BusyTimeout()) { DbStorage::SetBusyTimeout(ms); }
FremderSchreiber::KurzeWartezeit::~KurzeWartezeit() { DbStorage::SetBusyTimeout(m_vorher); }
