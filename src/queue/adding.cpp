#include "adding.h"

namespace taskgrid::queue {

void PushButton1_Click(CommandContext&) {}

} // namespace taskgrid::queue
