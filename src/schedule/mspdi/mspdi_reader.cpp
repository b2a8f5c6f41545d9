#include "base/utf8.h"
#include "schedule/formats.h"
#include "schedule/numbers.h"
#include "schedule/text.h"
#include "schedule/units.h"

#include <pugixml.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace taskgrid::schedule {

namespace {

// Elements are matched by local name: files from other writers may use a
// prefix for the Project namespace, or no namespace at all.
std::string_view localName(const pugi::xml_node& node)
{
    // Searched forwards: most names have no prefix, and a forward search is
    // the fast one.
    const std::string_view name = node.name();
    if (std::memchr(name.data(), ':', name.size()) == nullptr)
        return name;
    return name.substr(name.rfind(':') + 1);
}

std::optional<long long> integerOf(const pugi::xml_node& n)
{
    if (!n)
        return std::nullopt;
    return parseInteger(trimmed(n.child_value(), kBlanksAndLineEnds));
}

// Reads the digits of [pos, pos+count) as a number; -1 when they are not all digits.
int digitsAt(std::string_view s, std::size_t pos, std::size_t count)
{
    if (pos + count > s.size())
        return -1;
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// xsd:dateTime as Project writes it, "2018-10-18T08:00:00"; a fraction of a
// second or a zone suffix is ignored because the value is wall-clock time.
std::optional<DateTime> parseDateTime(std::string_view text)
{
    text = trimmed(text, kBlanksAndLineEnds);
    DateTime t;
    t.year = digitsAt(text, 0, 4);
    t.month = digitsAt(text, 5, 2);
    t.day = digitsAt(text, 8, 2);
    if (t.year < 0 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || text[4] != '-' ||
        text[7] != '-')
        return std::nullopt;
    t.hour = t.minute = t.second = 0;
    if (text.size() > 10) {
        if (text[10] != 'T' && text[10] != ' ')
            return std::nullopt;
        t.hour = digitsAt(text, 11, 2);
        t.minute = digitsAt(text, 14, 2);
        if (t.hour < 0 || t.hour > 24 || t.minute < 0 || t.minute > 59 || text[13] != ':')
            return std::nullopt;
        if (text.size() > 16 && text[16] == ':') {
            t.second = digitsAt(text, 17, 2);
            if (t.second < 0 || t.second > 60)
                return std::nullopt;
        }
    }
    return t;
}

// xsd:duration in minutes: Project writes "PT57H8M24S"; other writers may use
// the general form with a sign, dates and fractions. A day counts 24 hours, a
// month 30 days and a year 365 days, as the calendar reading of the type.
std::optional<double> parseXsdDuration(std::string_view text)
{
    text = trimmed(text, kBlanksAndLineEnds);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() != 'P')
        return std::nullopt;
    text.remove_prefix(1);
    bool inTime = false;
    bool any = false;
    double minutes = 0;
    while (!text.empty()) {
        if (text.front() == 'T') {
            if (inTime)
                return std::nullopt;
            inTime = true;
            text.remove_prefix(1);
            continue;
        }
        std::size_t n = 0;
        while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.'))
            ++n;
        if (n == 0 || n == text.size() || n > 30)
            return std::nullopt;
        const auto v = parseDecimal(text.substr(0, n));
        if (!v)
            return std::nullopt;
        const char designator = text[n];
        text.remove_prefix(n + 1);
        double perUnit = 0;
        if (!inTime && designator == 'Y')
            perUnit = 365.0 * 1440;
        else if (!inTime && designator == 'M')
            perUnit = 30.0 * 1440;
        else if (!inTime && designator == 'D')
            perUnit = 1440;
        else if (inTime && designator == 'H')
            perUnit = 60;
        else if (inTime && designator == 'M')
            perUnit = 1;
        else if (inTime && designator == 'S')
            perUnit = 1.0 / 60;
        else
            return std::nullopt;
        minutes += *v * perUnit;
        any = true;
    }
    if (!any || !std::isfinite(minutes))
        return std::nullopt;
    return negative ? -minutes : minutes;
}

// All text of an element: writers may split it into several text and CDATA
// sections, which the parser keeps as separate nodes. The first text is the
// element's own value (see kParseOptions).
std::string textOf(const pugi::xml_node& element)
{
    std::string text = element.type() == pugi::node_element ? element.value() : "";
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += c.value();
    }
    return text;
}

