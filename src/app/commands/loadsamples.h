#pragma once

#include "commandcontext.h"

namespace taskgrid::commands {

// "Load Sample/Example Files".
void PushButton7_Click(CommandContext& ctx);

} // namespace taskgrid::commands
