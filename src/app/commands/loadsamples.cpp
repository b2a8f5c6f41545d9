#include "loadsamples.h"

#include "extras/samples.h"
#include "shell/errorreport.h"

namespace taskgrid::commands {

void loadSamples(CommandContext& ctx)
{
    shell::Guard guard(ctx.dialogs,
                       QStringLiteral("in Tessera2021/08/31.Form1.PushButton7_Click "));
    guard.step(100,
               [&] { extras::LoadSampleFiles(ctx.list, ctx.dialogs, ctx.settings, ctx.desktop); });
}

} // namespace taskgrid::commands
