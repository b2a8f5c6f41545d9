#pragma once

#include "model.h"

#include <span>
#include <string>

// The canonical text form of task rows (taskgrid-convert --tsv, corpus tests)
// and the duration text that the workbook shows.
namespace taskgrid::schedule {

// "5 days", "1 day?", "2.5 hrs", "50%": the number in the task's own unit.
std::string formatDuration(const Duration& d);

// "YYYY-MM-DD HH:MM"; seconds are dropped, not rounded.
std::string formatDateTime(const DateTime& t);

// Appends `text` with backslash, tab, line feed and carriage return escaped
// as \\, \t, \n and \r, so a name stays on its line of the rows.
void appendEscaped(std::string& out, const std::string& text);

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
};

inline constexpr Field kFourFields[] = {Field::Name, Field::Duration, Field::Start, Field::Finish};
inline constexpr Field kAllFields[] = {
    Field::Name,      Field::Duration,     Field::Start, Field::Finish,          Field::Id,
    Field::UniqueId,  Field::OutlineLevel, Field::Wbs,   Field::PercentComplete, Field::Summary,
    Field::Milestone,
};

// A field's text as the canonical rows give it, before escaping: "50%",
// "Yes", "1.2", "5 days"; empty for an absent value.
std::string fieldText(const Task& task, Field field);

// One line per non-blank task: name, duration, start, finish, TAB separated,
// each line ending with LF.
std::string canonicalRows(const Schedule& s);

// The same with the chosen fields in the order given; text fields escaped.
std::string canonicalRows(const Schedule& s, std::span<const Field> fields);

} // namespace taskgrid::schedule
