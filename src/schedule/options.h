#pragma once

namespace taskgrid::schedule {

// What a read is asked for beyond the task table. The task table's own fields
// (names, dates, durations, outline, baseline and actual dates, work, cost)
// always come; the links, the assignments and the notes each cost tables of
// their own, so the binary readers read them only when asked.
struct ReadOptions
{
    bool linksAssignmentsNotes = false;

    static ReadOptions everything() { return {true}; }
};

} // namespace taskgrid::schedule
