#include "assignments.h"
#include "common.h"
#include "field_map.h"
#include "keys.h"
#include "links.h"
#include "var_data.h"

#include "schedule/rtf.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

// The task table of MPP9, MPP12 and MPP14 files: fixed rows described by a
// field map, names in the variable data, rows put in the order Project shows.
namespace taskgrid::schedule::mpp {

namespace {

constexpr std::size_t kMetaHeader = 16;
constexpr std::size_t kFixedMetaEntry = 47;
constexpr std::size_t kLeadingRows = 3; // not tasks
// The order key (field 1145, an f64) lies here in the second block of every file.
constexpr std::size_t kOrderKeyOffset = 16;

// Bits of the u32 that begins a FixedMeta entry.
constexpr std::uint32_t kRowDeleted = 0x02;
constexpr std::uint32_t kRowKeepsLaterCopy = 0x04; // such a copy never replaces a later one

constexpr std::uint8_t kOpenPassword = 0x01; // of the password flags

// Where a version keeps its streams: the project's storage, and the root
// properties that say whether the rest is obfuscated.
struct StreamNames
{
    std::string_view storage, rootProps;
};

StreamNames streamNames(FileFormat format)
{
    switch (format) {
    case FileFormat::Mpp9:
        return {"   19", "Props9"};
    case FileFormat::Mpp12:
        return {"   112", "Props12"};
    default:
        return {"   114", "Props14"};
    }
}

Stream required(const StreamSource& source, std::initializer_list<std::string_view> path)
{
    auto stream = source.read(path);
    if (!stream)
        damaged();
    return std::move(*stream);
}

// The XOR mask of the obfuscated streams: the complement of the stored code,
// once any password is set.
std::uint8_t obfuscationMask(const Props& root)
{
    const Bytes* flags = root.find(key::kPasswordFlags);
    const Bytes* code = root.find(key::kObfuscationCode);
    if (!flags || flags->u8(0) == 0 || !code || code->u8(0) == 0)
        return 0;
    return 0xFF - code->u8(0);
}

bool passwordToOpen(const Props& root, FileFormat format, std::uint8_t mask)
{
    const Bytes* flags = root.find(key::kPasswordFlags);
    if (!flags || (flags->u8(0) & kOpenPassword) == 0)
        return false;
    const Bytes* password = root.find(key::kPasswordData);
    if (format == FileFormat::Mpp9 && password && password->has(60, 2)) {
        // The flag without a stored first character protects nothing; Project opens such files.
        return (password->u8(60) ^ mask) != 0 || (password->u8(61) ^ mask) != 0;
    }
    if (format == FileFormat::Mpp14)
        return password != nullptr;
    return true;
}

// The mask the file's streams are obfuscated with, from the root properties;
// throws for a file that cannot be opened without its password.
std::uint8_t unlock(const StreamSource& source, FileFormat format)
{
    const auto stream = source.read({streamNames(format).rootProps});
    if (!stream)
        return 0;
    const Props root = parseProps(stream->bytes());
    const std::uint8_t mask = obfuscationMask(root);
    if (passwordToOpen(root, format, mask))
        throw FormatError{"password-protected"};
    return mask;
}

// Where row i of a fixed-data stream lies, from its meta entry and the next one's.
Bytes rowOf(Bytes meta, std::size_t entrySize, std::size_t rows, std::size_t i, Bytes data,
            std::size_t expected, std::size_t cap)
{
    const std::size_t start = meta.u32(kMetaHeader + i * entrySize + 4);
    if (start >= data.size())
        return {};
    const std::size_t next =
        i + 1 < rows ? meta.u32(kMetaHeader + (i + 1) * entrySize + 4) : data.size();
    std::size_t size;
    if (next == start)
        size = expected;
    else if (next < start || next > data.size())
        size = std::min(data.size() - start, cap);
    else
        size = next - start;
    return data.sub(start, size);
}

// The streams of the task table. Row i of FixedMeta describes row i of
// FixedData; in MPP12 and MPP14 row i of Fixed2Meta and Fixed2Data holds the
// second block of the same task.
class TaskTable
{
public:
    TaskTable(const StreamSource& source, std::string_view storage, FileFormat format,
              std::uint8_t mask, std::size_t rowSize)
        : m_rowSize(rowSize), m_cap(format == FileFormat::Mpp14 ? rowSize : 768)
    {
        const bool mpp9 = format == FileFormat::Mpp9;
        m_fixedMeta = required(source, {storage, "TBkndTask", "FixedMeta"});
        m_fixedData = required(source, {storage, "TBkndTask", "FixedData"});
        if (mpp9)
            m_fixedData.unmask(mask);
        m_varMeta = required(source, {storage, "TBkndTask", "VarMeta"});
        m_var2Data = required(source, {storage, "TBkndTask", "Var2Data"});
        if (!mpp9) {
            m_fixed2Meta = required(source, {storage, "TBkndTask", "Fixed2Meta"});
            m_fixed2Data = required(source, {storage, "TBkndTask", "Fixed2Data"});
        }

        const Bytes fixedMeta(m_fixedMeta.bytes()), fixed2Meta(m_fixed2Meta.bytes());
        if (!fixedMeta.has(0, kMetaHeader) || fixedMeta.u32(0) != kMetaMagic)
            damaged();
        // The header's count can be short in damaged files; the length is reliable.
        m_rows = (fixedMeta.size() - kMetaHeader) / kFixedMetaEntry;
        // The second block's entry size depends on the version that saved the
        // file; the stream's length tells it.
        m_fixed2Entry = format == FileFormat::Mpp12 ? 86 : 92;
        if (!mpp9 && m_rows > 0 && fixed2Meta.size() >= kMetaHeader &&
            (fixed2Meta.size() - kMetaHeader) % m_rows == 0 &&
            (fixed2Meta.size() - kMetaHeader) / m_rows >= 12)
            m_fixed2Entry = (fixed2Meta.size() - kMetaHeader) / m_rows;
        m_rows2 = fixed2Meta.size() >= kMetaHeader
                      ? (fixed2Meta.size() - kMetaHeader) / m_fixed2Entry
                      : 0;
    }

