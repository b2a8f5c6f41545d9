#pragma once

#include "commandcontext.h"

#include <QString>

namespace taskgrid::commands {

// The help question; it keeps two blanks between "Project" and "files".
extern const QString kHelpText;

// "Help".
void PushButton8_Click(CommandContext& ctx);

} // namespace taskgrid::commands
