#pragma once

#include "schedule/model.h"
#include "schedule/rows.h"

#include <span>
#include <string>
#include <string_view>

// Task rows as RFC 4180 text: comma-separated, CR LF line ends, a field in
// quotes where it holds a comma, a quote or a line break.
namespace taskgrid::cli {

// The byte-order mark, so that spreadsheets read the text as UTF-8, and the
// header row. A first column "ID" would make spreadsheets take the text for
// another format, so the ID column is "Task ID" there.
std::string csvHeader(std::span<const schedule::Field> fields);

// One line per non-blank task; dates with their seconds. `projectName` is the
// text of the Project column.
std::string csvRows(const schedule::Schedule& s, std::span<const schedule::Field> fields,
                    std::string_view projectName = {});

} // namespace taskgrid::cli
