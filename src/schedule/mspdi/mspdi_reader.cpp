#include "base/utf8.h"
#include "schedule/formats.h"
#include "schedule/numbers.h"
#include "schedule/text.h"
#include "schedule/units.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>

namespace taskgrid::schedule {

namespace {

// Elements are matched by local name: files from other writers may use a
// prefix for the Project namespace, or no namespace at all.
std::string_view localName(const pugi::xml_node& node)
{
    const std::string_view name = node.name();
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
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

ReadResult readDocument(const pugi::xml_document& doc, const pugi::xml_parse_result& parsed)
{
    const pugi::xml_node root = doc.document_element();
    if (!root || localName(root) != "Project")
        return ReadResult::failure("not a schedule file");
    if (!parsed || !wellFormedTop(doc))
        return ReadResult::failure("damaged file");

    Schedule s;
    s.format = FileFormat::Mspdi;
    ProjectProperties& p = s.properties;
    // One pass over the children of each element: a project or task has
    // dozens of them, so looking each name up separately costs more than the
    // parsing.
    pugi::xml_node minutesPerDay, minutesPerWeek, daysPerMonth, durationFormat, tasks, build;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        const std::string_view n = localName(c);
        pugi::xml_node* slot = n == "MinutesPerDay"    ? &minutesPerDay
                               : n == "MinutesPerWeek" ? &minutesPerWeek
                               : n == "DaysPerMonth"   ? &daysPerMonth
                               : n == "DurationFormat" ? &durationFormat
                               : n == "Tasks"          ? &tasks
                               : n == "BuildNumber"    ? &build
                                                       : nullptr;
        if (slot && !*slot && c.type() == pugi::node_element)
            *slot = c;
    }
    // The build number of the Project that wrote the file; other writers leave it out.
    if (const std::string number = base::validUtf8(trimmed(textOf(build), kBlanksAndLineEnds));
        !number.empty())
        s.application = "Microsoft Project " + number;
    if (const auto v = integerOf(minutesPerDay); v && *v > 0 && *v <= 1440)
        p.minutesPerDay = static_cast<int>(*v);
    if (const auto v = integerOf(minutesPerWeek); v && *v > 0 && *v <= 10080)
        p.minutesPerWeek = static_cast<int>(*v);
    if (const auto v = integerOf(daysPerMonth); v && *v > 0 && *v <= 31)
        p.daysPerMonth = static_cast<double>(*v);
    if (const auto v = integerOf(durationFormat))
        p.defaultDurationUnit = unitOfCode(static_cast<int>(*v & 0x1F), DurationUnit::Days);

    struct Row
    {
        Task task;
        std::optional<long long> id;
    };
    std::vector<Row> rows;
    bool allHaveIds = true;
    for (pugi::xml_node t = tasks.first_child(); t; t = t.next_sibling()) {
        if (t.type() != pugi::node_element || localName(t) != "Task")
            continue;
        pugi::xml_node id, uid, isNull, name, start, finish, duration, format, estimated;
        pugi::xml_node outlineLevel, wbs, percentComplete, milestone, subproject;
        for (pugi::xml_node c = t.first_child(); c; c = c.next_sibling()) {
            const std::string_view n = localName(c);
            pugi::xml_node* slot = n == "ID"                ? &id
                                   : n == "UID"             ? &uid
                                   : n == "IsNull"          ? &isNull
                                   : n == "Name"            ? &name
                                   : n == "Start"           ? &start
                                   : n == "Finish"          ? &finish
                                   : n == "Duration"        ? &duration
                                   : n == "DurationFormat"  ? &format
                                   : n == "Estimated"       ? &estimated
                                   : n == "OutlineLevel"    ? &outlineLevel
                                   : n == "WBS"             ? &wbs
                                   : n == "PercentComplete" ? &percentComplete
                                   : n == "Milestone"       ? &milestone
                                   : n == "IsSubproject"    ? &subproject
                                                            : nullptr;
            if (slot && !*slot && c.type() == pugi::node_element)
                *slot = c;
        }
        Row row;
        row.id = integerOf(id);
        const auto uidValue = integerOf(uid);
        // The project summary task is not a row of the task list.
        if ((row.id && *row.id == 0) || (!row.id && uidValue && *uidValue == 0))
            continue;
        allHaveIds = allHaveIds && row.id.has_value();
        Task& task = row.task;
        task.id = row.id ? static_cast<int>(std::clamp<long long>(*row.id, 0, 1 << 30)) : 0;
        if (const auto blank = integerOf(isNull); blank && *blank != 0) {
            task.blank = true;
            rows.push_back(std::move(row));
            continue;
        }
        // The parser takes a document's bytes as UTF-8 unless it declares
        // otherwise; files from other writers sometimes carry ANSI text anyway.
        if (name)
            task.name = base::validUtf8(textOf(name));
        if (uidValue)
            task.uniqueId = *uidValue;
        if (const auto v = integerOf(outlineLevel))
            task.outlineLevel = static_cast<int>(std::clamp<long long>(*v, 1, 1 << 16));
        if (wbs)
            task.wbs = base::validUtf8(textOf(wbs));
        if (const auto v = integerOf(percentComplete))
            task.percentComplete = static_cast<int>(std::clamp<long long>(*v, 0, 100));
        task.milestone = integerOf(milestone).value_or(0) != 0;
        // An inserted project shows as a summary though the file holds none of its tasks.
        task.summary = integerOf(subproject).value_or(0) != 0;
        if (start)
            task.start = parseDateTime(start.child_value());
        if (finish)
            task.finish = parseDateTime(finish.child_value());
        if (duration) {
            if (const auto minutes = parseXsdDuration(duration.child_value())) {
                const auto formatValue = integerOf(format);
                const int code = formatValue ? static_cast<int>(*formatValue) : 21;
                Duration d;
                d.unit = unitOfCode(code & 0x1F, p.defaultDurationUnit);
                const auto estimatedValue = integerOf(estimated);
                d.estimated = estimatedValue ? *estimatedValue != 0 : (code & 0x20) != 0;
                d.value = *minutes / minutesPerUnit(d.unit, p);
                task.duration = d;
            }
        }
        rows.push_back(std::move(row));
    }
    // Project writes tasks in ID order; files from elsewhere may not.
    if (allHaveIds) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row& a, const Row& b) { return *a.id < *b.id; });
    }
    s.tasks.reserve(rows.size());
    for (Row& r : rows)
        s.tasks.push_back(std::move(r.task));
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
