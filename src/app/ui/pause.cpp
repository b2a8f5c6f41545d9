#include "pause.h"

#include "shell/eventloop.h"

#include <QThread>
#include <QTime>

namespace taskgrid::app {

double secondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

double elapsedSeconds(double start, double now)
{
    return now < start ? now + 86400.0 - start : now - start;
}

void Pause(double seconds, const std::function<double()>& clock)
{
    const double start = clock();
    while (elapsedSeconds(start, clock()) < seconds) {
        shell::yieldToEventLoop();
        // Spares the processor; events still run within a few milliseconds.
        QThread::msleep(5);
    }
}

} // namespace taskgrid::app
