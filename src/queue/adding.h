#pragma once

#include "commandcontext.h"

namespace taskgrid::queue {

// "Add Project File(s)": the open-file dialog.
void PushButton1_Click(CommandContext& ctx);

} // namespace taskgrid::queue
