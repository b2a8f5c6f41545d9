#pragma once

#include "commandcontext.h"

namespace taskgrid::commands {

void PushButton3_Click(CommandContext& ctx); // Move Up
void PushButton5_Click(CommandContext& ctx); // Move Down

} // namespace taskgrid::commands
