#pragma once
// Where the database layer reports what it cannot hand to a caller (a record that could not be
// stored when it was released). The program points it at its log book; until then it goes to
// the debug output.
#include <QString>

#include <functional>

namespace DbLog {
using Sink = std::function<void(const QString& ereignis, const QString& details)>;
void SetSink(Sink sink);
void Write(const QString& ereignis, const QString& details);
}  // namespace DbLog