    std::size_t rows() const { return m_rows; }

    Bytes row(std::size_t i) const
    {
        return rowOf(m_fixedMeta.bytes(), kFixedMetaEntry, m_rows, i, m_fixedData.bytes(),
                     m_rowSize, m_cap);
    }
    // Empty where the row has no second block, and always in MPP9.
    Bytes row2(std::size_t i) const
    {
        if (i >= m_rows2)
            return {};
        return rowOf(m_fixed2Meta.bytes(), m_fixed2Entry, m_rows2, i, m_fixed2Data.bytes(), 64,
                     768);
    }

    Bytes meta(std::size_t i) const
    {
        return Bytes(m_fixedMeta.bytes()).sub(kMetaHeader + i * kFixedMetaEntry, kFixedMetaEntry);
    }
    std::uint32_t flags(std::size_t i) const
    {
        return Bytes(m_fixedMeta.bytes()).u32(kMetaHeader + i * kFixedMetaEntry);
    }
    // The byte of the second block's meta entry that holds the task mode.
    std::uint8_t flags2(std::size_t i) const
    {
        return Bytes(m_fixed2Meta.bytes()).u8(kMetaHeader + i * m_fixed2Entry + 8);
    }

    Bytes varMeta() const { return m_varMeta.bytes(); }
    Bytes var2Data() const { return m_var2Data.bytes(); }

private:
    Stream m_fixedMeta, m_fixedData, m_varMeta, m_var2Data, m_fixed2Meta, m_fixed2Data;
    std::size_t m_rowSize, m_cap;
    std::size_t m_rows = 0, m_rows2 = 0, m_fixed2Entry = 0;
};

struct Row
{
    std::uint32_t uniqueId = 0;
    std::uint32_t storedId = 0;
    bool blank = false;
    bool hasOrderKey = false;
    std::int64_t orderKey = 0; // the f64's bits, compared as a signed integer
    bool dropped = false;      // gave way to a later row with the same stored ID
    Task task;
};

// A task's first and second block, read at the field map's locations; a
// field the map does not place reads as no date, -1 or 0.
struct TaskBlocks
{
    Bytes row, row2;

