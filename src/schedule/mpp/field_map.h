#pragma once

#include "common.h"
#include "keys.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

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
    // MPP12 and MPP14 key their variable data by the field's own number.
    std::uint16_t subprojectKey = field::kSubprojectUniqueIdOffset;
    std::size_t rowSize = 0; // expected size of a FixedData task row
};

// Where the fields of another table (resources, assignments) lie: any field
// the map names, a field in the variable data as {kVarBlock, key}.
struct TableMap
{
    struct Entry
    {
        std::uint16_t id;
        Loc loc;
    };
    std::vector<Entry> fields;
    std::size_t rowSize = 0; // as far as the fields wanted from the first block reach

    Loc find(std::uint16_t id) const
    {
        for (const Entry& e : fields)
            if (e.id == id)
                return e.loc;
        return {};
    }
};

// The map under `key` (or `oldKey`) of the `wanted` fields carrying `prefix`
// above their number; nothing where the properties hold no such map.
std::optional<TableMap> tableMapOf(const Props& projectProps, std::uint32_t key,
                                   std::uint32_t oldKey, FileFormat format, std::uint32_t prefix,
                                   std::initializer_list<std::uint16_t> wanted);

// The map the project properties hold, or the version's usual layout. Throws
// for a map that puts the row's identity outside FixedData.
FieldMap fieldMapOf(const Props& projectProps, FileFormat format);

} // namespace taskgrid::schedule::mpp
