/*
 * The Help button's handler, which ignores its context and does nothing.
 */
#include "help.h"

namespace taskgrid::extras {

void PushButton8_Click(queue::CommandContext&) {}

} // namespace taskgrid::extras