    Bytes at(Loc loc) const { return loc.block == 0 ? row : loc.block == 1 ? row2 : Bytes{}; }
    std::optional<DateTime> date(Loc loc) const
    {
        return loc.block < 0 ? std::nullopt : timestamp(at(loc), loc.offset);
    }
    std::int32_t i32(Loc loc) const { return loc.block < 0 ? -1 : at(loc).i32(loc.offset); }
    std::uint16_t u16(Loc loc) const { return loc.block < 0 ? 0 : at(loc).u16(loc.offset); }
    std::optional<double> f64(Loc loc) const
    {
        if (loc.block < 0 || !at(loc).has(loc.offset, 8))
            return std::nullopt;
        return at(loc).f64(loc.offset);
    }
};

// What the version and the application that saved the file decide about the rows.
struct Version
{
    Version(FileFormat f, const CompObj& compObj)
        : format(f), mpp9(f == FileFormat::Mpp9), blankSize(mpp9 ? 8 : 16),
          manualMask(compObj.applicationVersion >= 15 ? 0x80 : 0x08),
          activeMask(compObj.applicationVersion >= 15 ? 0x40 : 0x04),
          laterFlags(f == FileFormat::Mpp14 && compObj.applicationVersion >= 15)
    {}

    FileFormat format;
    bool mpp9;               // one block, no order key
    std::size_t blankSize;   // the row of an empty line
    std::uint8_t manualMask; // the task-mode bit in the second block's meta entry
    std::uint8_t activeMask; // the Active bit, beside it
    // The yes/no fields are bits of the meta rows; Project 2013 and later
    // moved them in MPP14.
    bool laterFlags;
};

// The unique IDs in ascending order, each with the row that stands for it; no
// row for a deleted unique ID.
using Chosen = std::map<std::uint32_t, std::optional<std::size_t>>;

// The tasks of the table's rows, read in two passes: which row stands for
// each unique ID, then what each chosen row holds.
class TaskRows
{
public:
    TaskRows(const TaskTable& table, const FieldMap& map, const Version& version,
             const ProjectProperties& properties)
        : m_table(table), m_map(map), m_version(version), m_properties(properties),
          m_names(table.varMeta(), table.var2Data(), version.format, map.nameKey, true)
    {
        if (map.wbsKey != 0)
            m_wbsCodes.emplace(table.varMeta(), table.var2Data(), version.format, map.wbsKey);
        if (version.format == FileFormat::Mpp14)
            m_subprojects.emplace(table.varMeta(), table.var2Data(), version.format,
                                  map.subprojectKey);
        for (const Loc* loc :
             {&map.baselineStart, &map.baselineFinish, &map.actualStart, &map.actualFinish})
            if (loc->block == kVarBlock)
                m_varDates.emplace_back(table.varMeta(), table.var2Data(), version.format,
                                        loc->offset);
    }

    // Files saved after tasks were deleted, moved or switched between manual
    // and automatic scheduling keep old copies of rows; walking from the last
    // row back, an earlier live copy replaces a later one unless it carries
    // kRowKeepsLaterCopy, and a copy without any variable data never replaces
    // or revives anything.
    Chosen choose() const
    {
        Chosen chosen;
        for (std::size_t i = m_table.rows(); i-- > kLeadingRows;) {
            const Bytes row = m_table.row(i);
            if (row.empty())
                continue;
            if (!m_version.mpp9 && m_table.row2(i).empty())
                continue;
            const std::uint32_t flags = m_table.flags(i);
            if (flags & kRowDeleted) {
                // A deleted row may still hold the whole task: it only marks its unique ID.
                const std::uint32_t uid = row.u16(0);
                if (m_version.format != FileFormat::Mpp14 || !chosen.contains(uid))
                    chosen[uid] = std::nullopt;
                continue;
            }
            if (row.size() == m_version.blankSize) {
                chosen.try_emplace(row.u32(0), i);
                continue;
            }
            if (row.size() * 4 <= m_map.rowSize * 3)
                continue;
            const std::uint32_t uid = row.u32(m_map.uniqueId.offset);
            const auto held = chosen.find(uid);
            if (held == chosen.end())
                chosen.emplace(uid, i);
            else if (m_names.hasData(uid) && (flags & kRowKeepsLaterCopy) == 0)
                held->second = i;
        }
        return chosen;
    }

