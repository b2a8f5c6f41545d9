#pragma once

#include "app/commands/commandcontext.h"

namespace taskgrid::folders {

// "Add All Project Files In Folder".
void PushButton4_Click(queue::CommandContext& ctx);

// Dropping files and folders on the list.
void installFileDrop(queue::CommandContext& ctx);

} // namespace taskgrid::folders
