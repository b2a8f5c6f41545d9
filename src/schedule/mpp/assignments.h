#pragma once

#include "common.h"
#include "links.h"

#include <cstdint>
#include <string_view>

// The resources (TBkndRsc) and the assignments (TBkndAssn): each assignment
// names a task and a resource by unique ID; it goes to the task's
// assignments in the table's order.
namespace taskgrid::schedule::mpp {

struct TableContext
{
    std::string_view storage;
    FileFormat format;
    int applicationVersion;
    std::uint8_t mask; // of the obfuscated FixedData streams (MPP9)
};

void readAssignments(const StreamSource& source, const TableContext& context,
                     const Props& projectProps, const TaskIndex& tasks);

} // namespace taskgrid::schedule::mpp
