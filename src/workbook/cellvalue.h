#pragma once

#include <string>
#include <variant>

namespace taskgrid::workbook {

// A wall-clock date and time; written as a spreadsheet serial number.
struct DateTime
{
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// What a cell holds: nothing, text (UTF-8), a number or a date-time.
using CellValue = std::variant<std::monostate, std::string, double, DateTime>;

} // namespace taskgrid::workbook
