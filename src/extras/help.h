#pragma once

#include "queue/commandcontext.h"

namespace taskgrid::extras {

// "Help".
void PushButton8_Click(queue::CommandContext& ctx);

} // namespace taskgrid::extras