// Project XML never carries a DTD; refusing one keeps any entity declaration
// from mattering, whatever the parser would do with it. The parser also takes
// several top-level elements, which well-formed XML does not allow.
bool wellFormedTop(const pugi::xml_document& doc)
{
    int elements = 0;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_doctype)
            return false;
        if (n.type() == pugi::node_element)
            ++elements;
    }
    return elements == 1;
}

// A cheap look at the first bytes so that binary files of any size are
// turned away before the parser copies them.
bool mayBeXml(std::span<const std::byte> data)
{
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(data[k]); };
    if (data.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF)))
        return true; // UTF-16/32 with a byte-order mark: left to the parser
    if (data.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        i = 3;
    while (i < data.size() && (at(i) == ' ' || at(i) == '\t' || at(i) == '\r' || at(i) == '\n'))
        ++i;
    if (i + 1 < data.size() && at(i) == '<' && at(i + 1) != 0)
        return true;
    // UTF-16 without a byte-order mark starts with "<" and a zero byte.
    return i + 1 < data.size() &&
           ((at(i) == '<' && at(i + 1) == 0) || (at(i) == 0 && at(i + 1) == '<'));
}

// The parser takes its node memory in pages of about 32 KB. Handed back to
// malloc after every document, that memory is returned to the system and
// faulted in again by the next one, which cost more than the parsing itself;
// each thread therefore keeps a few megabytes of pages for the next document.
class PageCache
{
public:
    // Room for a page plus the header in front of every block, which says
    // whether it came from the cache.
    static constexpr std::size_t kHeader = alignof(std::max_align_t);
    static constexpr std::size_t kBlock = 40 * 1024;
    static constexpr std::size_t kKept = 128;

    PageCache() = default;
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;
    ~PageCache()
    {
        for (std::size_t i = 0; i < m_count; ++i)
            std::free(m_blocks[i]);
    }

    static void* allocate(std::size_t size)
    {
        const bool pooled = size <= kBlock - kHeader;
        if (!pooled && size > SIZE_MAX - kHeader)
            return nullptr;
        void* block = pooled ? cache().take() : nullptr;
        if (!block)
            block = std::malloc(pooled ? kBlock : size + kHeader);
        if (!block)
            return nullptr;
        *static_cast<bool*>(block) = pooled;
        return static_cast<char*>(block) + kHeader;
    }

    static void deallocate(void* p)
    {
        if (!p)
            return;
        void* block = static_cast<char*>(p) - kHeader;
        if (!*static_cast<bool*>(block) || !cache().keep(block))
            std::free(block);
    }

private:
    static PageCache& cache()
    {
        thread_local PageCache c;
        return c;
    }

    void* take() { return m_count ? m_blocks[--m_count] : nullptr; }

    bool keep(void* block)
    {
        if (m_count == kKept)
            return false;
        m_blocks[m_count++] = block;
        return true;
    }

    void* m_blocks[kKept] = {};
    std::size_t m_count = 0;
};

// Before the first document: the parser's memory functions are process-wide,
// and this reader is their only user.
void useCachedPages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        pugi::set_memory_management_functions(PageCache::allocate, PageCache::deallocate);
    });
}

// parse_embed_pcdata keeps an element's first text as its value instead of a
// node of its own: nearly every element of a task holds just one text, so
// this halves the nodes, which take most of the memory of a large file.
// child_value() and textOf() read it either way.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_doctype |
                                   pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// The child element names a reader looks for, found by their first letter:
