#include "outline.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace taskgrid::schedule {

namespace {

std::string decimal(int n)
{
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
    return std::string(buf, end);
}

} // namespace

void completeOutline(Schedule& schedule)
{
    const bool deriveWbs = schedule.format != FileFormat::Mspdi;
    // One entry per open level: its WBS code and how many children it has had.
    struct Open
    {
        std::string wbs;
        int children = 0;
    };
    std::vector<Open> open;
    int topLevelCount = 0;
    Task* previous = nullptr;
    for (Task& task : schedule.tasks) {
        if (task.blank)
            continue;
        if (task.outlineLevel < 1)
            task.outlineLevel = 1;
        if (previous && task.outlineLevel > previous->outlineLevel)
            previous->summary = true;
        previous = &task;

        // A level that skips ahead of its parent (a damaged file) nests one deeper only.
        const std::size_t depth =
            std::min<std::size_t>(static_cast<std::size_t>(task.outlineLevel), open.size() + 1);
        open.resize(depth - 1);
        const int position = depth == 1 ? ++topLevelCount : ++open.back().children;
        if (deriveWbs && task.wbs.empty())
            task.wbs = depth == 1 ? decimal(position) : open.back().wbs + '.' + decimal(position);
        open.push_back({task.wbs, 0});
    }
}

} // namespace taskgrid::schedule
