#pragma once

#include "shell/desktop.h"
#include "shell/dialogs.h"
#include "shell/pointer.h"
#include "shell/settings.h"

class QWidget;

namespace taskgrid::queue {

class ListView1;

// What the window's commands work with: the window hands it to every handler.
struct CommandContext
{
    QWidget* window = nullptr; // owner of dialogs
    ListView1& list;
    app::Dialogs& dialogs;
    app::Settings& settings;
    app::PointerState& pointer;
    app::Desktop& desktop;
};

} // namespace taskgrid::queue