// a task has dozens of children and a file thousands of tasks, so matching
// each child against every name costs more than the parsing.
template <std::size_t N> class ChildNames
{
    static_assert(N <= 32);

public:
    explicit ChildNames(const std::string_view (&names)[N]) : m_names(names)
    {
        for (std::size_t i = 0; i < N; ++i)
            m_byFirst[static_cast<unsigned char>(names[i].front()) & 0x7F] |= 1u << i;
    }

    // The index of `name`, or N.
    std::size_t find(std::string_view name) const
    {
        if (name.empty() || static_cast<unsigned char>(name.front()) >= 0x80)
            return N;
        for (std::uint32_t m = m_byFirst[static_cast<unsigned char>(name.front())]; m != 0;
             m &= m - 1) {
            const auto i = static_cast<std::size_t>(std::countr_zero(m));
            if (m_names[i] == name)
                return i;
        }
        return N;
    }

private:
    const std::string_view* m_names;
    std::uint32_t m_byFirst[128] = {};
};

// The first child element of each name, in one pass over the children;
// `repeated` is called instead for the names of elements that may come more
// than once, in the file's order.
template <std::size_t N, typename Repeated>
void childrenByName(const pugi::xml_node& parent, const ChildNames<N>& names,
                    pugi::xml_node (&slots)[N], std::uint32_t repeatedMask, Repeated&& repeated)
{
    // Once every name is found the rest need not be looked at.
    std::size_t left = repeatedMask == 0 ? N : N + 1;
    for (pugi::xml_node c = parent.first_child(); c && left > 0; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::size_t i = names.find(localName(c));
        if (i == N)
            continue;
        if ((repeatedMask >> i) & 1u) {
            repeated(i, c);
        } else if (!slots[i]) {
            slots[i] = c;
            --left;
        }
    }
}

template <std::size_t N>
void childrenByName(const pugi::xml_node& parent, const ChildNames<N>& names,
                    pugi::xml_node (&slots)[N])
{
    childrenByName(parent, names, slots, 0, [](std::size_t, const pugi::xml_node&) {});
}

std::optional<double> decimalOf(const pugi::xml_node& n)
{
    if (!n)
        return std::nullopt;
    return parseDecimal(trimmed(n.child_value(), kBlanksAndLineEnds));
}

// Free text as the rows show it: valid UTF-8, CR LF and CR as LF, no line
// feeds at the end.
std::string plainText(const pugi::xml_node& n)
{
    return withLfLineEnds(base::validUtf8(textOf(n)));
}

// Money in Project XML is in hundredths of the currency unit.
std::optional<double> moneyOf(const pugi::xml_node& n)
{
    const auto v = decimalOf(n);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return *v / 100.0;
}

// The project's own elements: the units of time, the formats and the currency.
// Returns the Tasks, Resources and Assignments elements.
struct ProjectParts
{
    pugi::xml_node tasks, resources, assignments;
};

