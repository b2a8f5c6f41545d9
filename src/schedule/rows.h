#pragma once

#include "model.h"
#include "options.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The canonical text form of task rows (taskgrid-convert --tsv, corpus tests)
// and the duration text that the workbook shows.
namespace taskgrid::schedule {

// "5 days", "1 day?", "2.5 hrs", "50%": the number in the task's own unit.
std::string formatDuration(const Duration& d);

// "YYYY-MM-DD HH:MM"; seconds are dropped, not rounded.
std::string formatDateTime(const DateTime& t);

// Appends `text` with backslash, tab, line feed and carriage return escaped
// as \\, \t, \n and \r, so a name stays on its line of the rows.
void appendEscaped(std::string& out, std::string_view text);

// "YYYY-MM-DD HH:MM:SS", for text forms that keep the exact time.
std::string formatDateTimeWithSeconds(const DateTime& t);

// The fields a row can show, in the order of the extended canonical form.
enum class Field {
    Name,
    Duration,
    Start,
    Finish,
    Id,
    UniqueId,
    OutlineLevel,
    Wbs,
    PercentComplete,
    Summary,
    Milestone,
    Predecessors,
    ResourceNames,
    Notes,
    TaskMode,
    Active,
    BaselineStart,
    BaselineFinish,
    ActualStart,
    ActualFinish,
    Work,
    Cost,
    // The file's name without its folder; the model does not know it, so
    // fieldText gives nothing and the caller supplies it.
    Project,
};

inline constexpr Field kFourFields[] = {Field::Name, Field::Duration, Field::Start, Field::Finish};
// The eleven fields of the extended canonical form.
inline constexpr Field kElevenFields[] = {
    Field::Name,      Field::Duration,     Field::Start, Field::Finish,          Field::Id,
    Field::UniqueId,  Field::OutlineLevel, Field::Wbs,   Field::PercentComplete, Field::Summary,
    Field::Milestone,
};
// Every field of a task, in the order of the canonical form (`all`).
inline constexpr Field kAllFields[] = {
    Field::Name,
    Field::Duration,
    Field::Start,
    Field::Finish,
    Field::Id,
    Field::UniqueId,
    Field::OutlineLevel,
    Field::Wbs,
    Field::PercentComplete,
    Field::Summary,
    Field::Milestone,
    Field::Predecessors,
    Field::ResourceNames,
    Field::Notes,
    Field::TaskMode,
    Field::Active,
    Field::BaselineStart,
    Field::BaselineFinish,
    Field::ActualStart,
    Field::ActualFinish,
    Field::Work,
    Field::Cost,
};

// A field's text as the canonical rows give it, before escaping: "50%",
// "Yes", "1.2", "5 days"; empty for an absent value.
// Resource names of cost resources use the file's currency: the overload
// without it writes them in the default ("$", two digits).
std::string fieldText(const Task& task, Field field);
std::string fieldText(const Task& task, Field field, const Currency& currency);

// "40 hrs", "2.5 days", "75%": a duration's text without the estimate mark.
std::string formatAmount(const Duration& d);

// "£1,234.50", "0.00 zł": an amount of money in the file's currency format.
std::string formatCurrency(double value, const Currency& currency);

// "3526.25", "-1.50": two decimals, no symbol, no thousands separator.
std::string formatCost(double value);

// "3", "3SS", "2FS+3 days", "12FS-1 day": one predecessor link; a link to
// another project starts with its path and a backslash.
std::string formatLink(const TaskLink& link);

// A field's name on the converter's command line and in the window's stored
// choice of columns ("unique-id"), and the field of a name.
std::string_view fieldName(Field field);
std::optional<Field> fieldNamed(std::string_view name);
// Every field with a name: the canonical rows' order, then the project.
std::span<const Field> namedFields();

// One line per non-blank task: name, duration, start, finish, TAB separated,
// each line ending with LF.
std::string canonicalRows(const Schedule& s);

// What a read must ask for to give these fields: the links, assignments and
// notes only where Predecessors, Resource Names or Notes are among them.
ReadOptions readOptionsFor(std::span<const Field> fields);

// The same with the chosen fields in the order given; text fields escaped.
// `projectName` is the text of the Project field.
std::string canonicalRows(const Schedule& s, std::span<const Field> fields,
                          std::string_view projectName = {});

} // namespace taskgrid::schedule
