/*
 * The three button handlers and the gesture installer have empty bodies, so calling them changes
 * nothing.
 */
#include "reorder.h"

namespace taskgrid::queue {

void PushButton3_Click(CommandContext&) {}
void PushButton5_Click(CommandContext&) {}
void PushButton6_Click(CommandContext&) {}
void installListGestures(CommandContext&) {}

} // namespace taskgrid::queue
