#pragma once

#include "common.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The task links (TBkndCons): each a predecessor and a successor by unique
// ID, a link type and a lag; they go to the successor's predecessors in the
// table's order.
namespace taskgrid::schedule::mpp {

// Finds a task by unique ID among the tasks read, blank rows left out.
class TaskIndex
{
public:
    explicit TaskIndex(std::vector<Task>& tasks);
    Task* find(std::uint32_t uniqueId) const;

private:
    std::vector<std::pair<std::uint32_t, Task*>> m_byUid;
};

// MPP9, MPP12, MPP14: a FixedMeta of 10-byte entries over 20-byte records.
// `laterLayout`: MPP14 saved by Project 2013 or later, which moved the lag.
void readLinks(const StreamSource& source, std::string_view storage, std::uint8_t mask,
               bool laterLayout, const ProjectProperties& properties, const TaskIndex& tasks);

// MPP8: 36-byte records in FixFix.
void readLinks8(const StreamSource& source, const ProjectProperties& properties,
                const TaskIndex& tasks);

} // namespace taskgrid::schedule::mpp
