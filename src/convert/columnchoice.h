#pragma once

#include "schedule/rows.h"

#include <QString>

#include <string>
#include <vector>

// The window's choice of columns, kept in the settings store as one text: the
// converter's column names joined by commas ("name,duration,start,finish"),
// with the word "outline" among them when the outline is on.

namespace taskgrid::convert {

struct ColumnChoice
{
    std::vector<schedule::Field> columns{std::begin(schedule::kFourFields),
                                         std::end(schedule::kFourFields)};
    // Names indented by outline level, rows grouped under their summary tasks.
    bool outline = false;

    bool isStandard() const;
    friend bool operator==(const ColumnChoice&, const ColumnChoice&) = default;
};

// Every column a user can choose, in the order the dialog first lists them:
// the task's fields in the order of the canonical rows, then the project.
const std::vector<schedule::Field>& choosableColumns();

// The stored text of a choice, and back. A text that names an unknown column,
// a column twice or no column at all gives the four standard columns.
QString columnChoiceText(const ColumnChoice& choice);
ColumnChoice parseColumnChoice(const QString& text);

} // namespace taskgrid::convert
