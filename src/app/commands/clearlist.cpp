#include "clearlist.h"

#include "shell/errorreport.h"

namespace taskgrid::commands {

void clearList(CommandContext& ctx)
{
    shell::Guard guard(ctx.dialogs,
                       QStringLiteral("in Tessera2021/08/31.Form1.PushButton6_Click "));
    if (guard.test(100, [&] { return ctx.pointer.isBusy(); }))
        return;
    guard.step(102, [&] { ctx.list.clearAll(); });
}

} // namespace taskgrid::commands
