/*
 * Sets TZ to the local zone file when it is unset, except on Windows.
 */
#include "timezone.h"

#include <cstdlib>

namespace taskgrid::schedule {

void pinLocalTimeZone()
{
#ifndef _WIN32
    if (std::getenv("TZ") == nullptr)
        setenv("TZ", ":/etc/localtime", 0);
#endif
}

} // namespace taskgrid::schedule
