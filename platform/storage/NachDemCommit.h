#pragma once
// While a commit of a run runs on the storage's own thread (DbStorage::FestschreibenWaehrend), a read of
// that database waits for its end: a window's read is put off instead and tried again shortly, so
// the window stays responsive meanwhile.
#include "platform/storage/clsTLDB.h"

#include <QObject>

#include <functional>

// Puts erneut off by a few milliseconds (on context's thread, not after context is gone) when a
// commit of db is under way; answers whether it did. modul and proc name the caller for the error
// reporter.
bool NachDemCommit(const clsTLDB& db, QObject* context, const char* modul, const char* proc, std::function<void()> erneut);
