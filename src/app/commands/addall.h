#pragma once

#include "commandcontext.h"

namespace taskgrid::commands {

// "Add All Project Files In Folder".
void PushButton4_Click(CommandContext& ctx);

} // namespace taskgrid::commands
