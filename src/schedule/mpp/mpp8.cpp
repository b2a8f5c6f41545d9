#include "common.h"
#include "links.h"

#include "schedule/rtf.h"

#include <algorithm>
#include <map>
#include <set>

// Project 98 files: fixed-size task records and a heap of chained blocks for text.
namespace taskgrid::schedule::mpp {

namespace {

// Project 98 writes 316-byte records; Project 2000/2003 saving in its format 366.
std::size_t recordSize(std::size_t length)
{
    return length % 316 == 0 ? 316 : 366;
}

bool deleted(std::uint16_t w)
{
    return (w & 0x03) != 0 && (w & 0xC0) == 0 && w != 0x0031 && w != 0x203D;
}

// An item of the heap: a first block with the next block's offset, the item's size
// and 28 bytes; each further block a next offset and 32 bytes; -1 ends the chain.
// `out` is replaced; callers reuse it for every task.
void heapItem(Bytes heap, std::int64_t offset, std::vector<std::byte>& out)
{
    out.clear();
    if (offset <= 0 || !heap.has(std::size_t(offset), 8))
        return;
    std::size_t pos = std::size_t(offset);
    std::int32_t next = heap.i32(pos);
    const std::int32_t size = heap.i32(pos + 4);
    if (size <= 0 || std::size_t(size) > heap.size() || (next == -1 && size > 28))
        return;
    std::size_t remaining = std::size_t(size);
    Bytes part = heap.sub(pos + 8, std::min<std::size_t>(28, remaining));
    out.insert(out.end(), part.span().begin(), part.span().end());
    remaining -= part.size();
    // Each step consumes a full block or stops, so a looping chain still ends.
    while (remaining > 0 && next != -1) {
        if (next < 0 || !heap.has(std::size_t(next), 4))
            break;
        pos = std::size_t(next);
        next = heap.i32(pos);
        part = heap.sub(pos + 4, std::min<std::size_t>(32, remaining));
        if (part.size() < std::min<std::size_t>(32, remaining))
            break;
        out.insert(out.end(), part.span().begin(), part.span().end());
        remaining -= part.size();
    }
}

// A task's further values: a heap item of entries, each a u32 size, a u32
// type and the value. Text values hold a heap reference like the name's.
// Types of the entries of a task's further values.
constexpr std::uint32_t kWbsType = 104;
constexpr std::uint32_t kNotesType = 247;

// The heap item the entry of that type refers to, in `scratch`; false where
// the task has no such entry.
bool extendedItem(Bytes heap, Bytes record, std::uint32_t wanted, std::vector<std::byte>& scratch)
{
    heapItem(heap, -1 - std::int64_t(record.i32(312)), scratch);
    const Bytes entries(scratch);
    for (std::size_t pos = 0; entries.has(pos, 8);) {
        const std::uint32_t size = entries.u32(pos);
        if (entries.u32(pos + 4) == wanted && size >= 4) {
            heapItem(heap, -1 - std::int64_t(entries.i32(pos + 8)), scratch);
            return true;
        }
        if (!entries.has(pos + 8, size))
            break;
        pos += 8 + std::size_t(size);
    }
    return false;
}

std::string extendedText(Bytes heap, Bytes record, std::uint32_t wanted,
                         std::vector<std::byte>& scratch)
{
    return extendedItem(heap, record, wanted, scratch) ? utf16ToUtf8(Bytes(scratch))
                                                       : std::string();
}

// The note, RTF in 8-bit text: an entry of the task's further values, or in
// the records Project 2000 and later write, an item that the record's last
// field leads to. What the second way finds is a note only if it is RTF.
std::string notes8(Bytes heap, Bytes record, std::vector<std::byte>& scratch)
{
    if (extendedItem(heap, record, kNotesType, scratch))
        return rtfToText(ansiText(Bytes(scratch)));
    if (record.size() < 366)
        return {};
    heapItem(heap, -1 - std::int64_t(record.i32(362)), scratch);
    const Bytes lead(scratch);
    if (lead.size() < 12)
        return {};
    const std::int32_t at = lead.i32(8);
    heapItem(heap, -1 - std::int64_t(at), scratch);
    const std::string rtf = ansiText(Bytes(scratch));
    return rtf.find('{') == std::string::npos ? std::string() : rtfToText(rtf);
}

std::int64_t int48(Bytes b, std::size_t offset)
{
    const std::uint64_t v = b.u32(offset) | (std::uint64_t(b.u16(offset + 4)) << 32);
    // Sign-extend bit 47.
    return static_cast<std::int64_t>(v << 16) >> 16;
}

// Work resources only: Project 98 has no other kind.
std::map<std::int32_t, std::string> resourceNames8(const StreamSource& source,
                                                   std::vector<std::byte>& scratch)
{
    constexpr std::size_t kRecord = 196;
    std::map<std::int32_t, std::string> names;
    const auto fixFix = source.read({"   1", "TBkndRsc", "FixFix   0"});
    const auto heapStream = source.read({"   1", "TBkndRsc", "FixDeferFix   0"});
    if (!fixFix || !heapStream)
        return names;
    const Bytes records(fixFix->bytes()), heap(heapStream->bytes());
    for (std::size_t pos = 0; records.has(pos, kRecord); pos += kRecord) {
        const Bytes rec = records.sub(pos, kRecord);
        const std::int32_t uid = rec.i32(0);
        // Not a resource, a blank row, a deleted one.
        if (uid < 1 || (rec.u8(8) & 0x01) != 0 || rec.u16(164) != 0)
            continue;
        heapItem(heap, -1 - std::int64_t(rec.i32(156)), scratch);
        names.try_emplace(uid, utf16ToUtf8(Bytes(scratch)));
    }
    return names;
}

// Records of 204 bytes, or 238 where Project 2000 and later saved the file.
void readAssignments8(const StreamSource& source, const TaskIndex& tasks,
                      std::vector<std::byte>& scratch)
{
    const auto fixFix = source.read({"   1", "TBkndAssn", "FixFix   0"});
    if (!fixFix)
        return;
    const std::map<std::int32_t, std::string> names = resourceNames8(source, scratch);
    const Bytes records(fixFix->bytes());
    std::size_t size = records.size() % 204 == 0 ? 204 : 238;
    if (size == 204 && records.size() % 238 == 0) {
        // Both fit: the size whose records name known tasks or resources.
        for (std::size_t pos = 0; records.has(pos, 204); pos += 204) {
            const Bytes rec = records.sub(pos, 204);
            if (!tasks.find(rec.u32(16)) && !names.contains(rec.i32(20))) {
                size = 238;
                break;
            }
        }
    }
    std::set<std::pair<std::uint32_t, std::int32_t>> seen;
    for (std::size_t pos = 0; records.has(pos, size); pos += size) {
        const Bytes rec = records.sub(pos, size);
        if (rec.u8(168) == 0x02)
            continue; // deleted
        Task* task = tasks.find(rec.u32(16));
        const auto name = names.find(rec.i32(20));
        if (!task || name == names.end() || !seen.emplace(rec.u32(16), rec.i32(20)).second)
            continue;
        Assignment a;
        a.resourceName = name->second;
        a.units = rec.u16(80) / 10000.0; // 10000 is 100%
        a.cost = double(int48(rec, 132)) / 100;
        task->assignments.push_back(std::move(a));
    }
}

} // namespace

Schedule readMpp8(const StreamSource& source, const ReadOptions& options)
{
    Schedule schedule;
    if (auto props = source.read({"   1", "Props"}))
        schedule.properties = projectProperties(parseProps8(props->bytes()));

    const auto fixFix = source.read({"   1", "TBkndTask", "FixFix   0"});
    const auto heapStream = source.read({"   1", "TBkndTask", "FixDeferFix   0"});
    if (!fixFix || !heapStream)
        damaged();
    const Bytes records(fixFix->bytes()), heap(heapStream->bytes());
    const std::size_t size = recordSize(records.size());

    struct Entry
    {
        std::int32_t id;
        Task task;
    };
    std::vector<Entry> entries;
    std::vector<std::byte> scratch; // heap items, one at a time
    // The first three records are not tasks.
    for (std::size_t pos = 3 * size; records.has(pos, size); pos += size) {
        const Bytes rec = records.sub(pos, size);
        const std::int32_t uniqueId = rec.i32(0);
        if (uniqueId <= 0 || deleted(rec.u16(272)))
            continue; // negative: not a task; 0: the project summary task
        Task t;
        t.id = rec.i32(4);
        if (rec.u8(8) & 0x01) {
            t.blank = true;
        } else {
            heapItem(heap, -1 - std::int64_t(rec.i32(264)), scratch);
            t.name = utf16ToUtf8(Bytes(scratch));
            // This format keeps no estimated flag.
            t.duration = duration(rec.i32(68), rec.u16(72), schedule.properties, false);
            t.start = timestamp(rec, 96);
            t.finish = timestamp(rec, 20);
            t.uniqueId = uniqueId;
            t.outlineLevel = rec.u16(48);
            t.percentComplete = std::min<int>(rec.u16(130), 100);
            t.milestone = (rec.u8(12) & 0x01) != 0;
            t.wbs = extendedText(heap, rec, kWbsType, scratch);
            t.actualStart = timestamp(rec, 104);
            t.actualFinish = timestamp(rec, 108);
            t.baselineStart = timestamp(rec, 112);
            t.baselineFinish = timestamp(rec, 116);
            // Work in thousandths of a minute, cost in hundredths of the
            // currency unit, both 6-byte integers.
            t.work = workAmount(double(int48(rec, 168)), schedule.properties);
            t.cost = double(int48(rec, 222)) / 100;
            if (options.linksAssignmentsNotes)
                t.notes = notes8(heap, rec, scratch);
        }
        entries.push_back({t.id, std::move(t)});
    }
    // Records are nearly always in ID order already; moving tasks about costs.
    const auto byId = [](const Entry& a, const Entry& b) { return a.id < b.id; };
    if (!std::is_sorted(entries.begin(), entries.end(), byId))
        std::stable_sort(entries.begin(), entries.end(), byId);
    schedule.tasks.reserve(entries.size());
    for (Entry& e : entries)
        schedule.tasks.push_back(std::move(e.task));
    if (options.linksAssignmentsNotes) {
        const TaskIndex index(schedule.tasks);
        readLinks8(source, schedule.properties, index);
        readAssignments8(source, index, scratch);
    }
    return schedule;
}

} // namespace taskgrid::schedule::mpp
