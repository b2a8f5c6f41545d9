/*
 * Empties the queue, but does nothing while the Busy pointer shows.
 */
#include "clearlist.h"

#include "shell/designnames.h"
#include "shell/errorreport.h"

namespace taskgrid::commands {

void clearList(CommandContext& ctx)
{
    shell::Guard guard(ctx.dialogs, shell::design::locationText(shell::design::Routine::ClearList));
    if (guard.test(100, [&] { return ctx.pointer.isBusy(); }))
        return;
    guard.step(102, [&] { ctx.list.clearAll(); });
}

} // namespace taskgrid::commands
