/*
 * Starts a copy of the test program that stores one record, and learns from its output how that
 * went. The child prints GESPEICHERT once Speichern has returned, or else a line beginning with
 * FEHLER. The parent gathers this text in m_out across calls, so a test may first look with 0 and
 * wait later.
 */
#include "FremdesSpeichern.h"

#include "TestEnv.h"
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

int Speichern(const QStringList& args) {
    try {
        clsTLDBPtr db = Common().OpenDatabase(args.value(0));
        if (!db) {
            std::fputs("FEHLER nicht geöffnet\n", stdout);
            return 2;
        }
        clsTLRecordPtr r = db->NeuerRecord();
        if (!r) {
            std::fputs("FEHLER kein neuer Datensatz\n", stdout);
            return 3;
        }
        r->SetFeld(1, args.value(1));
        r->Speichern();
        std::fputs("GESPEICHERT\n", stdout);
        std::fflush(stdout);
        DbStorage::AlleSchliessen();
        return 0;
    } catch (const TLError& e) {
        std::fprintf(stdout, "FEHLER %ld %s\n", e.Number, e.Description.toUtf8().constData());
        std::fflush(stdout);
        return 4;
    }
}

TestEnv::Child speichern("fremdes-speichern", Speichern);

}  // namespace

FremdesSpeichern::FremdesSpeichern(const QString& dbPfad, const QString& name) {
    m_p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("fremdes-speichern"), {dbPfad, name}));
}

FremdesSpeichern::~FremdesSpeichern() {
    if (m_p.state() != QProcess::NotRunning && !m_p.waitForFinished(10000)) m_p.kill();
}

bool FremdesSpeichern::Gespeichert(int ms) {
    // The body runs before the time is checked, so 0 still looks once. Longer waits go in slices
    // of 50 ms, which lets the loop notice an ended process.
    QElapsedTimer t;
    t.start();
    do {
        m_p.waitForReadyRead(ms > 0 ? 50 : 0);
        m_out += m_p.readAllStandardOutput();
        // Asked before the process state, since a child that has saved and already exited counts
        // as success.
        if (m_out.contains("GESPEICHERT\n")) return true;
        if (m_out.contains("FEHLER") || m_p.state() == QProcess::NotRunning) break;
    } while (t.elapsed() < ms);
    // A time-out comes here as well, and the message is then empty if the child has said nothing
    // yet.
    m_meldung = QString::fromUtf8(m_out).trimmed();
    return false;
}