    std::vector<Row> build(const Chosen& chosen) const
    {
        const bool mpp9 = m_version.mpp9;
        std::vector<Row> found;
        found.reserve(chosen.size());
        std::map<std::uint32_t, std::size_t> byStoredId; // the last row built with each stored ID
        for (const auto& entry : chosen) {
            if (!entry.second)
                continue; // deleted
            const std::size_t i = *entry.second;
            const Bytes row = m_table.row(i);
            if (row.size() == m_version.blankSize) {
                Row r = emptyLine(row);
                byStoredId[r.storedId] = found.size();
                found.push_back(std::move(r));
                continue;
            }
            const std::uint32_t uniqueId = row.u32(m_map.uniqueId.offset);
            if (row.size() < m_map.rowSize &&
                (mpp9 || (m_version.format == FileFormat::Mpp12 && uniqueId != 0)))
                continue;
            if (mpp9 && uniqueId != 0 && !m_names.hasData(uniqueId))
                continue;
            const Bytes row2 = m_table.row2(i);
            if (!mpp9 && row2.empty())
                continue;
            Row r = task(i, row, row2);
            // Another row with the same stored ID: without variable data this one is
            // a phantom of it; a task without a name gives way to this one. Blank
            // rows keep their place.
            if (const auto same = byStoredId.find(r.storedId); same != byStoredId.end()) {
                if (!m_names.hasData(uniqueId))
                    continue;
                Row& before = found[same->second];
                if (!before.blank && before.task.name.empty())
                    before.dropped = true;
            }
            byStoredId[r.storedId] = found.size();
            found.push_back(std::move(r));
        }
        return found;
    }

private:
    static Row emptyLine(Bytes row)
    {
        Row r;
        r.blank = true;
        r.uniqueId = row.u32(0);
        r.storedId = row.u32(4);
        r.task.blank = true;
        return r;
    }

    // The task of a full-size row, which may turn out an empty line as well.
    Row task(std::size_t i, Bytes row, Bytes row2) const
    {
        const FileFormat format = m_version.format;
        const TaskBlocks blocks{row, row2};
        Row r;
        const std::uint32_t uniqueId = row.u32(m_map.uniqueId.offset);
        r.uniqueId = uniqueId;
        r.storedId = row.u32(m_map.id.offset);
        if (row2.has(kOrderKeyOffset, 8)) {
            r.hasOrderKey = true;
            r.orderKey = static_cast<std::int64_t>(row2.u64(kOrderKeyOffset));
        }
        Task& t = r.task;
        t.name = m_names.name(uniqueId);
        const std::uint8_t meta2Flags = m_version.mpp9 ? 0 : m_table.flags2(i);
        const bool manual = format == FileFormat::Mpp14 && (meta2Flags & m_version.manualMask) != 0;
        readDates(blocks, manual, t);
        t.manuallyScheduled = manual;
        t.active = format != FileFormat::Mpp14 || (meta2Flags & m_version.activeMask) != 0;
        t.uniqueId = uniqueId;
        if (m_map.outlineLevel.block >= 0)
            t.outlineLevel = blocks.u16(m_map.outlineLevel);
        if (m_map.percentComplete.block >= 0)
            t.percentComplete = std::min<int>(blocks.u16(m_map.percentComplete), 100);
        const Bytes meta = m_table.meta(i);
        t.milestone = m_version.laterFlags ? (meta.u8(10) & 0x02) != 0 : (meta.u8(8) & 0x20) != 0;
        // A task with subtasks is a summary by the outline. An inserted
        // subproject is one as well, without rows beneath it: MPP9 and MPP12
        // mark it with the stored summary flag, which MPP14 files may carry on
        // every task; there the subproject's own variable data tells it.
        if (m_subprojects)
            t.summary = !m_subprojects->value(uniqueId).empty();
        else
            t.summary = (meta.u8(9) & 0x04) != 0;
        if (m_wbsCodes)
            t.wbs = m_wbsCodes->name(uniqueId);
        readExtras(blocks, uniqueId, t);
        // A full-size row without name and dates is an empty line as well.
        if (uniqueId != 0 && t.name.empty() &&
            (!t.start || !t.finish ||
             (format != FileFormat::Mpp12 && !blocks.date(m_map.created)))) {
            r.blank = true;
            r.task = Task{};
            r.task.blank = true;
        }
        return r;
    }

