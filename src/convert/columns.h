#pragma once

#include "schedule/rows.h"

#include <string>

namespace taskgrid::convert {

// A column's header: the window's texts for its four fields, Project's own
// names of the fields for the others.
std::string columnHeader(schedule::Field field);

} // namespace taskgrid::convert
