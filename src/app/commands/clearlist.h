#pragma once

#include "commandcontext.h"

namespace taskgrid::commands {

void PushButton6_Click(CommandContext& ctx); // Clear List

} // namespace taskgrid::commands
