#pragma once

#include "commandcontext.h"

namespace taskgrid::commands {

// Removes the current entry (Delete key, double-click); true when one went.
// Does nothing while the Busy pointer shows or when no entry is current.
bool removeCurrentEntry(CommandContext& ctx);

} // namespace taskgrid::commands
