#include "common.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>

// The task table of MPP9, MPP12 and MPP14 files: fixed rows described by a
// field map, names in the variable data, rows put in the order Project shows.
namespace taskgrid::schedule::mpp {

namespace {

constexpr std::uint32_t kMetaMagic = 0xFADFADBA;
constexpr std::size_t kMetaHeader = 16;
constexpr std::size_t kFixedMetaEntry = 47;
constexpr std::size_t kLeadingRows = 3; // not tasks

struct Loc
{
    int block = -1; // 0 = FixedData, 1 = Fixed2Data
    std::uint32_t offset = 0;
};

struct FieldMap
{
    Loc uniqueId, id, duration, durationFormat, start, finish, created;
    Loc taskStart, taskFinish, manualDuration, manualDurationFormat;
    Loc outlineLevel, percentComplete;
    std::uint16_t nameKey = 14;
    std::uint16_t wbsKey = 0; // 0: no stored WBS codes
    std::size_t rowSize = 0;  // expected size of a FixedData task row
};

FieldMap defaultFieldMap(FileFormat format)
{
    FieldMap m;
    auto at = [](std::uint32_t offset, int block = 0) { return Loc{block, offset}; };
    if (format == FileFormat::Mpp14) {
        m.uniqueId = at(0), m.id = at(4), m.duration = at(42), m.durationFormat = at(46);
        m.start = at(64), m.finish = at(68), m.created = at(98);
        m.percentComplete = at(90);
        m.rowSize = 206;
    } else {
        m.uniqueId = at(0), m.id = at(4), m.duration = at(60), m.durationFormat = at(64);
        m.start = at(88), m.finish = at(92), m.created = at(130);
        m.percentComplete = at(122);
        m.rowSize = 264;
    }
    m.nameKey = format == FileFormat::Mpp9 ? 11 : 14;
    m.outlineLevel = at(40);
    if (format == FileFormat::Mpp14) {
        m.taskStart = at(50, 1), m.taskFinish = at(54, 1);
        m.manualDuration = at(58, 1), m.manualDurationFormat = at(62, 1);
    }
    return m;
}

FieldMap readFieldMap(Bytes map, FileFormat format)
{
    constexpr std::size_t kEntry = 28;
    FieldMap m;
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
        const std::uint32_t field = map.u32(pos + 12);
        const std::uint16_t category = map.u16(pos + 20);
        const std::uint16_t size = map.u16(pos + 22);
        if (category == 0x0B || category == 0x64)
            continue; // flags kept in the meta rows
        const bool taskField = (field & 0xFFFF0000u) == 0x0B400000u;
        const std::uint32_t id = field & 0xFFFF;
        if (offset == 0xFFFF) {
            const std::uint16_t key = format == FileFormat::Mpp9 ? map.u8(pos + 6) : id;
            if (taskField && id == 14 && key != 0)
                m.nameKey = key;
            if (taskField && id == 16 && key != 0)
                m.wbsKey = key;
            continue;
        }
        // The block is not stored: offsets restart from a lower value in the next block.
        if (offset < lastOffset)
            ++block;
        lastOffset = offset;
        if (block == 0)
            m.rowSize = std::max<std::size_t>(m.rowSize, std::size_t(offset) + size);
        if (!taskField || block > 1)
            continue;
        const Loc loc{block, offset};
        switch (id) {
        case 86:
            m.uniqueId = loc;
            break;
        case 23:
            m.id = loc;
            break;
        case 29:
            m.duration = loc;
            break;
        case 181:
            m.durationFormat = loc;
            break;
        case 35:
            m.start = loc;
            break;
        case 36:
            m.finish = loc;
            break;
        case 93:
            m.created = loc;
            break;
        case 1283:
            m.taskStart = loc;
            break;
        case 1284:
            m.taskFinish = loc;
            break;
        case 1288:
            m.manualDuration = loc;
            break;
        case 1289:
            m.manualDurationFormat = loc;
            break;
        // Outline Level itself is not in the map; this field holds it in
        // every layout (offset 40, or 172 in the rows of Project 2013 on).
        case 249:
            m.outlineLevel = loc;
            break;
        case 32:
            m.percentComplete = loc;
            break;
        default:
            break;
        }
    }
    return m;
}

std::string_view storageName(FileFormat format)
{
    switch (format) {
    case FileFormat::Mpp9:
        return "   19";
    case FileFormat::Mpp12:
        return "   112";
    default:
        return "   114";
    }
}

std::string_view rootPropsName(FileFormat format)
{
    switch (format) {
    case FileFormat::Mpp9:
        return "Props9";
    case FileFormat::Mpp12:
        return "Props12";
    default:
        return "Props14";
    }
}

Stream required(const StreamSource& source, std::initializer_list<std::string_view> path)
{
    auto stream = source.read(path);
    if (!stream)
        damaged();
    return std::move(*stream);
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

class NameIndex
{
public:
    NameIndex(Bytes varMeta, Bytes var2Data, FileFormat format, std::uint16_t nameKey)
        : m_data(var2Data)
    {
        const std::uint32_t magic = varMeta.u32(0);
        if (!varMeta.has(0, 24) ||
            (magic != kMetaMagic && (format == FileFormat::Mpp9 || magic != 0)))
            damaged();
        const std::size_t entrySize = format == FileFormat::Mpp9 ? 8 : 12;
        // Leftover entries after the announced count belong to deleted rows.
        const std::size_t count =
            std::min<std::size_t>(varMeta.u32(8), (varMeta.size() - 24) / entrySize);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t pos = 24 + i * entrySize;
            std::uint32_t uid, offset, key;
            if (format == FileFormat::Mpp9) {
                uid = varMeta.u32(pos) & 0xFFFFFF;
                key = varMeta.u8(pos + 3);
                offset = varMeta.u32(pos + 4);
            } else {
                uid = varMeta.u32(pos);
                offset = varMeta.u32(pos + 4);
                key = varMeta.u16(pos + 8);
            }
            m_withData.push_back(uid);
            if (key == nameKey)
                m_entries.push_back({uid, offset});
        }
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry& a, const Entry& b) { return a.uid < b.uid; });
        std::sort(m_withData.begin(), m_withData.end());
    }

    // Any variable data at all, named or not: rows without any are often
    // leftovers that Project does not show.
    bool hasData(std::uint32_t uid) const
    {
        return std::binary_search(m_withData.begin(), m_withData.end(), uid);
    }

    std::string name(std::uint32_t uid) const
    {
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), uid,
                                   [](const Entry& e, std::uint32_t u) { return e.uid < u; });
        if (it == m_entries.end() || it->uid != uid)
            return {};
        const std::uint32_t length = m_data.u32(it->offset);
        if (!m_data.has(it->offset, 4))
            return {};
        return utf16ToUtf8(m_data.sub(std::size_t(it->offset) + 4, length));
    }

