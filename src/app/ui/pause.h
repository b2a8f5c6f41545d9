#pragma once

#include <functional>

namespace taskgrid::app {

// Seconds since midnight, with fractions.
double secondsSinceMidnight();

// Time passed from start to now on a clock that starts again at midnight.
double elapsedSeconds(double start, double now);

// Returns after the given number of seconds, letting events run meanwhile.
// The clock is a parameter so the midnight case can be tested.
void Pause(double seconds, const std::function<double()>& clock = secondsSinceMidnight);

} // namespace taskgrid::app
