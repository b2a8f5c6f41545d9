#pragma once

#include "commandcontext.h"

#include <QString>

namespace taskgrid::commands {

// The help question; it keeps two blanks between "Project" and "files".
extern const QString kHelpText;
// The details of the help box: how to choose the workbook's columns.
extern const QString kColumnsHelp;

// "Help".
void showHelp(CommandContext& ctx);

} // namespace taskgrid::commands
