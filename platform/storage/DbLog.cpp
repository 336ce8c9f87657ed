/*
 * Hands each event to one process-wide sink, created on first use, or to qWarning while none is
 * set.
 */
#include "platform/storage/DbLog.h"

#include <QDebug>

namespace {
DbLog::Sink& TheSink() {
    static DbLog::Sink s;
    return s;
}
}  // namespace

namespace DbLog {
void SetSink(Sink sink) { TheSink() = std::move(sink); }
void Write(const QString& ereignis, const QString& details) {
    if (TheSink()) TheSink()(ereignis, details);
    else qWarning().noquote() << ereignis << ":" << details;
}
}  // namespace DbLog
