/*
 * Works out where fields lie in a table's rows from a field map kept in the project properties.
 * Each 28-byte map entry gives a field identifier, a category, a size, and either an offset or
 * 0xFFFF for a value kept as variable data under a key. The block is inferred by counting drops in
 * the offsets. fieldMapOf builds the task FieldMap, falling back to one of two fixed layouts when
 * no map is stored, and throws through damaged() unless unique ID and ID sit in block 0.
 * tableMapOf serves other tables, collecting only the requested fields under the given identifier
 * prefix.
 */
#include "field_map.h"
#include "keys.h"

#include <algorithm>

namespace taskgrid::schedule::mpp {

namespace {

// The FixedData offsets of the two row layouts a file without a field map
// may have: A from Project 2000 to 2007, B from Project 2010.
struct Layout
{
    std::uint32_t uniqueId, id, duration, durationFormat, start, finish, created, percentComplete;
    std::size_t rowSize;
};
// Values follow the member order above. Layout A puts duration at 60 and start at 88 and has
// 264-byte rows; layout B has 206-byte rows.
constexpr Layout kLayoutA{0, 4, 60, 64, 88, 92, 130, 122, 264};
constexpr Layout kLayoutB{0, 4, 42, 46, 64, 68, 98, 90, 206};
constexpr std::uint16_t kLayoutANameKey = 11; // MPP9's; later versions use the field's own number

FieldMap defaultFieldMap(FileFormat format)
{
    // Only Mpp14 takes layout B; every other format takes A.
    const Layout& l = format == FileFormat::Mpp14 ? kLayoutB : kLayoutA;
    FieldMap m;
    auto at = [](std::uint32_t offset, int block = 0) { return Loc{block, offset}; };
    m.uniqueId = at(l.uniqueId), m.id = at(l.id);
    m.duration = at(l.duration), m.durationFormat = at(l.durationFormat);
    m.start = at(l.start), m.finish = at(l.finish), m.created = at(l.created);
    m.percentComplete = at(l.percentComplete);
    m.rowSize = l.rowSize;
    m.nameKey = format == FileFormat::Mpp9 ? kLayoutANameKey : field::kName;
    // Outline level sits at 40 in both layouts. The manual-task fields are placed only for Mpp14,
    // in its second block.
    m.outlineLevel = at(40);
    if (format == FileFormat::Mpp14) {
        m.taskStart = at(50, 1), m.taskFinish = at(54, 1);
        m.manualDuration = at(58, 1), m.manualDurationFormat = at(62, 1);
    }
    return m;
}

constexpr std::size_t kMapEntry = 28;

FieldMap readFieldMap(Bytes map, FileFormat format)
{
    constexpr std::size_t kEntry = kMapEntry;
    FieldMap m;
    // These seeded locations stay unless an entry for the same field replaces them below.
    if (format == FileFormat::Mpp14) {
        // Older maps may lack the manual-task fields; their place never moved.
        const FieldMap d = defaultFieldMap(format);
        m.taskStart = d.taskStart, m.taskFinish = d.taskFinish;
        m.manualDuration = d.manualDuration, m.manualDurationFormat = d.manualDurationFormat;
    }
    int block = 0;
    std::uint32_t lastOffset = 0;
    for (std::size_t pos = 0; map.has(pos, kEntry); pos += kEntry) {
        const std::uint16_t offset = map.u16(pos + 4);
        const std::uint32_t identifier = map.u32(pos + 12);
        const std::uint16_t category = map.u16(pos + 20);
        const std::uint16_t size = map.u16(pos + 22);
        if (category == 0x0B || category == 0x64)
            continue; // flags kept in the meta rows
        const bool taskField = (identifier & 0xFFFF0000u) == field::kTaskPrefix;
        const std::uint32_t id = identifier & 0xFFFF;
        if (offset == 0xFFFF) {
            // Mpp9 stores the variable-data key in byte 6 of the entry, while other formats key
            // the value by the field's own number. A zero key places nothing.
            const std::uint16_t key = format == FileFormat::Mpp9 ? map.u8(pos + 6) : id;
            if (taskField && id == field::kName && key != 0)
                m.nameKey = key;
            if (taskField && id == field::kWbs && key != 0)
                m.wbsKey = key;
            if (taskField && id == field::kNotes && key != 0)
                m.notesKey = key;
            if (taskField && id == field::kSubprojectUniqueIdOffset && key != 0)
                m.subprojectKey = key;
            // Dates kept as variable data, mostly where no task has one.
            if (taskField && key != 0) {
                const Loc var{kVarBlock, key};
                if (id == field::kBaselineStart)
                    m.baselineStart = var;
                else if (id == field::kBaselineFinish)
                    m.baselineFinish = var;
                else if (id == field::kActualStart)
                    m.actualStart = var;
                else if (id == field::kActualFinish)
                    m.actualFinish = var;
            }
            continue;
        }
        // The block is not stored: offsets restart from a lower value in the next block.
        if (offset < lastOffset)
            ++block;
        // Offsets 0, 4, 60 and then 2 put the field at 2 in block 1. A later drop makes block 2,
        // whose fields are skipped.
        lastOffset = offset;
        // rowSize is the furthest end of any block 0 field under any prefix, so a 4-byte field at
        // 260 makes it at least 264.
        if (block == 0)
            m.rowSize = std::max<std::size_t>(m.rowSize, std::size_t(offset) + size);
        if (!taskField || block > 1)
            continue;
        const Loc loc{block, offset};
        // If a field appears twice, the later entry wins.
        switch (id) {
        case field::kUniqueId:
            m.uniqueId = loc;
            break;
        case field::kId:
            m.id = loc;
            break;
        case field::kDuration:
            m.duration = loc;
            break;
        case field::kDurationFormat:
            m.durationFormat = loc;
            break;
        case field::kStart:
            m.start = loc;
            break;
        case field::kFinish:
            m.finish = loc;
            break;
        case field::kCreated:
            m.created = loc;
            break;
        case field::kTaskStart:
            m.taskStart = loc;
            break;
        case field::kTaskFinish:
            m.taskFinish = loc;
            break;
        case field::kManualDuration:
            m.manualDuration = loc;
            break;
        case field::kManualDurationFormat:
            m.manualDurationFormat = loc;
            break;
        case field::kOutlineLevel:
            m.outlineLevel = loc;
            break;
        case field::kPercentComplete:
            m.percentComplete = loc;
            break;
        case field::kWork:
            m.work = loc;
            break;
        case field::kCost:
            m.cost = loc;
            break;
        case field::kActualStart:
            m.actualStart = loc;
            break;
        case field::kActualFinish:
            m.actualFinish = loc;
            break;
        case field::kBaselineStart:
            m.baselineStart = loc;
            break;
        case field::kBaselineFinish:
            m.baselineFinish = loc;
            break;
        default:
            break;
        }
    }
    return m;
}

} // namespace

std::optional<TableMap> tableMapOf(const Props& projectProps, std::uint32_t key,
                                   std::uint32_t oldKey, FileFormat format, std::uint32_t prefix,
                                   std::initializer_list<std::uint16_t> wanted)
{
    const auto isWanted = [&](std::uint16_t id) {
        return std::find(wanted.begin(), wanted.end(), id) != wanted.end();
    };
    // The current key is tried first, then the old one. If neither is present, the table cannot be
    // located.
    const Bytes* value = projectProps.find(key);
    if (!value)
        value = projectProps.find(oldKey);
    if (!value)
        return std::nullopt;
    const Bytes map = *value;
    TableMap m;
    int block = 0;
    std::uint32_t lastOffset = 0;
    for (std::size_t pos = 0; map.has(pos, kMapEntry); pos += kMapEntry) {
        const std::uint16_t offset = map.u16(pos + 4);
        const std::uint32_t identifier = map.u32(pos + 12);
        const std::uint16_t category = map.u16(pos + 20);
        const std::uint16_t size = map.u16(pos + 22);
        if (category == 0x0B || category == 0x64)
            continue;
        const bool ours = (identifier & 0xFFFF0000u) == prefix;
        const auto id = static_cast<std::uint16_t>(identifier & 0xFFFF);
        if (offset == 0xFFFF) {
            const std::uint16_t varKey = format == FileFormat::Mpp9 ? map.u8(pos + 6) : id;
            if (ours && varKey != 0 && isWanted(id))
                m.fields.push_back({id, Loc{kVarBlock, varKey}});
        } else {
            if (offset < lastOffset)
                ++block;
            lastOffset = offset;
            // Only wanted block 0 fields widen rowSize here, unlike the task map, where every
            // block 0 field does.
            if (ours && block <= 1 && isWanted(id)) {
                m.fields.push_back({id, Loc{block, offset}});
                if (block == 0)
                    m.rowSize = std::max<std::size_t>(m.rowSize, std::size_t(offset) + size);
            }
        }
        // The rest of a long map matters no more once every field wanted is placed.
        if (m.fields.size() == wanted.size())
            break;
    }
    // A map holding none of the wanted fields still returns a TableMap with no fields; only a
    // missing property gives nullopt.
    return m;
}

FieldMap fieldMapOf(const Props& projectProps, FileFormat format)
{
    const Bytes* value = projectProps.find(key::kTaskFieldMap);
    if (!value)
        value = projectProps.find(key::kTaskFieldMapOld);
    // damaged() throws FormatError, so a map that places unique ID or ID outside block 0 ends the
    // read.
    const FieldMap map = value ? readFieldMap(*value, format) : defaultFieldMap(format);
    // Rows are told apart and numbered by these before any second block is read.
    if (map.uniqueId.block != 0 || map.id.block != 0)
        damaged();
    return map;
}

} // namespace taskgrid::schedule::mpp
