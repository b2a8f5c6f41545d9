#pragma once

#include "app/commands/commandcontext.h"

#include <QString>

namespace taskgrid::extras {

// The help question; it keeps two blanks between "Project" and "files".
extern const QString kHelpText;

// "Help".
void PushButton8_Click(queue::CommandContext& ctx);

} // namespace taskgrid::extras
