#pragma once

#include "schedule/model.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

// Working time of a base calendar, for the times a file leaves out.
namespace taskgrid::schedule::mpx {

// Working periods per weekday (Sunday first), minutes after midnight; a
// period may end at 1440, midnight.
using Week = std::array<std::vector<std::pair<int, int>>, 7>;

// Project's own "Standard": 08:00-12:00 and 13:00-17:00, Monday to Friday.
const Week& standardWeek();

// The finish of work of `minutes` begun at `start`: working time follows the
// calendar's periods, elapsed time the clock. Empty when it cannot be placed.
std::optional<DateTime> finishOfWork(const DateTime& start, double minutes, bool elapsed,
                                     const Week& week);

// The end of the last working period of `date`'s weekday (17:00 on a day
// without work).
DateTime endOfWorkingDay(const DateTime& date, const Week& week);

// The minutes of a duration as a whole number. The file shows at most two
// decimals, so "0.13 days" stands for anything from 60 to 64.8 minutes: take
// the roundest minute count the text allows (whole hours, then half and
// quarter hours, then five minutes), since that is what schedules hold.
double durationMinutes(const Duration& d, const ProjectProperties& p);

} // namespace taskgrid::schedule::mpx
