#pragma once

#include "commandcontext.h"

namespace taskgrid::commands {

void clearList(CommandContext& ctx); // Clear List

} // namespace taskgrid::commands
