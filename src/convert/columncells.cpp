/*
 * Turns one schedule task into one workbook cell per chosen column, and decides how that cell
 * looks. cellOf picks the task's value for a field. cellLook adds the name indent and the cost
 * number format, which currencyFormat builds once per file from the file's currency. rowLevel is
 * shared by the name indent and the row outline.
 */
#include "columncells.h"

#include <algorithm>

namespace taskgrid::convert {

namespace {

// A missing date gives an empty cell, not a zero date.
workbook::CellValue dateCell(const std::optional<schedule::DateTime>& t)
{
    if (!t)
        return {}; // Project shows NA
    return *t;     // the reader's wall-clock time is the cell's
}

// A symbol that a number format would read as codes of its own ("E", "d",
// a digit, a blank) is quoted; the usual signs go as they are.
std::string formatSymbol(const std::string& symbol)
{
    // Only the bytes of multi-byte UTF-8 characters (0x80 and up) and '$' stay unquoted, so "£" is
    // left as it is, while "zł" has an ASCII 'z' and becomes "\"zł\"". An empty symbol passes
    // all_of but is still quoted.
    const bool plain = std::all_of(symbol.begin(), symbol.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || c == '$';
    });
    if (plain && !symbol.empty())
        return symbol;
    std::string quoted = "\"";
    // Double quotes inside the symbol are dropped, since one would end the quoted text early.
    for (const char c : symbol) {
        if (c != '"')
            quoted += c;
    }
    return quoted + "\"";
}

} // namespace

workbook::CellValue cellOf(const schedule::Task& task, schedule::Field field,
                           const schedule::ProjectProperties& properties,
                           const std::string& projectName)
{
    using schedule::Field;
    // Empty texts become empty cells, so a blank name or WBS leaves the cell empty.
    const auto text = [](std::string t) -> workbook::CellValue {
        if (t.empty())
            return {};
        return t;
    };
    switch (field) {
    case Field::Name:
        return text(task.name);
    case Field::Duration:
        if (!task.duration)
            return {};
        return schedule::formatDuration(*task.duration);
    case Field::Start:
        return dateCell(task.start);
    case Field::Finish:
        return dateCell(task.finish);
    case Field::Id:
        return static_cast<double>(task.id);
    case Field::UniqueId:
        return static_cast<double>(task.uniqueId);
    case Field::OutlineLevel:
        return static_cast<double>(task.outlineLevel);
    case Field::Wbs:
        return text(task.wbs);
    case Field::PercentComplete:
        // Percent is kept as a fraction: 45 becomes Percent{0.45}.
        return workbook::Percent{task.percentComplete / 100.0};
    case Field::Summary:
    case Field::Milestone:
        return schedule::fieldText(task, field);
    case Field::BaselineStart:
        return dateCell(task.baselineStart);
    case Field::BaselineFinish:
        return dateCell(task.baselineFinish);
    case Field::ActualStart:
        return dateCell(task.actualStart);
    case Field::ActualFinish:
        return dateCell(task.actualFinish);
    case Field::Cost:
        if (!task.cost)
            return {};
        return *task.cost;
    case Field::Predecessors:
    case Field::ResourceNames:
    case Field::Notes:
    case Field::TaskMode:
    case Field::Active:
    case Field::Work:
        // These fields are written as the schedule formatter's text and receive the file's
        // currency. Summary and Milestone above use the formatter without it.
        return text(schedule::fieldText(task, field, properties.currency));
    case Field::Project:
        return text(projectName);
    }
    // Reached only for a field value outside the listed cases, and gives an empty cell.
    return {};
}

std::string currencyFormat(const schedule::Currency& currency)
{
    std::string number = "#,##0";
    // Digits are held to 0..15: 2 gives "#,##0.00", and -1 gives "#,##0".
    const int digits = std::clamp(currency.digits, 0, 15);
    if (digits > 0)
        number += "." + std::string(static_cast<std::size_t>(digits), '0');
    const std::string symbol = formatSymbol(currency.symbol);
    // Without a symbol the format is the bare number, so the quoted empty symbol is never used.
    if (currency.symbol.empty())
        return number;
    switch (currency.position) {
    case schedule::CurrencyPosition::Before:
        return symbol + number;
    case schedule::CurrencyPosition::After:
        return number + symbol;
    case schedule::CurrencyPosition::BeforeWithSpace:
        return symbol + " " + number;
    case schedule::CurrencyPosition::AfterWithSpace:
        return number + " " + symbol;
    }
    // A position outside the four listed puts the symbol first.
    return symbol + number;
}

workbook::CellLook cellLook(const schedule::Task& task, schedule::Field field,
                            const std::string& costFormat, bool outline)
{
    workbook::CellLook look;
    // Only the name column is indented, and only with the outline on. Every other cell keeps the
    // default look.
    if (outline && field == schedule::Field::Name)
        look.indent = rowLevel(task);
    if (field == schedule::Field::Cost)
        look.numberFormat = costFormat;
    return look;
}

int rowLevel(const schedule::Task& task)
{
    // A level 1 task is at row level 0 and a level 3 task at 2. Levels of 0 or below are held at
    // 0.
    return std::max(task.outlineLevel - 1, 0);
}

} // namespace taskgrid::convert
