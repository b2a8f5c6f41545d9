/*
 * Runs pending Qt events once, so long work keeps the window responsive.
 */
#include "eventloop.h"

#include <QCoreApplication>

namespace taskgrid::app {

void yieldToEventLoop()
{
    QCoreApplication::processEvents();
}

} // namespace taskgrid::app