    // Start, finish and duration as Project shows them: the scheduled ones,
    // or a manually scheduled task's own where it has them.
    void readDates(const TaskBlocks& blocks, bool manual, Task& t) const
    {
        const std::uint16_t scheduledFormat = blocks.u16(m_map.durationFormat);
        t.start = blocks.date(m_map.start);
        t.finish = blocks.date(m_map.finish);
        std::int32_t tenths = blocks.i32(m_map.duration);
        std::uint16_t durationFormat = scheduledFormat;
        if (manual) {
            if (auto s = blocks.date(m_map.taskStart))
                t.start = s;
            if (auto f = blocks.date(m_map.taskFinish))
                t.finish = f;
            if (const std::int32_t m = blocks.i32(m_map.manualDuration); m != -1) {
                tenths = m;
                // The estimated mark stays with the scheduled duration's format.
                durationFormat =
                    (blocks.u16(m_map.manualDurationFormat) & 0x1F) | (scheduledFormat & 0x20);
            }
        }
        t.duration = duration(tenths, durationFormat, m_properties, true);
    }

    // A date of the fixed rows or of the variable data.
    std::optional<DateTime> dateAt(const TaskBlocks& blocks, Loc loc, std::uint32_t uid) const
    {
        if (loc.block != kVarBlock)
            return blocks.date(loc);
        for (const NameIndex& index : m_varDates)
            if (index.key() == loc.offset)
                return timestamp(index.value(uid), 0);
        return std::nullopt;
    }

    // Baseline and actual dates, work and cost.
    void readExtras(const TaskBlocks& blocks, std::uint32_t uid, Task& t) const
    {
        t.baselineStart = dateAt(blocks, m_map.baselineStart, uid);
        t.baselineFinish = dateAt(blocks, m_map.baselineFinish, uid);
        t.actualStart = dateAt(blocks, m_map.actualStart, uid);
        t.actualFinish = dateAt(blocks, m_map.actualFinish, uid);
        if (auto w = blocks.f64(m_map.work))
            t.work = workAmount(*w, m_properties);
        if (auto c = blocks.f64(m_map.cost))
            t.cost = *c / 100;
    }