private:
    struct Entry
    {
        std::uint32_t uid;
        std::uint32_t offset;
    };
    Bytes m_data;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_withData;
};

bool passwordToOpen(const Props& root, FileFormat format)
{
    const Bytes* flags = root.find(0x35400000);
    if (!flags || (flags->u8(0) & 0x01) == 0)
        return false;
    const Bytes* password = root.find(0x35400004);
    if (format == FileFormat::Mpp9 && password && password->has(60, 2)) {
        // The flag without a stored first character protects nothing; Project opens such files.
        const Bytes* code = root.find(0x35400007);
        const std::uint8_t mask = code && code->u8(0) ? 0xFF - code->u8(0) : 0;
        return (password->u8(60) ^ mask) != 0 || (password->u8(61) ^ mask) != 0;
    }
    if (format == FileFormat::Mpp14)
        return password != nullptr;
    return true;
}

} // namespace

Schedule readMpp9Plus(const StreamSource& source, FileFormat format, const CompObj& compObj)
{
    const bool mpp9 = format == FileFormat::Mpp9;
    const std::string_view storage = storageName(format);

    std::uint8_t mask = 0;
    if (auto rootStream = source.read({rootPropsName(format)})) {
        const Props root = parseProps(rootStream->bytes());
        if (passwordToOpen(root, format))
            throw FormatError{"password-protected"};
        const Bytes* flags = root.find(0x35400000);
        const Bytes* code = root.find(0x35400007);
        if (flags && flags->u8(0) != 0 && code && code->u8(0) != 0)
            mask = 0xFF - code->u8(0);
    }

    Stream propsStream = required(source, {storage, "Props"});
    propsStream.unmask(mask);
    const Props props = parseProps(propsStream.bytes());

    Schedule schedule;
    schedule.properties = projectProperties(props);
    const Bytes* mapValue = props.find(0x00020014);
    if (!mapValue)
        mapValue = props.find(0x03000014);
    const FieldMap map = mapValue ? readFieldMap(*mapValue, format) : defaultFieldMap(format);
    if (map.uniqueId.block != 0 || map.id.block != 0)
        damaged();

    const Stream fixedMetaStream = required(source, {storage, "TBkndTask", "FixedMeta"});
    Stream fixedDataStream = required(source, {storage, "TBkndTask", "FixedData"});
    if (mpp9)
        fixedDataStream.unmask(mask);
    const Stream varMetaStream = required(source, {storage, "TBkndTask", "VarMeta"});
    const Stream var2DataStream = required(source, {storage, "TBkndTask", "Var2Data"});
    Stream fixed2MetaStream, fixed2DataStream;
    if (!mpp9) {
        fixed2MetaStream = required(source, {storage, "TBkndTask", "Fixed2Meta"});
        fixed2DataStream = required(source, {storage, "TBkndTask", "Fixed2Data"});
    }

    const Bytes fixedMeta(fixedMetaStream.bytes()), fixedData(fixedDataStream.bytes());
    const Bytes fixed2Meta(fixed2MetaStream.bytes()), fixed2Data(fixed2DataStream.bytes());
    if (!fixedMeta.has(0, kMetaHeader) || fixedMeta.u32(0) != kMetaMagic)
        damaged();
    // The header's count can be short in damaged files; the length is reliable.
    const std::size_t rows = (fixedMeta.size() - kMetaHeader) / kFixedMetaEntry;

    std::size_t fixed2Entry = format == FileFormat::Mpp12 ? 86 : 92;
    if (!mpp9 && rows > 0 && fixed2Meta.size() >= kMetaHeader &&
        (fixed2Meta.size() - kMetaHeader) % rows == 0 &&
        (fixed2Meta.size() - kMetaHeader) / rows >= 12)
        fixed2Entry = (fixed2Meta.size() - kMetaHeader) / rows;
    const std::size_t rows2 =
        fixed2Meta.size() >= kMetaHeader ? (fixed2Meta.size() - kMetaHeader) / fixed2Entry : 0;

    const std::size_t blankSize = mpp9 ? 8 : 16;
    const std::size_t cap = format == FileFormat::Mpp14 ? map.rowSize : 768;
    const std::uint8_t manualMask = compObj.applicationVersion >= 15 ? 0x80 : 0x08;
    const NameIndex names(varMetaStream.bytes(), var2DataStream.bytes(), format, map.nameKey);
    std::optional<NameIndex> wbsCodes;
    if (map.wbsKey != 0)
        wbsCodes.emplace(varMetaStream.bytes(), var2DataStream.bytes(), format, map.wbsKey);
    // The yes/no fields are bits of the meta rows; Project 2013 and later
    // moved them in this format.
    const bool laterFlags = format == FileFormat::Mpp14 && compObj.applicationVersion >= 15;
    const ProjectProperties& properties = schedule.properties;

    // One row per unique ID. Files saved after tasks were deleted, moved or
    // switched between manual and automatic scheduling keep old copies of rows;
    // walking from the last row back, an earlier live copy replaces a later one
    // unless it is flagged 0x04, and a copy without any variable data never
    // replaces or revives anything. The map is in ascending unique ID order; an
    // empty entry is a deleted unique ID.
    std::map<std::uint32_t, std::optional<std::size_t>> chosen;
    for (std::size_t i = rows; i-- > kLeadingRows;) {
        const Bytes row = rowOf(fixedMeta, kFixedMetaEntry, rows, i, fixedData, map.rowSize, cap);
        if (row.empty())
            continue;
        if (!mpp9 &&
            (i >= rows2 || rowOf(fixed2Meta, fixed2Entry, rows2, i, fixed2Data, 64, 768).empty()))
            continue;
        const std::uint32_t flags = fixedMeta.u32(kMetaHeader + i * kFixedMetaEntry);
        if (flags & 0x02) {
            // A deleted row may still hold the whole task: it only marks its unique ID.
            const std::uint32_t uid = row.u16(0);
            if (format != FileFormat::Mpp14 || !chosen.contains(uid))
                chosen[uid] = std::nullopt;
            continue;
        }
        if (row.size() == blankSize) {
            chosen.try_emplace(row.u32(0), i);
            continue;
        }
        if (row.size() * 4 <= map.rowSize * 3)
            continue;
        const std::uint32_t uid = row.u32(map.uniqueId.offset);
        const auto held = chosen.find(uid);
        if (held == chosen.end())
            chosen.emplace(uid, i);
        else if (names.hasData(uid) && (flags & 0x04) == 0)
            held->second = i;
    }

    std::vector<Row> found;
    found.reserve(chosen.size());
    std::map<std::uint32_t, std::size_t> byStoredId; // the last row built with each stored ID
    for (const auto& entry : chosen) {
        if (!entry.second)
            continue; // deleted
        const std::size_t i = *entry.second;
        const Bytes row = rowOf(fixedMeta, kFixedMetaEntry, rows, i, fixedData, map.rowSize, cap);
        Row r;
        if (row.size() == blankSize) {
            r.blank = true;
            r.uniqueId = row.u32(0);
            r.storedId = row.u32(4);
            r.task.blank = true;
            byStoredId[r.storedId] = found.size();
            found.push_back(std::move(r));
            continue;
        }
        const std::uint32_t uniqueId = row.u32(map.uniqueId.offset);
        if (row.size() < map.rowSize && (mpp9 || (format == FileFormat::Mpp12 && uniqueId != 0)))
            continue;
        if (mpp9 && uniqueId != 0 && !names.hasData(uniqueId))
            continue;

        Bytes row2;
        std::uint8_t meta2Flags = 0;
        if (!mpp9) {
            if (i >= rows2)
                continue;
            row2 = rowOf(fixed2Meta, fixed2Entry, rows2, i, fixed2Data, 64, 768);
            if (row2.empty())
                continue;
            meta2Flags = fixed2Meta.u8(kMetaHeader + i * fixed2Entry + 8);
        }
        auto at = [&](Loc loc) { return loc.block == 0 ? row : loc.block == 1 ? row2 : Bytes{}; };
        auto date = [&](Loc loc) {
            return loc.block < 0 ? std::nullopt : timestamp(at(loc), loc.offset);
        };
        auto i32 = [&](Loc loc) { return loc.block < 0 ? -1 : at(loc).i32(loc.offset); };
        auto u16 = [&](Loc loc) {
            return loc.block < 0 ? std::uint16_t(0) : at(loc).u16(loc.offset);
        };

        r.uniqueId = uniqueId;
        r.storedId = row.u32(map.id.offset);
        if (row2.has(16, 8)) {
            r.hasOrderKey = true;
            r.orderKey = static_cast<std::int64_t>(row2.u64(16));
        }
        Task& t = r.task;
        t.name = names.name(uniqueId);
        const std::uint16_t format181 = u16(map.durationFormat);
        const bool manual = format == FileFormat::Mpp14 && (meta2Flags & manualMask) != 0;
        t.start = date(map.start);
        t.finish = date(map.finish);
        std::int32_t tenths = i32(map.duration);
        std::uint16_t durationFormat = format181;
        if (manual) {
            if (auto s = date(map.taskStart))
                t.start = s;
            if (auto f = date(map.taskFinish))
                t.finish = f;
            if (const std::int32_t m = i32(map.manualDuration); m != -1) {
                tenths = m;
                // The estimated mark stays with the scheduled duration's format.
                durationFormat = (u16(map.manualDurationFormat) & 0x1F) | (format181 & 0x20);
            }
        }
        t.duration = duration(tenths, durationFormat, properties, true);
        t.uniqueId = uniqueId;
        if (map.outlineLevel.block >= 0)
            t.outlineLevel = u16(map.outlineLevel);
        if (map.percentComplete.block >= 0)
            t.percentComplete = std::min<int>(u16(map.percentComplete), 100);
        const Bytes meta = fixedMeta.sub(kMetaHeader + i * kFixedMetaEntry, kFixedMetaEntry);
        t.milestone = laterFlags ? (meta.u8(10) & 0x02) != 0 : (meta.u8(8) & 0x20) != 0;
        // The stored summary flag also marks inserted subprojects, which have
        // no rows beneath them; where it moved to is not known.
        t.summary = !laterFlags && (meta.u8(9) & 0x04) != 0;
        if (wbsCodes)
            t.wbs = wbsCodes->name(uniqueId);
        // Another row with the same stored ID: without variable data this one is
        // a phantom of it; a task without a name gives way to this one. Blank
        // rows keep their place.
        if (const auto same = byStoredId.find(r.storedId); same != byStoredId.end()) {
            if (!names.hasData(uniqueId))
                continue;
            Row& before = found[same->second];
            if (!before.blank && before.task.name.empty())
                before.dropped = true;
        }
        byStoredId[r.storedId] = found.size();
        // A full-size row without name and dates is an empty line as well.
        if (uniqueId != 0 && t.name.empty() &&
            (!t.start || !t.finish || (format != FileFormat::Mpp12 && !date(map.created)))) {
            r.blank = true;
            r.task = Task{};
            r.task.blank = true;
        }
        found.push_back(std::move(r));
    }

    std::vector<std::size_t> taskRows;
    for (std::size_t k = 0; k < found.size(); ++k)
        if (!found[k].blank && !found[k].dropped)
            taskRows.push_back(k);

    // Tasks in their own order; blank rows (and tasks without an order key) go in at
    // the position their stored ID names.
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
    const std::size_t first = hasSummary ? 0 : 1;

    std::vector<std::size_t> final;
    final.reserve(ordered.size() + slotted.size());
    std::size_t a = 0, b = 0;
    while (a < ordered.size() || b < slotted.size()) {
        const bool slotDue =
            b < slotted.size() &&
            (a == ordered.size() || found[slotted[b]].storedId <= final.size() + first);
        final.push_back(slotDue ? slotted[b++] : ordered[a++]);
    }

    schedule.tasks.reserve(final.size());
    for (std::size_t n = 0; n < final.size(); ++n) {
        Row& r = found[final[n]];
        if (!r.blank && r.uniqueId == 0)
            continue; // the project summary task
        r.task.id = static_cast<int>(n + first);
        schedule.tasks.push_back(std::move(r.task));
    }
    return schedule;
}

} // namespace taskgrid::schedule::mpp
