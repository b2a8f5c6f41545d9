/*
 * Both handlers here ignore their context and do nothing when called.
 */
#include "addall.h"

namespace taskgrid::folders {

void PushButton4_Click(queue::CommandContext&) {}
void installFileDrop(queue::CommandContext&) {}

} // namespace taskgrid::folders
