#pragma once

#include "commandcontext.h"

namespace taskgrid::commands {

void moveUp(CommandContext& ctx);   // Move Up
void moveDown(CommandContext& ctx); // Move Down

} // namespace taskgrid::commands
