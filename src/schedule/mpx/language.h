#pragma once

#include "schedule/model.h"

#include <optional>
#include <string_view>

// The texts that depend on the language of the Project that wrote the file:
// the task model's column names, duration unit labels, month names, the text
// of an absent date and "yes". Where a file's language is not known yet
// (null), every language is tried.
namespace taskgrid::schedule::mpx {

struct Language;

// The language whose name of the duration column (task model record, field
// 40) is `columnName`, if any.
const Language* languageOfDurationColumn(std::string_view columnName);

// The unit of a lower-case unit label ("d", "ft", "emons").
std::optional<DurationUnit> unitOfLabel(std::string_view label, const Language* language);

// 1 to 12 for a month name or its abbreviation of at least three letters,
// with or without a full stop ("Nov", "nov.", "November"); 0 for any other word.
int monthOfName(std::string_view word, const Language* language);

// The text a date field holds when it has no date ("NA").
bool isNotAvailable(std::string_view text);

// A flag field that says "yes", in any language and letter case.
bool isYes(std::string_view text);

} // namespace taskgrid::schedule::mpx
