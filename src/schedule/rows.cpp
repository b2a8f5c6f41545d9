#include "rows.h"

namespace taskgrid::schedule {

std::string formatDuration(const Duration&)
{
    return {};
}

std::string formatDateTime(const DateTime&)
{
    return {};
}

std::string canonicalRows(const Schedule&)
{
    return {};
}

} // namespace taskgrid::schedule
