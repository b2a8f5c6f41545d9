/*
 * Builds the streams of small binary schedule files in memory, one layout per Version, so tests
 * can check a reader against known bytes. projectStreams puts a summary task first and hands MPP8
 * to mpp8Streams. For the other versions it fills the task FixedMeta/FixedData,
 * Fixed2Meta/Fixed2Data and VarMeta/Var2Data tables, the root and project Props streams, an
 * optional link table and, through resourceTables, the resource and assignment tables. Small
 * writers such as put, append and utf16z lay out little-endian bytes, and varData and props pack
 * keyed values. The result maps stream paths to bytes, ready for compoundFile.
 */
#include "mpp_fixture.h"

#include <bit>
#include <cstring>
#include <tuple>
#include <utility>

namespace taskgrid::test {

namespace {

// Writes the low n bytes of v little-endian at offset and grows b with zero bytes when it is too
// short; for example put(b, 2, 0x0102, 2) on an empty blob gives 00 00 02 01, and bits above 8*n
// are dropped.
void put(Blob& b, std::size_t offset, std::uint64_t v, std::size_t n)
{
    if (b.size() < offset + n)
        b.resize(offset + n);
    for (std::size_t i = 0; i < n; ++i)
        b[offset + i] = std::byte((v >> (8 * i)) & 0xFF);
}

void append(Blob& b, const Blob& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

// Widens each char to one UTF-16LE code unit by its byte value and ends with a zero unit, so "T1"
// becomes 54 00 31 00 00 00 (6 bytes) and an empty string gives just the 2-byte terminator.
Blob utf16z(const std::string& ascii)
{
    Blob b;
    for (char c : ascii)
        append(b, u16le(static_cast<unsigned char>(c)));
    append(b, u16le(0));
    return b;
}

// XORs every byte with m: masking twice with the same m gives back the input, and m of 0 leaves it
// unchanged.
void mask(Blob& b, std::uint8_t m)
{
    for (std::byte& x : b)
        x ^= std::byte{m};
}

// Byte offsets of the task fields inside one FixedData row, with size the row's total length;
// projectStreams picks kLayoutB for MPP14 and kLayoutA for MPP9 and MPP12, while the outline level
// always goes at byte 40.
struct Layout
{
    std::size_t uid, id, duration, format, start, finish, created, percentComplete, size;
};
constexpr Layout kLayoutA{0, 4, 60, 64, 88, 92, 130, 122, 264}; // MPP9, MPP12
constexpr Layout kLayoutB{0, 4, 42, 46, 64, 68, 98, 90, 206};   // MPP14

// Adds an item to an MPP8 heap and gives the reference a record holds to it.
std::uint32_t heapItem(Blob& heap, const Blob& item)
{
    // The item starts at the heap's current end, so each reference depends on everything added
    // before it and items must be added in the order the records expect.
    const std::size_t at = heap.size();
    // First block: next, size, 28 bytes; then next and 32 bytes per block.
    std::size_t done = 0, block = at;
    while (true) {
        const bool first = block == at;
        const std::size_t room = first ? 28 : 32;
        // A block takes at most its room; an empty item still gets one block with size 0 and no
        // next block.
        const std::size_t n = std::min(room, item.size() - done);
        const bool more = done + n < item.size();
        Blob b(36);
        // Blocks are appended back to back, so the next block always starts 36 bytes later; the
        // last block holds 0xFFFFFFFF instead. For a 50-byte item at offset 36: the first block
        // holds 28 bytes and points to 72, and the second holds 22 bytes and ends the chain.
        put(b, 0, more ? std::uint32_t(block + 36) : 0xFFFFFFFF, 4);
        if (first)
            put(b, 4, item.size(), 4);
        std::memcpy(b.data() + (first ? 8 : 4), item.data() + done, n);
        append(heap, b);
        done += n;
        block += 36;
        if (!more)
            break;
    }
    // The reference is -1 - at taken as unsigned, so an item at 36 is referred to as 0xFFFFFFDB
    // (-37).
    return std::uint32_t(-1 - std::int64_t(at));
}

std::map<std::string, Blob> mpp8Streams(const FixtureProject& p, std::vector<FixtureTask> tasks)
{
    constexpr std::size_t kRecord = 316;
    // Three leading records carry only the unique IDs -1, -2 and -3 (0xFFFFFFFF, 0xFFFFFFFE,
    // 0xFFFFFFFD); each task record comes after them.
    Blob records(3 * kRecord);
    for (int i = 0; i < 3; ++i)
        put(records, i * kRecord, std::uint32_t(-1 - i), 4);
    // The 36 zero bytes push the first real item to offset 36, so the summary task's name is
    // always the first heap item there.
    Blob heap(36); // offset 0 means "no value"
    for (const FixtureTask& t : tasks) {
        Blob rec(kRecord);
        put(rec, 0, t.uniqueId, 4);
        put(rec, 4, t.id, 4);
        put(rec, 8, t.blank ? 1 : 0, 1);
        put(rec, 12, t.milestone ? 1 : 0, 1);
        put(rec, 20, t.finish, 4);
        put(rec, 48, t.outlineLevel, 2);
        put(rec, 68, std::uint32_t(t.duration), 4);
        put(rec, 72, t.format, 2);
        put(rec, 96, t.start, 4);
        put(rec, 130, t.percentComplete, 2);
        put(rec, 272, t.deleted ? 0x0001 : 0, 2);
        // A task without a name keeps 0 at byte 264.
        if (!t.name.empty())
            put(rec, 264, heapItem(heap, utf16z(t.name)), 4);
        // The WBS string goes into the heap before the entry list that refers to it; the record
        // then points at that list.
        if (!t.wbs.empty()) {
            // Further values: entries of size, type (104 is the WBS code) and value.
            Blob extended;
            append(extended, u32le(4));
            append(extended, u32le(104));
            append(extended, u32le(heapItem(heap, utf16z(t.wbs))));
            put(rec, 312, heapItem(heap, extended), 4);
        }
        append(records, rec);
    }
    // The header's entry count at byte 12 is written only after every entry has been added. Each
    // entry is its length, its key and the length again, with odd values padded to an even size.
    Blob props8(16);
    std::uint16_t count = 0;
    auto add = [&](std::uint32_t key, const Blob& v) {
        Blob head;
        append(head, u32le(v.size()));
        append(head, u32le(key));
        append(head, u32le(v.size()));
        append(props8, head);
        append(props8, v);
        if (v.size() & 1)
            props8.push_back(std::byte{0});
        ++count;
    };
    // The minutes per day, minutes per week and default unit of p are stored under these keys.
    add(0x0240001D, u32le(p.minutesPerDay));
    add(0x0240001E, u32le(p.minutesPerWeek));
    add(0x02400015, u16le(p.defaultUnit));
    put(props8, 12, count, 2);
    // An empty p.format falls back to "MSProject.MPP8".
    std::map<std::string, Blob> s = {
        {"\x01"
         "CompObj",
         compObj(p.application, p.format.empty() ? "MSProject.MPP8" : p.format)},
        {"   1/Props", props8},
        {"   1/TBkndTask/FixFix   0", records},
        {"   1/TBkndTask/FixDeferFix   0", heap}};
    // The link stream exists only when p has links; each 36-byte record keeps predecessor,
    // successor, type, lag format, lag and the deleted flag between bytes 12 and 32, with the rest
    // zero.
    if (!p.links.empty()) {
        Blob links;
        for (const FixtureLink& l : p.links) {
            Blob rec(36);
            put(rec, 12, l.predecessor, 4);
            put(rec, 16, l.successor, 4);
            put(rec, 20, l.type, 2);
            put(rec, 22, l.lagFormat, 2);
            put(rec, 24, std::uint32_t(l.lag), 4);
            put(rec, 28, l.deleted ? 1 : 0, 4);
            append(links, rec);
        }
        s["   1/TBkndCons/FixFix   0"] = links;
    }
    return s;
}

// A field map entry: where the field lies (offset 0xFFFF: in the variable
// data) and its identifier.
Blob mapEntry(std::uint16_t offset, std::uint32_t identifier, std::uint16_t size,
              std::uint8_t varKey)
{
    // Builds 28 bytes holding the offset at 4, the variable-data key at 6, the identifier at 12,
    // the value 1 at 20 and the size at 22, with every other byte zero.
    Blob e(28);
    put(e, 4, offset, 2);
    put(e, 6, varKey, 1);
    put(e, 12, identifier, 4);
    put(e, 20, 1, 2); // a category that is not the meta rows' flags
    put(e, 22, size, 2);
    return e;
}

// VarMeta and Var2Data of a table from (unique ID, key, value) entries.
std::pair<Blob, Blob>
varData(bool mpp9, const std::vector<std::tuple<std::uint32_t, std::uint16_t, Blob>>& values)
{
    // Each VarMeta entry records where its value's 4-byte length prefix starts in Var2Data, taken
    // just before the prefix is appended.
    Blob varMeta(24), var2Data;
    for (const auto& [uid, key, value] : values) {
        Blob e;
        if (mpp9) {
            // MPP9 entries are 8 bytes: the unique ID cut to 24 bits with the key in byte 3, then
            // the offset; uid 0x12 with key 11 gives 12 00 00 0B.
            append(e, u32le(uid & 0xFFFFFF));
            put(e, 3, key, 1);
            append(e, u32le(var2Data.size()));
        } else {
            // Later versions use 12 bytes: the full unique ID, the offset, a 2-byte key and two
            // zero bytes.
            append(e, u32le(uid));
            append(e, u32le(var2Data.size()));
            append(e, u16le(key));
            append(e, u16le(0));
        }
        append(varMeta, e);
        append(var2Data, u32le(value.size()));
        append(var2Data, value);
    }
    // The 24-byte header gets its fixed marker word, the entry count at 8 and the Var2Data length
    // at 20; a single name "T1" gives a count of 1 and a length of 10 (a 4-byte prefix plus 6
    // bytes).
    put(varMeta, 0, 0xFADFADBA, 4);
    put(varMeta, 8, values.size(), 4);
    put(varMeta, 20, var2Data.size(), 4);
    return {varMeta, var2Data};
}

// An MPP14 file of Project 2013 or later, which keep some fields elsewhere
// than Project 2010 does.
bool laterMpp14(const FixtureProject& p)
{
    // Only the version and the application string decide: an MPP14 project whose string lacks
    // "14.0", such as the tests' default one naming 15.0, counts as later.
    return p.version == Version::Mpp14 && p.application.find("14.0") == std::string::npos;
}

// The resource and assignment tables and their field maps (added to `entries`).
std::map<std::string, Blob> resourceTables(const FixtureProject& p, const std::string& storage,
                                           std::vector<std::pair<std::uint32_t, Blob>>& entries)
{
    const bool mpp9 = p.version == Version::Mpp9;
    const bool later = laterMpp14(p);
    // MPP9 keys its variable data by the map's own byte; later versions by the field.
    const std::uint8_t nameKey = mpp9 ? 3 : 1;
    // The label's key matches the low part of the label field's identifier (299) after MPP9.
    const std::uint16_t labelKey = mpp9 ? 4 : 299;
    Blob resourceMap;
    // Unique ID and ID are fixed fields at 0 and 4; name and label have offset 0xFFFF, so they
    // come from VarMeta/Var2Data under their keys.
    append(resourceMap, mapEntry(0, 0x0C400000 | 27, 4, 0));           // unique ID
    append(resourceMap, mapEntry(4, 0x0C400000 | 0, 4, 0));            // ID
    append(resourceMap, mapEntry(0xFFFF, 0x0C400000 | 1, 0, nameKey)); // name
    append(resourceMap, mapEntry(0xFFFF, 0x0C400000 | 299, 0, std::uint8_t(labelKey)));
    // The field maps join the caller's project Props entries, so the caller must pack its Props
    // only after this call.
    entries.emplace_back(0x00020015, resourceMap);
    Blob assignmentMap;
    append(assignmentMap, mapEntry(0, 0x0F400000 | 0, 4, 0));   // unique ID
    append(assignmentMap, mapEntry(4, 0x0F400000 | 1, 4, 0));   // task
    append(assignmentMap, mapEntry(8, 0x0F400000 | 2, 4, 0));   // resource
    append(assignmentMap, mapEntry(12, 0x0F400000 | 7, 8, 0));  // units
    append(assignmentMap, mapEntry(20, 0x0F400000 | 26, 8, 0)); // cost
    entries.emplace_back(0x00020017, assignmentMap);

    // Fixed2Meta entries are 49 bytes for MPP12 and 50 for MPP14 and MPP9.
    const std::size_t meta2Entry = p.version == Version::Mpp12 ? 49 : 50;
    Blob meta(16), data, meta2(16);
    std::vector<std::tuple<std::uint32_t, std::uint16_t, Blob>> values;
    for (const FixtureResource& r : p.resources) {
        // Each 37-byte meta entry holds, at byte 4, the offset of its 8-byte row in FixedData,
        // taken before the row is appended.
        Blob e(37);
        put(e, 4, data.size(), 4);
        // Work resources are marked by bit 0x10 at byte 12 in later MPP14 files and by 0x02 at
        // byte 9 otherwise; material resources get neither bit.
        if (r.type == FixtureResourceType::Work)
            put(e, later ? 12 : 9, later ? 0x10 : 0x02, 1);
        append(meta, e);
        Blob e2(meta2Entry);
        // Cost resources are marked only in the Fixed2Meta entry, at byte 8.
        if (r.type == FixtureResourceType::Cost)
            put(e2, 8, 0x10, 1);
        append(meta2, e2);
        Blob row(8);
        put(row, 0, r.uniqueId, 4);
        append(data, row);
        values.emplace_back(r.uniqueId, mpp9 ? nameKey : 1, utf16z(r.name));
        // An empty label adds no value, so that resource has a name entry only.
        if (!r.materialLabel.empty())
            values.emplace_back(r.uniqueId, labelKey, utf16z(r.materialLabel));
    }
    put(meta, 0, 0xFADFADBA, 4);
    put(meta2, 0, 0xFADFADBA, 4);
    const auto [varMeta, var2Data] = varData(mpp9, values);

    Blob assnMeta(16), assnData;
    std::vector<std::tuple<std::uint32_t, std::uint16_t, Blob>> assnValues;
    for (const FixtureAssignment& a : p.assignments) {
        // A 34-byte meta entry with the deleted flag in byte 0 and the row offset at 4; the
        // 28-byte row stores units and cost as raw double bit patterns.
        Blob e(34);
        put(e, 0, a.deleted ? 1 : 0, 1);
        put(e, 4, assnData.size(), 4);
        append(assnMeta, e);
        Blob row(28);
        put(row, 0, a.uniqueId, 4);
        put(row, 4, a.task, 4);
        put(row, 8, a.resource, 4);
        put(row, 12, std::bit_cast<std::uint64_t>(a.units), 8);
        put(row, 20, std::bit_cast<std::uint64_t>(a.cost), 8);
        append(assnData, row);
        // Each assignment gets a 4-byte zero value under key 1, so the assignment VarMeta has one
        // entry per assignment.
        assnValues.emplace_back(a.uniqueId, 1, u32le(0));
    }
    put(assnMeta, 0, 0xFADFADBA, 4);
    const auto [assnVarMeta, assnVar2Data] = varData(mpp9, assnValues);

    const std::string rsc = storage + "/TBkndRsc/", assn = storage + "/TBkndAssn/";
    return {{rsc + "FixedMeta", meta},        {rsc + "FixedData", data},
            {rsc + "Fixed2Meta", meta2},      {rsc + "VarMeta", varMeta},
            {rsc + "Var2Data", var2Data},     {assn + "FixedMeta", assnMeta},
            {assn + "FixedData", assnData},   {assn + "VarMeta", assnVarMeta},
            {assn + "Var2Data", assnVar2Data}};
}

} // namespace

Blob u8s(std::initializer_list<std::uint8_t> bytes)
{
    Blob b;
    for (std::uint8_t x : bytes)
        b.push_back(std::byte{x});
    return b;
}

Blob u16le(std::uint16_t v)
{
    Blob b;
    put(b, 0, v, 2);
    return b;
}

Blob u32le(std::uint32_t v)
{
    Blob b;
    put(b, 0, v, 4);
    return b;
}

// Worked example: stamp(2020, 1, 6, 8) counts 36 years from 1984 with 9 leap years (13149 days),
// plus 1 and 5 days, which makes day 13155; 8:00 gives 4800 tenths, so the word is 13155 << 16 |
// 4800.
std::uint32_t stamp(int year, int month, int day, int hour, int minute)
{
    // Days since 1983-12-31 by counting: fixtures stay within a few decades.
    auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Starting at 1 makes 1984-01-01 day 1, so stamp(1984, 1, 1) is 0x00010000.
    int days = 1;
    for (int y = 1984; y < year; ++y)
        days += leap(y) ? 366 : 365;
    for (int m = 1; m < month; ++m)
        days += kDays[m - 1] + (m == 2 && leap(year));
    days += day - 1;
    // The low half holds tenths of a minute, so 23:59 gives 14390 and fits in 16 bits.
    return (std::uint32_t(days) << 16) | std::uint32_t((hour * 60 + minute) * 10);
}

Blob compObj(const std::string& application, const std::string& format)
{
    // The 12 header bytes are padded with zeros to 28, so the application string's length word
    // always sits at byte 28.
    Blob b = u8s({0x01, 0x00, 0xFE, 0xFF, 0x03, 0x0A, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    b.resize(28); // class identifier left zero
    // Each string is written as its length including the terminating NUL, its bytes, then the NUL;
    // an empty string is only a zero length.
    for (const std::string* s : {&application, &format}) {
        if (s->empty()) {
            append(b, u32le(0));
            continue;
        }
        append(b, u32le(s->size() + 1));
        for (char c : *s)
            b.push_back(std::byte(c));
        b.push_back(std::byte{0});
    }
    append(b, u32le(0));
    return b;
}

// Same header as the MPP8 Props stream (count at byte 12), but each entry's third word is 0 rather
// than a repeat of the length.
Blob props(const std::vector<std::pair<std::uint32_t, Blob>>& entries)
{
    Blob b(16);
    put(b, 12, entries.size(), 2);
    for (const auto& [key, value] : entries) {
        append(b, u32le(value.size()));
        append(b, u32le(key));
        append(b, u32le(0));
        append(b, value);
        if (value.size() & 1)
            b.push_back(std::byte{0});
    }
    return b;
}

std::map<std::string, Blob> projectStreams(const FixtureProject& p)
{
    // The summary task has unique ID 0, ID 0 and order key 1.0, and comes ahead of the caller's
    // tasks.
    std::vector<FixtureTask> tasks;
    FixtureTask summary;
    summary.name = "Summary";
    summary.orderKey = 1.0;
    summary.start = stamp(2020, 1, 6, 8);
    summary.finish = stamp(2020, 1, 6, 17);
    tasks.push_back(summary);
    tasks.insert(tasks.end(), p.tasks.begin(), p.tasks.end());
    if (p.version == Version::Mpp8)
        return mpp8Streams(p, tasks);

    const bool mpp9 = p.version == Version::Mpp9;
    // The storage name is "   1" plus the version number, so MPP14 streams live under "   114/".
    const std::string number = mpp9 ? "9" : p.version == Version::Mpp12 ? "12" : "14";
    const std::string storage = "   1" + number;
    const Layout layout = p.version == Version::Mpp14 ? kLayoutB : kLayoutA;
    // Blank rows store only unique ID and ID: 8 bytes in MPP9 and 16 in later versions.
    const std::size_t blankSize = mpp9 ? 8 : 16;
    const std::size_t meta2Entry = p.version == Version::Mpp12 ? 86 : 92;
    const std::uint16_t nameKey = mpp9 ? 11 : 14;

    Blob fixedMeta(16), fixedData, fixed2Meta(16), fixed2Data;
    std::vector<std::tuple<std::uint32_t, std::uint16_t, Blob>> varValues;
    // `bit` sets one more bit of the meta row: its byte, its mask.
    auto addRow = [&](std::uint32_t flags, const Blob& row, const Blob& row2,
                      std::uint8_t meta2Flags, std::pair<std::size_t, std::uint8_t> bit = {}) {
        // Each call appends one row to FixedData and one to Fixed2Data, so both tables keep the
        // same number of entries. Each 47-byte FixedMeta entry holds the flags at 0 and the row
        // offset at 4.
        Blob e(47);
        put(e, 0, flags, 4);
        // The extra bit is ORed in after the flags are written so it can share their bytes; the
        // default {0, 0} changes nothing. The later offset write would cover bytes 4 to 7, and the
        // callers use bytes 8 and 10.
        put(e, bit.first, std::to_integer<std::uint8_t>(e[bit.first]) | bit.second, 1);
        put(e, 4, fixedData.size(), 4);
        append(fixedMeta, e);
        append(fixedData, row);
        // Fixed2Meta entries hold the Fixed2Data offset at 4 and one flag byte at 8.
        Blob e2(meta2Entry);
        put(e2, 4, fixed2Data.size(), 4);
        put(e2, 8, meta2Flags, 1);
        append(fixed2Meta, e2);
        append(fixed2Data, row2);
    };
    // Three lead rows with unique IDs 0xFFFF0000, 0xFFFF0001 and 0xFFFF0002 and the flag blank
    // tasks get come before the summary task's row.
    for (std::uint32_t i = 0; i < 3; ++i) {
        Blob lead(blankSize);
        put(lead, 0, i | 0xFFFF0000u, 4);
        addRow(0x04, lead, Blob(64), 0);
    }
    auto addVar = [&](std::uint32_t uid, std::uint16_t key, const Blob& value) {
        varValues.emplace_back(uid, key, value);
    };
    for (const FixtureTask& t : tasks) {
        // Deleted sets 0x02 and blank sets 0x04, and metaFlags is ORed on top, so a test can set
        // any further bit.
        const std::uint32_t flags = (t.deleted ? 0x02 : 0) | (t.blank ? 0x04 : 0) | t.metaFlags;
        Blob row2(64);
        // Fixed2Data keeps the order key as a raw double, plus the manual start, finish, duration
        // and format.
        put(row2, 16, std::bit_cast<std::uint64_t>(t.orderKey), 8);
        put(row2, 50, t.manualStart, 4);
        put(row2, 54, t.manualFinish, 4);
        put(row2, 58, std::uint32_t(t.manualDuration), 4);
        put(row2, 62, t.manualFormat, 2);
        // A blank task still gets its 64-byte Fixed2Data row, so both tables stay in step.
        if (t.blank) {
            Blob row(blankSize);
            put(row, 0, t.uniqueId, 4);
            put(row, 4, t.id, 4);
            addRow(flags, row, row2, 0);
            continue;
        }
        Blob row(layout.size);
        put(row, layout.uid, t.uniqueId, 4);
        put(row, layout.id, t.id, 4);
        put(row, layout.duration, std::uint32_t(t.duration), 4);
        put(row, layout.format, t.format, 2);
        put(row, layout.start, t.start, 4);
        put(row, layout.finish, t.finish, 4);
        put(row, layout.created, stamp(2020, 1, 1), 4);
        // The outline level goes at byte 40 in both layouts.
        put(row, 40, t.outlineLevel, 2);
        put(row, layout.percentComplete, t.percentComplete, 2);
        const bool v14 = p.application.find("14.0") != std::string::npos;
        // Project 2013 and later keep the milestone bit elsewhere in MPP14 meta rows.
        const bool laterFlags = laterMpp14(p);
        // The milestone bit is bit 0x02 of byte 10 in later MPP14 files and bit 0x20 of byte 8
        // otherwise; a task that is not a milestone passes the empty pair.
        const std::pair<std::size_t, std::uint8_t> milestone =
            !t.milestone ? std::pair<std::size_t, std::uint8_t>{}
            : laterFlags ? std::pair<std::size_t, std::uint8_t>{10, 0x02}
                         : std::pair<std::size_t, std::uint8_t>{8, 0x20};
        // The manual flag byte follows the application string rather than the version: 0x08 when
        // it names 14.0, and 0x80 for any other string, MPP9 and MPP12 included.
        addRow(flags, row, row2, t.manual ? (v14 ? 0x08 : 0x80) : 0, milestone);
        if (t.storedSummary)
            put(fixedMeta, fixedMeta.size() - 47 + 9, 0x04, 1);
        // Subprojects, names and notes become VarMeta values under keys 458, nameKey and 99, in
        // that order.
        if (t.subproject)
            addVar(t.uniqueId, 458, u32le(0x00100000));
        if (!t.name.empty())
            addVar(t.uniqueId, nameKey, utf16z(t.name));
        if (t.otherData)
            addVar(t.uniqueId, 99, utf16z("note"));
    }
    put(fixedMeta, 0, 0xFADFADBA, 4);
    // The count covers every 47-byte entry after the 16-byte header: 3 lead rows, the summary and
    // two tasks give 6.
    put(fixedMeta, 8, (fixedMeta.size() - 16) / 47, 4);
    put(fixed2Meta, 0, 0xFADFADBA, 4);
    const auto [varMeta, var2Data] = varData(mpp9, varValues);

    std::vector<std::pair<std::uint32_t, Blob>> projectEntries = {
        {0x0240001D, u32le(p.minutesPerDay)},
        {0x0240001E, u32le(p.minutesPerWeek)},
        {0x0240138F, u16le(p.daysPerMonth)},
        {0x02400015, u16le(p.defaultUnit)}};
    // The currency symbol U+00A3 is stored as UTF-16 with a terminator, together with two more
    // 2-byte values under the next keys.
    if (p.poundsSterling) {
        Blob pound;
        append(pound, u16le(0x00A3));
        append(pound, u16le(0));
        projectEntries.emplace_back(0x02400010, pound);
        projectEntries.emplace_back(0x02400011, u16le(0));
        projectEntries.emplace_back(0x02400012, u16le(2));
    }
    std::map<std::string, Blob> resourceStreams;
    // Resource tables are built before projectProps is packed, because they append their field
    // maps to projectEntries.
    if (!p.resources.empty())
        resourceStreams = resourceTables(p, storage, projectEntries);
    Blob projectProps = props(projectEntries);
    // The mask is 0xFF minus the code byte, or 0 when the code is 0; a code of 0x1E gives 0xE1.
    const std::uint8_t m = p.obfuscationCode ? 0xFF - p.obfuscationCode : 0;
    std::vector<std::pair<std::uint32_t, Blob>> root = {{0x35400000, u8s({p.passwordFlags})},
                                                        {0x35400007, u8s({p.obfuscationCode})}};
    if (p.passwordData) {
        // A 64-byte block, zero except for 'a' at byte 60, masked with the same m.
        Blob password(64);
        put(password, 60, 'a', 1);
        mask(password, m);
        root.emplace_back(0x35400004, password);
    }
    // Any password flag masks the project Props, and in MPP9 also the task FixedData; an all-zero
    // flag byte leaves every stream plain.
    if (p.passwordFlags != 0) {
        mask(projectProps, m);
        if (mpp9)
            mask(fixedData, m);
    }
    const std::string table = storage + "/TBkndTask/";
    std::map<std::string, Blob> s = {
        {"\x01"
         "CompObj",
         compObj(p.application, p.format.empty() ? "MSProject.MPP" + number : p.format)},
        {"Props" + number, props(root)},
        {storage + "/Props", projectProps},
        {table + "FixedMeta", fixedMeta},
        {table + "FixedData", fixedData},
        {table + "VarMeta", varMeta},
        {table + "Var2Data", var2Data}};
    // MPP9 files carry no Fixed2 tables.
    if (!mpp9) {
        s[table + "Fixed2Meta"] = fixed2Meta;
        s[table + "Fixed2Data"] = fixed2Data;
    }
    if (!p.links.empty()) {
        // Project 2013 and later moved the lag in MPP14 link records.
        const bool laterLinks = laterMpp14(p);
        Blob linkMeta(16), linkData;
        // Link IDs count from 1 in table order, deleted links included.
        std::uint32_t linkId = 1;
        for (const FixtureLink& l : p.links) {
            Blob e(10);
            put(e, 0, l.deleted ? 1 : 0, 2);
            put(e, 4, linkData.size(), 4);
            append(linkMeta, e);
            Blob rec(20);
            put(rec, 0, linkId++, 4);
            put(rec, 4, l.predecessor, 4);
            put(rec, 8, l.successor, 4);
            put(rec, 12, l.type, 2);
            // Later MPP14 files store the lag at 14 and its format at 18; other versions store the
            // format at 14 and the lag at 16.
            put(rec, laterLinks ? 14 : 16, std::uint32_t(l.lag), 4);
            put(rec, laterLinks ? 18 : 14, l.lagFormat, 2);
            append(linkData, rec);
        }
        put(linkMeta, 0, 0xFADFADBA, 4);
        // MPP9 link data is masked like the task data when any password flag is set.
        if (p.passwordFlags != 0 && mpp9)
            mask(linkData, m);
        s[storage + "/TBkndCons/FixedMeta"] = linkMeta;
        s[storage + "/TBkndCons/FixedData"] = linkData;
    }
    // Resource stream paths differ from every path already in s, so insert adds all of them.
    s.insert(resourceStreams.begin(), resourceStreams.end());
    return s;
}

} // namespace taskgrid::test
