#pragma once

#include "schedule/rows.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The columns taskgrid-convert can give, by the names --columns takes.
namespace taskgrid::cli {

// "name, duration, start, finish, id, ..., work, cost, project, all", for the
// usage message.
std::string columnNames();

// The fields of a comma-separated list of names, in the order given, "all"
// standing for the 22 task fields (the project column not among them);
// nothing when a name is unknown or empty, which is then put in `unknown`.
std::optional<std::vector<schedule::Field>> parseColumns(std::string_view list,
                                                         std::string* unknown = nullptr);

} // namespace taskgrid::cli
