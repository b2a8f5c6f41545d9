/*
 * Reads the task links of a schedule file from its TBkndCons table and attaches each one to its
 * successor task. TaskIndex sorts the non-blank tasks by unique ID so that both readers can look
 * up the predecessor and the successor of a record by binary search. readLinks walks the FixedMeta
 * entries of MPP9, MPP12 and MPP14 files to find 20-byte records in FixedData, while readLinks8
 * walks the fixed 36-byte records of MPP8. Both hand every record to addLink, which drops a record
 * whose tasks or type it cannot resolve.
 */
#include "links.h"

#include <algorithm>

namespace taskgrid::schedule::mpp {

namespace {

constexpr std::size_t kMetaHeader = 16;
constexpr std::size_t kMetaEntry = 10;

// The stored codes of the link types.
std::optional<LinkType> linkType(std::uint16_t code)
{
    switch (code) {
    case 0:
        return LinkType::FinishToFinish;
    case 1:
        return LinkType::FinishToStart;
    case 2:
        return LinkType::StartToFinish;
    case 3:
        return LinkType::StartToStart;
    default:
        return std::nullopt;
    }
}

// A link between two tasks the file holds; anything else (a task deleted
// since, a link of a task to itself) Project does not show.
void addLink(const TaskIndex& tasks, std::uint32_t predecessor, std::uint32_t successor,
             std::uint16_t type, std::int32_t lagTenths, std::uint16_t lagFormat,
             const ProjectProperties& properties)
{
    // A task linked to itself is dropped before any lookup.
    if (predecessor == successor)
        return;
    Task* from = tasks.find(predecessor);
    Task* to = tasks.find(successor);
    const auto kind = linkType(type);
    if (!from || !to || !kind)
        return;
    TaskLink link;
    link.predecessorId = from->id;
    link.type = *kind;
    // A stored lag of -1 counts as no lag; where duration() yields nothing, the link keeps its
    // default lag.
    if (auto lag = duration(lagTenths == -1 ? 0 : lagTenths, lagFormat, properties, false))
        link.lag = *lag;
    to->predecessors.push_back(std::move(link));
}

} // namespace

// The index holds pointers into `tasks`, so that vector must not grow or be reallocated while the
// index is in use.
TaskIndex::TaskIndex(std::vector<Task>& tasks)
{
    m_byUid.reserve(tasks.size());
    for (Task& t : tasks)
        if (!t.blank)
            m_byUid.emplace_back(static_cast<std::uint32_t>(t.uniqueId), &t);
    // A stable sort keeps rows with the same unique ID in table order, so find returns the first
    // of them.
    std::stable_sort(m_byUid.begin(), m_byUid.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

Task* TaskIndex::find(std::uint32_t uniqueId) const
{
    auto it = std::lower_bound(m_byUid.begin(), m_byUid.end(), uniqueId,
                               [](const auto& e, std::uint32_t u) { return e.first < u; });
    // lower_bound gives the first entry not below `uniqueId`; it is a match only when equal,
    // otherwise nullptr.
    return it != m_byUid.end() && it->first == uniqueId ? it->second : nullptr;
}

void readLinks(const StreamSource& source, std::string_view storage, std::uint8_t mask,
               bool laterLayout, const ProjectProperties& properties, const TaskIndex& tasks)
{
    auto metaStream = source.read({storage, "TBkndCons", "FixedMeta"});
    auto dataStream = source.read({storage, "TBkndCons", "FixedData"});
    if (!metaStream || !dataStream)
        return; // a file without links may have no table at all
    dataStream->unmask(mask);
    const Bytes meta(metaStream->bytes()), data(dataStream->bytes());
    // The two layouts swap the fields: lag at 14 and format at 18 in the later one, lag at 16 and
    // format at 14 in the earlier.
    const std::size_t lagAt = laterLayout ? 14 : 16;
    const std::size_t formatAt = laterLayout ? 18 : 14;
    std::uint32_t lastId = 0;
    bool any = false;
    for (std::size_t pos = kMetaHeader; meta.has(pos, kMetaEntry); pos += kMetaEntry) {
        if (meta.u16(pos) != 0)
            continue; // deleted
        const std::size_t at = meta.u32(pos + 4);
        // An entry whose record would start past the end of FixedData is skipped.
        if (!data.has(at, 14))
            continue;
        const Bytes rec = data.sub(at, 20);
        // Rows of an older save linger after the live ones; their IDs go back.
        const std::uint32_t id = rec.u32(0);
        // The first record is always taken. After that, IDs must rise: with IDs 5, 6, 7, 3, 4 the
        // last two are skipped.
        if (any && id <= lastId)
            continue;
        any = true;
        lastId = id;
        addLink(tasks, rec.u32(4), rec.u32(8), rec.u16(12), rec.i32(lagAt), rec.u16(formatAt),
                properties);
    }
}

void readLinks8(const StreamSource& source, const ProjectProperties& properties,
                const TaskIndex& tasks)
{
    constexpr std::size_t kRecord = 36;
    const auto stream = source.read({"   1", "TBkndCons", "FixFix   0"});
    if (!stream)
        return;
    const Bytes records(stream->bytes());
    for (std::size_t pos = 0; records.has(pos, kRecord); pos += kRecord) {
        const Bytes rec = records.sub(pos, kRecord);
        if (rec.u32(28) != 0)
            continue; // deleted
        // MPP8 record layout: predecessor at 12, successor at 16, type at 20, lag format at 22,
        // lag at 24.
        addLink(tasks, rec.u32(12), rec.u32(16), rec.u16(20), rec.i32(24), rec.u16(22), properties);
    }
}

} // namespace taskgrid::schedule::mpp
