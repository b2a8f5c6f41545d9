/*
 * Runs the sample loader in one guarded step, passing it the queue, dialogs, settings and desktop
 * from the window's context.
 */
#include "loadsamples.h"

#include "extras/samples.h"
#include "shell/designnames.h"
#include "shell/errorreport.h"

namespace taskgrid::commands {

void loadSamples(CommandContext& ctx)
{
    shell::Guard guard(ctx.dialogs,
                       shell::design::locationText(shell::design::Routine::LoadSamples));
    guard.step(100,
               [&] { extras::LoadSampleFiles(ctx.list, ctx.dialogs, ctx.settings, ctx.desktop); });
}

} // namespace taskgrid::commands
