#include "moveentry.h"

#include "shell/designnames.h"
#include "shell/errorreport.h"
#include "shell/failure.h"

namespace taskgrid::commands {

namespace {

// Reading the position of a current entry that does not exist fails the way
// an unset object reference does.
int currentPositionOrFail(const queue::FileQueue& list)
{
    const int p = list.currentPosition();
    if (p == 0)
        throw shell::Failure(shell::ErrorNumber::ObjectNotSet,
                             QStringLiteral("Object variable or With block variable not set"));
    return p;
}

// Moves the current entry by one place: `up` towards position 1. Without a
// current entry, or when the copy cannot be inserted, the handler ends after
// the report: going on would remove an entry at a made-up position.
void moveCurrent(CommandContext& ctx, const QString& location, bool up)
{
    shell::Guard guard(ctx.dialogs, location);
    queue::FileQueue& list = ctx.list;
    if (guard.test(100, [&] { return ctx.pointer.isBusy(); }))
        return;
    if (guard.test(102, [&] { return list.count() == 0; }))
        return;
    int p = 0;
    int n = 0;
    if (!guard.step(104, [&] {
            n = list.count();
            p = currentPositionOrFail(list);
        }))
        return;
    if (guard.test(106, [&] { return up ? p == 1 : p == n; })) {
        guard.step(106, [&] { list.focus(); });
        return;
    }
    const int target = up ? p - 1 : p + 1;
    const int copyAt = up ? p - 1 : p + 2;
    const int oldAt = up ? p + 1 : p;
    if (!guard.step(108, [&] { list.insert(copyAt, list.text(p)); }))
        return;
    guard.step(110, [&] { list.remove(oldAt); });
    guard.step(112, [&] { list.select(target); });
    guard.step(114, [&] { list.ensureVisible(target); });
    guard.step(116, [&] { list.focus(); });
}

} // namespace

void moveUp(CommandContext& ctx)
{
    moveCurrent(ctx, shell::design::locationText(shell::design::Routine::MoveUp), true);
}

void moveDown(CommandContext& ctx)
{
    moveCurrent(ctx, shell::design::locationText(shell::design::Routine::MoveDown), false);
}

} // namespace taskgrid::commands
