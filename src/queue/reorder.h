#pragma once

#include "commandcontext.h"

namespace taskgrid::queue {

void PushButton3_Click(CommandContext& ctx); // Move Up
void PushButton5_Click(CommandContext& ctx); // Move Down
void PushButton6_Click(CommandContext& ctx); // Clear List

// The list's own key, double-click and drag gestures.
void installListGestures(CommandContext& ctx);

} // namespace taskgrid::queue
