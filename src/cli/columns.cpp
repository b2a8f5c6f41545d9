/*
 * Turns the names --columns takes into schedule fields and lists those names for the usage text,
 * both by way of the schedule field table. parseColumns splits the list at commas and looks each
 * piece up, with "all" expanding to kAllFields.
 */
#include "columns.h"

namespace taskgrid::cli {

namespace {

// Every field of a task, in the order of the canonical rows; the project
// column is named on its own.
constexpr std::string_view kAll = "all";

} // namespace

std::string columnNames()
{
    std::string out;
    // The usage line follows the order of namedFields, with "all" added after them.
    for (const schedule::Field field : schedule::namedFields()) {
        if (!out.empty())
            out += ", ";
        out += schedule::fieldName(field);
    }
    out += ", ";
    out += kAll;
    return out;
}

std::optional<std::vector<schedule::Field>> parseColumns(std::string_view list,
                                                         std::string* unknown)
{
    std::vector<schedule::Field> fields;
    while (true) {
        // The last name has no comma after it, so find gives npos and substr takes the rest of the
        // list.
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name == kAll) {
            // Duplicates are kept: "name,all" lists name twice.
            fields.insert(fields.end(), std::begin(schedule::kAllFields),
                          std::end(schedule::kAllFields));
        } else if (const std::optional<schedule::Field> found = schedule::fieldNamed(name)) {
            fields.push_back(*found);
        } else {
            // The name put here can be empty, as in "id,,name".
            if (unknown)
                *unknown = name;
            return std::nullopt;
        }
        if (comma == std::string_view::npos)
            return fields;
        // Drops the name and its comma, so a trailing comma leaves one empty last name.
        list.remove_prefix(comma + 1);
    }
}

} // namespace taskgrid::cli
