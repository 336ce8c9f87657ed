/*
 * Answers the time from a replaceable function when one is set, else from the system's steady
 * clock; a function-local static holds it.
 */
#include "platform/base/SteadyClock.h"

#include <chrono>

namespace {
std::function<double()>& Source() {
    static std::function<double()> source;
    return source;
}
}  // namespace

double SteadyClock::Now() {
    if (Source()) return Source()();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::SetSource(std::function<double()> source) { Source() = std::move(source); }
