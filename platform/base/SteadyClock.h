#pragma once
// A steady clock in seconds with fractions, for rules that measure pauses between user actions
// (hover and close timing). Tests replace the source to set the time.
#include <functional>

namespace SteadyClock {
// Seconds since an arbitrary fixed point; never goes backwards.
double Now();
// Replaces the time source (an empty function restores the system's steady clock).
void SetSource(std::function<double()> source);
}  // namespace SteadyClock
