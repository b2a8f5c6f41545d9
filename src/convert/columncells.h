#pragma once

#include "schedule/model.h"
#include "schedule/rows.h"
#include "workbook/cellvalue.h"
#include "workbook/writer.h"

#include <string>

// The cells of a chosen column, and how they look.
namespace taskgrid::convert {

// A task's cell in a column. `projectName` is the file's name as the progress
// text shows it.
workbook::CellValue cellOf(const schedule::Task& task, schedule::Field field,
                           const schedule::ProjectProperties& properties,
                           const std::string& projectName);

// The cost column's format: the file's symbol where the file puts it and its
// number of digits, "£#,##0.00", "#,##0.00 \"zł\"".
std::string currencyFormat(const schedule::Currency& currency);

// How a task's cell in a column looks: cost in `costFormat`, the file's
// currencyFormat(); with the outline on, the name indented by the task's
// outline level.
workbook::CellLook cellLook(const schedule::Task& task, schedule::Field field,
                            const std::string& costFormat, bool outline);

// The row outline level of a task's row: its outline level less one.
int rowLevel(const schedule::Task& task);

} // namespace taskgrid::convert
