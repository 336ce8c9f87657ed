/*
 * Puts a read off with a one-shot timer while a commit runs; on false nothing is scheduled and the
 * caller goes on itself.
 */
#include "platform/storage/NachDemCommit.h"

#include "platform/base/QtEdge.h"
#include "platform/storage/DbStorage.h"

#include <QTimer>

bool NachDemCommit(const clsTLDB& db, QObject* context, const char* modul, const char* proc, std::function<void()> erneut) {
    if (!db.IsOpen() || !db.Storage().FestschreibenUnterwegs()) return false;
    QTimer::singleShot(5, context, QtEdge::Slot(modul, proc, std::move(erneut)));
    return true;
}
