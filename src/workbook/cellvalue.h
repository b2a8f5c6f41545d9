#pragma once

#include "base/civil.h"

#include <string>
#include <variant>

namespace taskgrid::workbook {

// A wall-clock date and time; written as a spreadsheet serial number.
using DateTime = base::DateTime;

// A share written as a number with the percent format: 0.5 shows as "50%".
struct Percent
{
    double fraction = 0;

    friend bool operator==(const Percent&, const Percent&) = default;
};

// What a cell holds: nothing, text (UTF-8), a number, a date-time or a percentage.
using CellValue = std::variant<std::monostate, std::string, double, DateTime, Percent>;

} // namespace taskgrid::workbook
