/*
 * Reads a schedule's resource table and assignment table from their stream sets and appends one
 * Assignment per task and resource pair to that task. readAssignments first scans the assignment
 * FixedMeta for a live entry. It then locates its fields through tableMapOf, opens FixedData and
 * VarMeta, and unmasks FixedData for Mpp9. Only then does it call readResources to build a map
 * from resource unique ID to name, kind and material label. Each live assignment row is joined to
 * its task through the TaskIndex and to that resource map; a row that fails any lookup is skipped
 * rather than treated as an error.
 */
#include "assignments.h"
#include "field_map.h"
#include "var_data.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace taskgrid::schedule::mpp {

namespace {

// Each meta stream read here begins with a 16-byte header, so entry i sits at 16 + i times the
// table's entry size.
constexpr std::size_t kMetaHeader = 16;

// The field maps of the two tables in the project properties.
constexpr std::uint32_t kResourceMap = 0x00020015;
constexpr std::uint32_t kResourceMapOld = 0x03000015;
constexpr std::uint32_t kAssignmentMap = 0x00020017;
constexpr std::uint32_t kAssignmentMapOld = 0x03000017;
constexpr std::uint32_t kResourcePrefix = 0x0C400000;
constexpr std::uint32_t kAssignmentPrefix = 0x0F400000;

// Resource fields.
constexpr std::uint16_t kResourceName = 1;
constexpr std::uint16_t kResourceUniqueId = 27;
constexpr std::uint16_t kMaterialLabel = 299;

// Assignment fields.
constexpr std::uint16_t kAssignmentUniqueId = 0;
constexpr std::uint16_t kAssignmentTask = 1;
constexpr std::uint16_t kAssignmentResource = 2;
constexpr std::uint16_t kAssignmentUnits = 7; // f64: 100% or 1 unit is 10000
constexpr std::uint16_t kAssignmentCost = 26; // f64, hundredths

// The resource of an assignment without one.
constexpr std::uint32_t kNoResource = static_cast<std::uint32_t>(-65535);

// Bytes per FixedMeta entry are 37 for resources and 34 for assignments. Byte 0 of an assignment
// entry is zero when the entry is live. The u32 at +4 of either entry is the row's offset into
// FixedData.
constexpr std::size_t kResourceMetaEntry = 37;
constexpr std::size_t kAssignmentMetaEntry = 34;

struct Resource
{
    std::string name;
    ResourceType type = ResourceType::Work;
    std::string materialLabel;
};

std::optional<Stream> readStream(const StreamSource& source, std::string_view storage,
                                 std::string_view table, std::string_view name)
{
    return source.read({storage, table, name});
}

// Gives 0 when the field is placed outside the fixed block, lies past the row, or holds NaN or
// infinity, so a bad value becomes zero units or cost instead of spreading.
double f64At(Bytes row, Loc loc)
{
    if (loc.block != 0 || !row.has(loc.offset, 8))
        return 0;
    const double v = row.f64(loc.offset);
    return std::isfinite(v) ? v : 0;
}

// Row i of a fixed-data stream where its meta entry says; `size` bytes, or
// what is left of the stream.
Bytes rowAt(Bytes meta, std::size_t entry, std::size_t i, Bytes data, std::size_t size)
{
    // With entry 37, row 2's offset is the u32 at 16 + 74 + 4 = 94 of the meta. Bytes::sub yields
    // a shortened or empty view when that offset is near or past the end of data.
    return data.sub(meta.u32(kMetaHeader + i * entry + 4), size);
}

std::map<std::uint32_t, Resource> readResources(const StreamSource& source, const TableContext& c,
                                                const Props& projectProps)
{
    std::map<std::uint32_t, Resource> resources;
    const auto map =
        tableMapOf(projectProps, kResourceMap, kResourceMapOld, c.format, kResourcePrefix,
                   {kResourceName, kResourceUniqueId, kMaterialLabel});
    if (!map)
        return resources;
    auto fixedMeta = readStream(source, c.storage, "TBkndRsc", "FixedMeta");
    auto fixedData = readStream(source, c.storage, "TBkndRsc", "FixedData");
    auto varMeta = readStream(source, c.storage, "TBkndRsc", "VarMeta");
    auto var2Data = readStream(source, c.storage, "TBkndRsc", "Var2Data");
    if (!fixedMeta || !fixedData || !varMeta || !var2Data)
        return resources;
    if (c.format == FileFormat::Mpp9)
        fixedData->unmask(c.mask);
    // Only a resource that is not a work resource needs the second meta block.
    std::optional<Stream> fixed2Meta;

    const Loc uidLoc = map->find(kResourceUniqueId), nameLoc = map->find(kResourceName),
              labelLoc = map->find(kMaterialLabel);
    // The unique ID must be in the fixed block and the name in variable data, because both are
    // read that way below. Any other placement yields no resources, which also ends
    // readAssignments.
    if (uidLoc.block != 0 || nameLoc.block != kVarBlock)
        return resources;
    const NameIndex names(varMeta->bytes(), var2Data->bytes(), c.format,
                          static_cast<std::uint16_t>(nameLoc.offset), true);
    std::optional<NameIndex> labels;
    if (labelLoc.block == kVarBlock)
        labels.emplace(varMeta->bytes(), var2Data->bytes(), c.format,
                       static_cast<std::uint16_t>(labelLoc.offset));

    const Bytes meta(fixedMeta->bytes()), data(fixedData->bytes());
    Bytes meta2;
    // A meta of 16 + 3 * 37 = 127 bytes gives 3 rows; a trailing partial entry is dropped by the
    // division.
    const std::size_t rows =
        meta.size() >= kMetaHeader ? (meta.size() - kMetaHeader) / kResourceMetaEntry : 0;
    std::size_t entry2 = 0;
    const bool later = c.format == FileFormat::Mpp14 && c.applicationVersion >= 15;
    for (std::size_t i = 0; i < rows; ++i) {
        const Bytes row = rowAt(meta, kResourceMetaEntry, i, data, map->rowSize);
        if (row.size() < map->rowSize)
            continue;
        const std::uint32_t uid = row.u32(uidLoc.offset);
        if (resources.contains(uid) || !names.hasData(uid))
            continue; // the first row of a unique ID stands for it
        Resource r;
        r.name = names.name(uid);
        const Bytes m = meta.sub(kMetaHeader + i * kResourceMetaEntry, kResourceMetaEntry);
        // The flag marking a work resource lives in different places. Mpp14 files from application
        // version 15 keep it as bit 0x10 of entry byte 12; other files keep it as bit 0x02 of byte
        // 9.
        const bool work = later ? (m.u8(12) & 0x10) != 0 : (m.u8(9) & 0x02) != 0;
        // Fixed2Meta is opened at most once, at the first non-work resource, and never for Mpp9.
        // Its entry size comes from the row count: 16 + 3 * 20 = 76 bytes over 3 rows gives 20. If
        // the stream is missing, entry2 stays 0.
        if (!work && !fixed2Meta && c.format != FileFormat::Mpp9) {
            fixed2Meta = readStream(source, c.storage, "TBkndRsc", "Fixed2Meta");
            if (fixed2Meta)
                meta2 = fixed2Meta->bytes();
            // One entry per row; its size differs by version.
            if (rows > 0 && meta2.size() >= kMetaHeader)
                entry2 = (meta2.size() - kMetaHeader) / rows;
        }
        if (!work) {
            // The entry2 > 8 test keeps byte 8 inside the entry. Without Fixed2Meta, or in Mpp9,
            // every non-work resource becomes Material.
            const bool cost = c.format != FileFormat::Mpp9 && entry2 > 8 &&
                              (meta2.u8(kMetaHeader + i * entry2 + 8) & 0x10) != 0;
            r.type = cost ? ResourceType::Cost : ResourceType::Material;
            if (!cost && labels)
                r.materialLabel = labels->name(uid);
        }
        resources.emplace(uid, std::move(r));
    }
    return resources;
}

} // namespace