    const TaskTable& m_table;
    const FieldMap& m_map;
    const Version m_version;
    const ProjectProperties& m_properties;
    NameIndex m_names;
    std::optional<NameIndex> m_wbsCodes;
    std::optional<NameIndex> m_subprojects; // MPP14
    std::vector<NameIndex> m_varDates;      // one per date the map puts in the variable data
};

struct Order
{
    std::vector<std::size_t> rows; // indexes of the rows built, as Project shows them
    std::size_t firstId = 1;       // 0 where there is a project summary task
};

// Tasks in their own order; blank rows (and tasks without an order key) go in at
// the position their stored ID names.
Order displayOrder(const std::vector<Row>& found, bool mpp9)
{
    std::vector<std::size_t> taskRows;
    for (std::size_t k = 0; k < found.size(); ++k)
        if (!found[k].blank && !found[k].dropped)
            taskRows.push_back(k);

    std::vector<std::size_t> ordered, slotted;
    for (std::size_t k : taskRows)
        (mpp9 || found[k].hasOrderKey ? ordered : slotted).push_back(k);
    for (std::size_t k = 0; k < found.size(); ++k)
        if (found[k].blank)
            slotted.push_back(k);
    std::stable_sort(ordered.begin(), ordered.end(), [&](std::size_t a, std::size_t b) {
        if (mpp9)
            return found[a].storedId < found[b].storedId;
        return found[a].orderKey < found[b].orderKey;
    });
    std::stable_sort(slotted.begin(), slotted.end(), [&](std::size_t a, std::size_t b) {
        if (found[a].storedId != found[b].storedId)
            return found[a].storedId < found[b].storedId;
        return found[a].uniqueId < found[b].uniqueId;
    });
    const bool hasSummary = std::any_of(taskRows.begin(), taskRows.end(),
                                        [&](std::size_t k) { return found[k].uniqueId == 0; });
    Order order;
    order.firstId = hasSummary ? 0 : 1;
    order.rows.reserve(ordered.size() + slotted.size());
    std::size_t a = 0, b = 0;
    while (a < ordered.size() || b < slotted.size()) {
        const bool slotDue =
            b < slotted.size() && (a == ordered.size() ||
                                   found[slotted[b]].storedId <= order.rows.size() + order.firstId);
        order.rows.push_back(slotDue ? slotted[b++] : ordered[a++]);
    }
    return order;
}

// Notes are RTF in 8-bit text, up to a NUL.
void readNotes(const NameIndex& notes, std::vector<Task>& tasks)
{
    for (Task& t : tasks) {
        if (t.blank)
            continue;
        const Bytes value = notes.value(static_cast<std::uint32_t>(t.uniqueId));
        if (value.empty())
            continue;
        t.notes = rtfToText(ansiText(value));
    }
}

} // namespace

Schedule readMpp9Plus(const StreamSource& source, FileFormat format, const CompObj& compObj,
                      const ReadOptions& options)
{
    const std::string_view storage = streamNames(format).storage;
    const std::uint8_t mask = unlock(source, format);

    Stream propsStream = required(source, {storage, "Props"});
    propsStream.unmask(mask);
    const Props props = parseProps(propsStream.bytes());
    Schedule schedule;
    schedule.properties = projectProperties(props);
    const FieldMap map = fieldMapOf(props, format);

    const TaskTable table(source, storage, format, mask, map.rowSize);
    const TaskRows rows(table, map, Version(format, compObj), schedule.properties);
    std::vector<Row> found = rows.build(rows.choose());
    const Order order = displayOrder(found, format == FileFormat::Mpp9);

    schedule.tasks.reserve(order.rows.size());
    for (std::size_t n = 0; n < order.rows.size(); ++n) {
        Row& r = found[order.rows[n]];
        if (!r.blank && r.uniqueId == 0)
            continue; // the project summary task
        r.task.id = static_cast<int>(n + order.firstId);
        schedule.tasks.push_back(std::move(r.task));
    }
    if (options.linksAssignmentsNotes) {
        const TaskIndex index(schedule.tasks);
        readLinks(source, storage, format == FileFormat::Mpp9 ? mask : 0,
                  format == FileFormat::Mpp14 && compObj.applicationVersion >= 15,
                  schedule.properties, index);
        try {
            readAssignments(source, {storage, format, compObj.applicationVersion, mask}, props,
                            index);
        } catch (const FormatError&) {
            // A damaged resource or assignment table costs its column, not the file.
            for (Task& t : schedule.tasks)
                t.assignments.clear();
        }
        if (map.notesKey != 0)
            readNotes(NameIndex(table.varMeta(), table.var2Data(), format, map.notesKey),
                      schedule.tasks);
    }
    return schedule;
}

} // namespace taskgrid::schedule::mpp