ProjectParts readProject(const pugi::xml_node& root, Schedule& s)
{
    enum {
        MinutesPerDay,
        MinutesPerWeek,
        DaysPerMonth,
        DurationFormat,
        WorkFormat,
        Tasks,
        Resources,
        Assignments,
        BuildNumber,
        CurrencySymbol,
        CurrencySymbolPosition,
        CurrencyDigits,
        CurrencyCode,
        Count
    };
    static constexpr std::string_view kNames[Count] = {
        "MinutesPerDay",
        "MinutesPerWeek",
        "DaysPerMonth",
        "DurationFormat",
        "WorkFormat",
        "Tasks",
        "Resources",
        "Assignments",
        "BuildNumber",
        "CurrencySymbol",
        "CurrencySymbolPosition",
        "CurrencyDigits",
        "CurrencyCode",
    };
    pugi::xml_node c[Count];
    static const ChildNames index(kNames);
    childrenByName(root, index, c);

    // The build number of the Project that wrote the file; other writers leave it out.
    if (const std::string number =
            base::validUtf8(trimmed(textOf(c[BuildNumber]), kBlanksAndLineEnds));
        !number.empty())
        s.application = "Microsoft Project " + number;
    ProjectProperties& p = s.properties;
    if (const auto v = integerOf(c[MinutesPerDay]); v && *v > 0 && *v <= 1440)
        p.minutesPerDay = static_cast<int>(*v);
    if (const auto v = integerOf(c[MinutesPerWeek]); v && *v > 0 && *v <= 10080)
        p.minutesPerWeek = static_cast<int>(*v);
    if (const auto v = integerOf(c[DaysPerMonth]); v && *v > 0 && *v <= 31)
        p.daysPerMonth = static_cast<double>(*v);
    if (const auto v = integerOf(c[DurationFormat]))
        p.defaultDurationUnit = unitOfCode(static_cast<int>(*v & 0x1F), DurationUnit::Days);
    if (const auto v = integerOf(c[WorkFormat]))
        if (const auto unit = workUnitOf(static_cast<int>(std::clamp<long long>(*v, 0, 99))))
            p.defaultWorkUnit = *unit;
    if (c[CurrencySymbol])
        p.currency.symbol = base::validUtf8(textOf(c[CurrencySymbol]));
    if (const auto v = integerOf(c[CurrencySymbolPosition]))
        if (const auto position = currencyPositionOf(*v))
            p.currency.position = *position;
    if (const auto v = integerOf(c[CurrencyDigits]); v && *v >= 0 && *v <= 6)
        p.currency.digits = static_cast<int>(*v);
    if (c[CurrencyCode])
        p.currency.isoCode = base::validUtf8(trimmed(textOf(c[CurrencyCode]), kBlanksAndLineEnds));
    return {c[Tasks], c[Resources], c[Assignments]};
}

// A link as the file holds it: the predecessor by unique ID, resolved to its
// ID once every task is read.
struct PendingLink
{
    long long predecessorUid = 0;
    bool resolved = false; // a link to another project names the ID itself
    TaskLink link;
};

struct Row
{
    Task task;
    std::optional<long long> id;
    std::vector<PendingLink> links;
};

constexpr long long kNoResource = -65535;

// A PredecessorLink: Type 0 FF, 1 FS, 2 SF, 3 SS; LinkLag in tenths of a
// minute (of a percent for percent units) shown in the unit of LagFormat.
std::optional<PendingLink> readPredecessorLink(const pugi::xml_node& element,
                                               const ProjectProperties& p)
{
    enum { PredecessorUid, Type, LinkLag, LagFormat, CrossProject, CrossProjectName, Count };
    static constexpr std::string_view kNames[Count] = {
        "PredecessorUID", "Type", "LinkLag", "LagFormat", "CrossProject", "CrossProjectName"};
    pugi::xml_node c[Count];
    static const ChildNames index(kNames);
    childrenByName(element, index, c);
    const auto uid = integerOf(c[PredecessorUid]);
    if (!uid)
        return std::nullopt;
    PendingLink pending;
    pending.predecessorUid = *uid;
    TaskLink& link = pending.link;
    switch (integerOf(c[Type]).value_or(1)) {
    case 0:
        link.type = LinkType::FinishToFinish;
        break;
    case 2:
        link.type = LinkType::StartToFinish;
        break;
    case 3:
        link.type = LinkType::StartToStart;
        break;
    default:
        link.type = LinkType::FinishToStart;
    }
    const auto format = integerOf(c[LagFormat]);
    link.lag.unit = unitOfCode(format ? static_cast<int>(*format & 0x1F) : 7, DurationUnit::Days);
    if (const auto tenths = decimalOf(c[LinkLag]); tenths && std::isfinite(*tenths))
        link.lag.value = *tenths / 10.0 / minutesPerUnit(link.lag.unit, p);
    // Another project's task: its name holds the project's path and the ID.
    if (integerOf(c[CrossProject]).value_or(0) != 0) {
        const std::string name = base::validUtf8(textOf(c[CrossProjectName]));
        const std::size_t slash = name.rfind('\\');
        if (slash != std::string::npos) {
            if (const auto id = parseInteger(std::string_view(name).substr(slash + 1))) {
                link.otherProject = name.substr(0, slash);
                link.predecessorId = static_cast<int>(std::clamp<long long>(*id, 0, 1 << 30));
                pending.resolved = true;
            }
        }
    }
    return pending;
}