void readAssignments(const StreamSource& source, const TableContext& c, const Props& projectProps,
                     const TaskIndex& tasks)
{
    auto fixedMeta = readStream(source, c.storage, "TBkndAssn", "FixedMeta");
    if (!fixedMeta)
        return;
    // A schedule without assignments needs no other table read.
    const Bytes liveCheck(fixedMeta->bytes());
    bool any = false;
    // The scan stops at the first entry whose byte 0 is zero. If no entry is live, no further
    // stream is opened.
    for (std::size_t pos = kMetaHeader; !any && liveCheck.has(pos, kAssignmentMetaEntry);
         pos += kAssignmentMetaEntry)
        any = liveCheck.u8(pos) == 0;
    if (!any)
        return;
    const auto map =
        tableMapOf(projectProps, kAssignmentMap, kAssignmentMapOld, c.format, kAssignmentPrefix,
                   {kAssignmentUniqueId, kAssignmentTask, kAssignmentResource, kAssignmentUnits,
                    kAssignmentCost});
    if (!map)
        return;
    const Loc uidLoc = map->find(kAssignmentUniqueId), taskLoc = map->find(kAssignmentTask),
              resourceLoc = map->find(kAssignmentResource), unitsLoc = map->find(kAssignmentUnits),
              costLoc = map->find(kAssignmentCost);
    if (uidLoc.block != 0 || taskLoc.block != 0 || resourceLoc.block != 0)
        return;
    auto fixedData = readStream(source, c.storage, "TBkndAssn", "FixedData");
    auto varMeta = readStream(source, c.storage, "TBkndAssn", "VarMeta");
    if (!fixedData || !varMeta)
        return;
    if (c.format == FileFormat::Mpp9)
        fixedData->unmask(c.mask);
    const std::map<std::uint32_t, Resource> resources = readResources(source, c, projectProps);
    if (resources.empty())
        return;
    // Only whether an assignment has variable data at all is asked of this
    // index, so the values (timephased data, mostly) are never read.
    const NameIndex withData(varMeta->bytes(), Bytes{}, c.format, 0xFFFF, true);

    const Bytes meta(fixedMeta->bytes()), data(fixedData->bytes());
    std::set<std::pair<std::uint32_t, std::uint32_t>> seen; // task, resource
    for (std::size_t pos = kMetaHeader; meta.has(pos, kAssignmentMetaEntry);
         pos += kAssignmentMetaEntry) {
        if (meta.u8(pos) != 0)
            continue; // deleted
        // A row of at least 12 bytes is kept even when it is shorter than rowSize; fields past its
        // end read as zero through Bytes.
        const Bytes row = data.sub(meta.u32(pos + 4), map->rowSize);
        if (row.size() < 12)
            continue;
        if (!withData.hasData(row.u32(uidLoc.offset)))
            continue;
        const std::uint32_t taskUid = row.u32(taskLoc.offset);
        const std::uint32_t resourceUid = row.u32(resourceLoc.offset);
        Task* task = tasks.find(taskUid);
        const auto resource = resources.find(resourceUid);
        if (!task || resourceUid == kNoResource || resource == resources.end())
            continue;
        // Of several rows for one task and resource, only the first in table order is added.
        if (!seen.emplace(taskUid, resourceUid).second)
            continue;
        Assignment a;
        a.resourceName = resource->second.name;
        a.type = resource->second.type;
        a.materialLabel = resource->second.materialLabel;
        // Units of 5000 give 0.5, and a cost of 12345 gives 123.45.
        a.units = f64At(row, unitsLoc) / 10000;
        a.cost = f64At(row, costLoc) / 100;
        task->assignments.push_back(std::move(a));
    }
}

} // namespace taskgrid::schedule::mpp
