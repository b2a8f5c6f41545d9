#pragma once

#include "queue/filequeue.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"
#include "shell/pointer.h"
#include "shell/settings.h"

namespace taskgrid::commands {

// What the window's commands work with: the window hands it to every handler.
struct CommandContext
{
    queue::FileQueue& list;
    shell::Dialogs& dialogs;
    shell::Settings& settings;
    shell::PointerState& pointer;
    shell::Desktop& desktop;
};

} // namespace taskgrid::commands