// Baseline 0's start and finish, from the Baseline elements of a task.
void readBaseline(const pugi::xml_node& element, Task& task)
{
    enum { Number, Start, Finish, Count };
    static constexpr std::string_view kNames[Count] = {"Number", "Start", "Finish"};
    pugi::xml_node c[Count];
    static const ChildNames index(kNames);
    childrenByName(element, index, c);
    if (integerOf(c[Number]).value_or(-1) != 0)
        return;
    if (c[Start])
        task.baselineStart = parseDateTime(c[Start].child_value());
    if (c[Finish])
        task.baselineFinish = parseDateTime(c[Finish].child_value());
}

std::optional<Duration> workOf(const pugi::xml_node& n, const ProjectProperties& p)
{
    if (!n)
        return std::nullopt;
    const auto minutes = parseXsdDuration(n.child_value());
    if (!minutes)
        return std::nullopt;
    return workInDefaultUnit(*minutes, p);
}

// One Task element; nothing for the project summary task.
std::optional<Row> readTask(const pugi::xml_node& t, const ProjectProperties& p)
{
    enum {
        Id,
        Uid,
        IsNull,
        Name,
        Start,
        Finish,
        DurationElement,
        DurationFormat,
        Estimated,
        OutlineLevel,
        Wbs,
        PercentComplete,
        Milestone,
        IsSubproject,
        Notes,
        Manual,
        Active,
        ActualStart,
        ActualFinish,
        Work,
        Cost,
        PredecessorLinkElement,
        BaselineElement,
        Count
    };
    static constexpr std::string_view kNames[Count] = {
        "ID",           "UID",
        "IsNull",       "Name",
        "Start",        "Finish",
        "Duration",     "DurationFormat",
        "Estimated",    "OutlineLevel",
        "WBS",          "PercentComplete",
        "Milestone",    "IsSubproject",
        "Notes",        "Manual",
        "Active",       "ActualStart",
        "ActualFinish", "Work",
        "Cost",         "PredecessorLink",
        "Baseline",
    };
    static const ChildNames index(kNames);
    pugi::xml_node c[Count];
    // Links and baselines come several to a task; they are read once the
    // task's own fields are known.
    std::vector<pugi::xml_node> links, baselines;
    childrenByName(t, index, c, (1u << PredecessorLinkElement) | (1u << BaselineElement),
                   [&](std::size_t i, const pugi::xml_node& e) {
                       (i == PredecessorLinkElement ? links : baselines).push_back(e);
                   });

    Row row;
    row.id = integerOf(c[Id]);
    const auto uid = integerOf(c[Uid]);
    // The project summary task is not a row of the task list.
    if ((row.id && *row.id == 0) || (!row.id && uid && *uid == 0))
        return std::nullopt;
    Task& task = row.task;
    task.id = row.id ? static_cast<int>(std::clamp<long long>(*row.id, 0, 1 << 30)) : 0;
    if (const auto blank = integerOf(c[IsNull]); blank && *blank != 0) {
        task.blank = true;
        return row;
    }
    // The parser takes a document's bytes as UTF-8 unless it declares
    // otherwise; files from other writers sometimes carry ANSI text anyway.
    if (c[Name])
        task.name = base::validUtf8(textOf(c[Name]));
    if (uid)
        task.uniqueId = *uid;
    if (const auto v = integerOf(c[OutlineLevel]))
        task.outlineLevel = static_cast<int>(std::clamp<long long>(*v, 1, 1 << 16));
    if (c[Wbs])
        task.wbs = base::validUtf8(textOf(c[Wbs]));
    if (const auto v = integerOf(c[PercentComplete]))
        task.percentComplete = static_cast<int>(std::clamp<long long>(*v, 0, 100));
    task.milestone = integerOf(c[Milestone]).value_or(0) != 0;
    // An inserted project shows as a summary though the file holds none of its tasks.
    task.summary = integerOf(c[IsSubproject]).value_or(0) != 0;
    if (c[Start])
        task.start = parseDateTime(c[Start].child_value());
    if (c[Finish])
        task.finish = parseDateTime(c[Finish].child_value());
    if (c[DurationElement]) {
        if (const auto minutes = parseXsdDuration(c[DurationElement].child_value())) {
            const auto formatValue = integerOf(c[DurationFormat]);
            const int code = formatValue ? static_cast<int>(*formatValue) : 21;
            Duration d;
            d.unit = unitOfCode(code & 0x1F, p.defaultDurationUnit);
            const auto estimatedValue = integerOf(c[Estimated]);
            d.estimated = estimatedValue ? *estimatedValue != 0 : (code & 0x20) != 0;
            d.value = *minutes / minutesPerUnit(d.unit, p);
            task.duration = d;
        }
    }
    if (c[Notes])
        task.notes = plainText(c[Notes]);
    task.manuallyScheduled = integerOf(c[Manual]).value_or(0) != 0;
    task.active = integerOf(c[Active]).value_or(1) != 0;
    if (c[ActualStart])
        task.actualStart = parseDateTime(c[ActualStart].child_value());
    if (c[ActualFinish])
        task.actualFinish = parseDateTime(c[ActualFinish].child_value());
    task.work = workOf(c[Work], p);
    task.cost = moneyOf(c[Cost]);

    for (const pugi::xml_node& e : links) {
        if (auto link = readPredecessorLink(e, p))
            row.links.push_back(std::move(*link));
    }
    for (const pugi::xml_node& e : baselines)
        readBaseline(e, task);
    return row;
}

