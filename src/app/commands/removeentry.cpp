/*
 * Removes the current entry with no guard or report: when busy, when the list is empty or when no
 * entry is current, it returns false.
 */
#include "removeentry.h"

namespace taskgrid::commands {

bool removeCurrentEntry(CommandContext& ctx)
{
    if (ctx.pointer.isBusy() || ctx.list.count() == 0)
        return false;
    const int p = ctx.list.currentPosition();
    if (p == 0)
        return false;
    ctx.list.remove(p);
    return true;
}

} // namespace taskgrid::commands
