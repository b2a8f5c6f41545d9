#pragma once

// The storage behind Workbook, shared by the model and the .xlsx output.
#include "workbook.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace taskgrid::workbook {

enum CellKind : std::uint8_t {
    EmptyCell = 0,
    TextCell = 1,
    NumberCell = 2,
    DateCell = 3,
    PercentCell = 4,
};

// 16 bytes a cell: the position, the kind, and the value packed in place (a
// number's bits, a date-time's fields, or a text's index in the string pool).
struct Workbook::Cell
{
    std::uint32_t row;
    std::uint16_t column;
    std::uint8_t kind;
    std::uint64_t payload;

    std::uint64_t key() const { return static_cast<std::uint64_t>(row) << 16 | column; }
};

struct Workbook::Sheet
{
    SheetId id;
    std::string name;
    std::vector<Cell> cells; // sorted by row, then column
    std::optional<std::pair<int, int>> selection;
    std::map<int, double> widths;
};

} // namespace taskgrid::workbook
