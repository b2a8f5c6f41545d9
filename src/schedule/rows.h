#pragma once

#include "model.h"

#include <string>

// The canonical text form of task rows (taskgrid-convert --tsv, corpus tests)
// and the duration text that the workbook shows.
namespace taskgrid::schedule {

// "5 days", "1 day?", "2.5 hrs", "50%": the number in the task's own unit.
std::string formatDuration(const Duration& d);

// "YYYY-MM-DD HH:MM"; seconds are dropped, not rounded.
std::string formatDateTime(const DateTime& t);

// One line per non-blank task: name, duration, start, finish, TAB separated,
// each line ending with LF.
std::string canonicalRows(const Schedule& s);

} // namespace taskgrid::schedule
