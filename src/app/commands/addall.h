#pragma once

#include "commandcontext.h"

namespace taskgrid::commands {

// "Add All Project Files In Folder".
void addAllFilesInFolder(CommandContext& ctx);

} // namespace taskgrid::commands