struct Resource
{
    std::string name;
    ResourceType type = ResourceType::Work;
    std::string materialLabel;
};

// The Resources element by unique ID. Type 0 is a material resource, 1 work,
// 2 cost.
std::unordered_map<long long, Resource> readResources(const pugi::xml_node& resources)
{
    std::unordered_map<long long, Resource> byUid;
    for (pugi::xml_node r = resources.first_child(); r; r = r.next_sibling()) {
        if (r.type() != pugi::node_element || localName(r) != "Resource")
            continue;
        enum { Uid, Name, Type, MaterialLabel, Count };
        static constexpr std::string_view kNames[Count] = {"UID", "Name", "Type", "MaterialLabel"};
        pugi::xml_node c[Count];
        static const ChildNames index(kNames);
        childrenByName(r, index, c);
        const auto uid = integerOf(c[Uid]);
        // Unique ID 0 is Project's own placeholder for work no one is given.
        if (!uid || *uid == 0)
            continue;
        Resource resource;
        resource.name = base::validUtf8(textOf(c[Name]));
        switch (integerOf(c[Type]).value_or(1)) {
        case 0:
            resource.type = ResourceType::Material;
            break;
        case 2:
            resource.type = ResourceType::Cost;
            break;
        default:
            break;
        }
        resource.materialLabel = base::validUtf8(textOf(c[MaterialLabel]));
        byUid.emplace(*uid, std::move(resource));
    }
    return byUid;
}

// The Assignments element, each given to its task in the file's order; an
// assignment without a resource shows nothing.
void readAssignments(const pugi::xml_node& assignments,
                     const std::unordered_map<long long, Resource>& resources,
                     const std::unordered_map<long long, Task*>& tasksByUid)
{
    for (pugi::xml_node a = assignments.first_child(); a; a = a.next_sibling()) {
        if (a.type() != pugi::node_element || localName(a) != "Assignment")
            continue;
        enum { TaskUid, ResourceUid, Units, Cost, Count };
        static constexpr std::string_view kNames[Count] = {"TaskUID", "ResourceUID", "Units",
                                                           "Cost"};
        pugi::xml_node c[Count];
        static const ChildNames index(kNames);
        childrenByName(a, index, c);
        const auto taskUid = integerOf(c[TaskUid]);
        const auto resourceUid = integerOf(c[ResourceUid]);
        if (!taskUid || !resourceUid || *resourceUid == kNoResource)
            continue;
        const auto task = tasksByUid.find(*taskUid);
        const auto resource = resources.find(*resourceUid);
        if (task == tasksByUid.end() || resource == resources.end())
            continue;
        Assignment assignment;
        assignment.resourceName = resource->second.name;
        assignment.type = resource->second.type;
        assignment.materialLabel = resource->second.materialLabel;
        if (const auto units = decimalOf(c[Units]); units && std::isfinite(*units))
            assignment.units = *units;
        assignment.cost = moneyOf(c[Cost]).value_or(0);
        task->second->assignments.push_back(std::move(assignment));
    }
}

