#pragma once

// What the window hands a command, built from test doubles: a real list,
// scripted dialogs, in-memory settings, a pointer and a recording desktop.

#include "app/commands/commandcontext.h"
#include "app/ui/filelist.h"
#include "support/fakes.h"

namespace taskgrid::test {

struct CommandWindow
{
    app::FileList list;
    ScriptedDialogs dialogs;
    MemorySettings settings;
    PointerHolder pointer;
    RecordingDesktop desktop;
    commands::CommandContext ctx{list, dialogs, settings, pointer, desktop};
};

} // namespace taskgrid::test
