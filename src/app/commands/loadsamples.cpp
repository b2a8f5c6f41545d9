#include "loadsamples.h"

#include "extras/samples.h"
#include "shell/errorreport.h"

namespace taskgrid::commands {

void PushButton7_Click(CommandContext& ctx)
{
    app::Guard guard(ctx.dialogs, QStringLiteral("in Tessera2021/08/31.Form1.PushButton7_Click "));
    guard.step(100,
               [&] { extras::LoadSampleFiles(ctx.list, ctx.dialogs, ctx.settings, ctx.desktop); });
}

} // namespace taskgrid::commands
