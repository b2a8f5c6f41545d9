#include "eventloop.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace taskgrid::shell {

namespace {

bool g_ending = false;

std::function<void()> g_exitAction;

// No destructors run: nothing is saved at this point (settings are written
// when they change), and unwinding through the command still on the stack is
// what must not happen.
void endNow()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace

void yieldToEventLoop()
{
    QCoreApplication::processEvents();
    exitIfProgramEnding();
}

void setProgramEnding()
{
    g_ending = true;
}

void exitIfProgramEnding()
{
    if (!g_ending)
        return;
    if (g_exitAction)
        g_exitAction();
    else
        endNow();
}

void setExitActionForTesting(std::function<void()> action)
{
    g_exitAction = std::move(action);
}

void resetProgramEndingForTesting()
{
    g_ending = false;
}

} // namespace taskgrid::shell
