#pragma once

#include "commandcontext.h"

namespace taskgrid::queue {

void PushButton3_Click(CommandContext& ctx); // Move Up
void PushButton5_Click(CommandContext& ctx); // Move Down
void PushButton6_Click(CommandContext& ctx); // Clear List

// Removes the current entry (Delete key, double-click); true when one went.
// Does nothing while the Busy pointer shows or when no entry is current.
bool removeCurrentEntry(CommandContext& ctx);

// The list's own key, double-click and drag gestures.
void installListGestures(CommandContext& ctx);

} // namespace taskgrid::queue
