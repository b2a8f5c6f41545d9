#pragma once

#include "commandcontext.h"

namespace taskgrid::commands {

// "Load Sample/Example Files".
void loadSamples(CommandContext& ctx);

} // namespace taskgrid::commands
