#include "outline.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace taskgrid::schedule {

namespace {

void appendDecimal(std::string& out, int n)
{
    char buf[16];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

} // namespace

void completeOutline(Schedule& schedule)
{
    const bool deriveWbs = schedule.format != FileFormat::Mspdi;
    // One entry per open level: its task and how many children it has had.
    struct Open
    {
        const Task* task;
        int children;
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
        if (deriveWbs && task.wbs.empty()) {
            if (depth > 1) {
                task.wbs = open.back().task->wbs;
                task.wbs += '.';
            }
            appendDecimal(task.wbs, position);
        }
        open.push_back({&task, 0});
    }
}

} // namespace taskgrid::schedule