ReadResult readDocument(const pugi::xml_document& doc, const pugi::xml_parse_result& parsed)
{
    const pugi::xml_node root = doc.document_element();
    if (!root || localName(root) != "Project")
        return ReadResult::failure("not a schedule file");
    if (!parsed || !wellFormedTop(doc))
        return ReadResult::failure("damaged file");

    Schedule s;
    s.format = FileFormat::Mspdi;
    const ProjectParts parts = readProject(root, s);

    std::vector<Row> rows;
    bool allHaveIds = true;
    for (pugi::xml_node t = parts.tasks.first_child(); t; t = t.next_sibling()) {
        if (t.type() != pugi::node_element || localName(t) != "Task")
            continue;
        if (auto row = readTask(t, s.properties)) {
            allHaveIds = allHaveIds && row->id.has_value();
            rows.push_back(std::move(*row));
        }
    }
    // Project writes tasks in ID order; files from elsewhere may not.
    const auto byId = [](const Row& a, const Row& b) { return *a.id < *b.id; };
    if (allHaveIds && !std::is_sorted(rows.begin(), rows.end(), byId))
        std::stable_sort(rows.begin(), rows.end(), byId);
    s.tasks.reserve(rows.size());
    for (Row& r : rows)
        s.tasks.push_back(std::move(r.task));

    // Links and assignments name tasks by unique ID. Files without resources
    // still list an assignment for every task; they are not looked at then.
    const auto resources = readResources(parts.resources);
    const bool anyLinks =
        std::any_of(rows.begin(), rows.end(), [](const Row& r) { return !r.links.empty(); });
    if (!anyLinks && resources.empty())
        return ReadResult::success(std::move(s));
    std::unordered_map<long long, Task*> tasksByUid;
    for (Task& task : s.tasks) {
        if (!task.blank)
            tasksByUid.emplace(task.uniqueId, &task);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (PendingLink& pending : rows[i].links) {
            if (!pending.resolved) {
                const auto predecessor = tasksByUid.find(pending.predecessorUid);
                if (predecessor == tasksByUid.end())
                    continue;
                pending.link.predecessorId = predecessor->second->id;
            }
            s.tasks[i].predecessors.push_back(std::move(pending.link));
        }
    }
    if (!resources.empty())
        readAssignments(parts.assignments, resources, tasksByUid);
    return ReadResult::success(std::move(s));
}

} // namespace

namespace {

// The parser's answer as the reader gives it: running out of memory is said
// as such, since the file itself may be fine.
ReadResult readParsed(const pugi::xml_document& doc, const pugi::xml_parse_result& parsed)
{
    if (parsed.status == pugi::status_out_of_memory)
        return ReadResult::failure("out of memory");
    try {
        return readDocument(doc, parsed);
    } catch (const std::bad_alloc&) {
        return ReadResult::failure("out of memory");
    }
}

} // namespace

ReadResult readMspdi(std::span<const std::byte> data)
{
    if (!mayBeXml(data))
        return ReadResult::failure("not a schedule file");
    useCachedPages();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(data.data(), data.size(), kParseOptions);
    return readParsed(doc, parsed);
}

ReadResult readMspdiInPlace(std::span<std::byte> data)
{
    if (!mayBeXml(data))
        return ReadResult::failure("not a schedule file");
    useCachedPages();
    pugi::xml_document doc;
    // In the caller's buffer: names and texts stay where they are, and the
    // document adds only its nodes (no copy of the file).
    const pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(data.data(), data.size(), kParseOptions);
    return readParsed(doc, parsed);
}

} // namespace taskgrid::schedule
