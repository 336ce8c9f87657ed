// The child side of the database window tests across processes: the parent starts this binary
// again as "datenbanken-kind" with a mode and a database path.
#include "DatenbankenTestSupport.h"
#include "TestEnv.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

int Kind(const QStringList& args) {
    const QString mode = args.value(0);
    const QString path = args.value(1);
    const long nr = args.value(2).toLong();
    clsTLDBPtr db = Common().OpenDatabase(path);
    if (!db) return 2;
    if (mode == QLatin1String("versuche")) {
        // Tries to lock record nr: 0 when it got the lock, 5 when it was refused.
        clsTLRecordPtr r = db->Record(nr);
        if (!r) return 3;
        return r->Sperren(1) ? 0 : 5;
    }
    if (mode == QLatin1String("lies")) {
        // Prints field 1 of record nr.
        clsTLRecordPtr r = db->Record(nr);
        std::fprintf(stdout, "FELD %s\n", r ? r->Feld(1).toUtf8().constData() : "");
        std::fflush(stdout);
        return 0;
    }
    clsTLRecordPtr r;
    if (mode == QLatin1String("sperre")) {
        r = db->Record(nr);
        if (!r || !r->Sperren(1)) return 3;
    }
    std::fprintf(stdout, "BEREIT\n");
    std::fflush(stdout);
    for (int i = 0; i < 300 && !QFile::exists(path + QStringLiteral(".stop")); ++i) QThread::msleep(100);
    return 0;
}

TestEnv::Child kind("datenbanken-kind", Kind);

}  // namespace
