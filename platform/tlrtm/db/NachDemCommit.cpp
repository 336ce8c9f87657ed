/*
 * Postpones work during a running commit: true means erneut is scheduled in 5 ms and the caller
 * should stop.
 */
#include "platform/tlrtm/db/NachDemCommit.h"

#include "platform/QtEdge.h"

#include <QTimer>

bool NachDemCommit(const clsTLDB& db, QObject* context, const char* modul, const char* proc, std::function<void()> erneut) {
    if (!db.IsOpen() || !db.Storage().CommitUnterwegs()) return false;
    QTimer::singleShot(5, context, QtEdge::Slot(modul, proc, std::move(erneut)));
    return true;
}
