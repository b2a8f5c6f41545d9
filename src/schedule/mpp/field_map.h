#pragma once

#include "common.h"

#include <cstddef>
#include <cstdint>

// Where the task fields of MPP9, MPP12 and MPP14 lie in the fixed rows, and
// which keys find the variable ones.
namespace taskgrid::schedule::mpp {

// The pseudo block of a field kept in the variable data; the offset is its key.
constexpr int kVarBlock = 2;

struct Loc
{
    int block = -1; // 0 = FixedData, 1 = Fixed2Data, kVarBlock
    std::uint32_t offset = 0;
};

struct FieldMap
{
    Loc uniqueId, id, duration, durationFormat, start, finish, created;
    Loc taskStart, taskFinish, manualDuration, manualDurationFormat;
    Loc outlineLevel, percentComplete;
    Loc work, cost, actualStart, actualFinish, baselineStart, baselineFinish;
    std::uint16_t nameKey = 14;
    std::uint16_t wbsKey = 0; // 0: no stored WBS codes
    std::uint16_t notesKey = 0;
    std::size_t rowSize = 0; // expected size of a FixedData task row
};

// The map the project properties hold, or the version's usual layout. Throws
// for a map that puts the row's identity outside FixedData.
FieldMap fieldMapOf(const Props& projectProps, FileFormat format);

} // namespace taskgrid::schedule::mpp
