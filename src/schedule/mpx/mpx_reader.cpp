// The MPX reader: the records one by one, each to its own handler, then the
// times the file left out and the task order.
#include "calendar.h"
#include "language.h"
#include "records.h"
#include "schedule/codepage.h"
#include "values.h"

#include "schedule/formats.h"
#include "schedule/numbers.h"
#include "schedule/text.h"
#include "schedule/units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>

namespace taskgrid::schedule {

namespace mpx {

namespace {

// Every file begins with these letters and its field delimiter.
constexpr std::string_view kSignature = "MPX";

// Record numbers, field 0 of every record.
constexpr int kCurrencySettings = 10;
constexpr int kDefaultSettings = 11;
constexpr int kDateTimeSettings = 12;
constexpr int kBaseCalendar = 20;
constexpr int kCalendarHours = 25;
constexpr int kProjectHeader = 30;
constexpr int kResourceModel = 41;
constexpr int kResource = 50;
constexpr int kTaskColumnNames = 60;
constexpr int kTaskModel = 61;
constexpr int kTask = 70;
constexpr int kTaskNotes = 71;
constexpr int kAssignment = 75;

// Fields of the creation record, the file's first line ("MPX" in field 0).
constexpr std::size_t kCreationProgram = 1;
constexpr std::size_t kCreationVersion = 2;
constexpr std::size_t kCreationCodePage = 3;

// Field numbers of the task model record: what a field of a task record holds.
constexpr int kFieldName = 1;
constexpr int kFieldWbs = 2;
constexpr int kFieldOutlineLevel = 3;
constexpr int kFieldWork = 20;
constexpr int kFieldCost = 30;
constexpr int kFieldDuration = 40;
constexpr int kFieldPercentComplete = 44;
constexpr int kFieldStart = 50;
constexpr int kFieldFinish = 51;
constexpr int kFieldBaselineStart = 56;
constexpr int kFieldBaselineFinish = 57;
constexpr int kFieldActualStart = 58;
constexpr int kFieldActualFinish = 59;
constexpr int kFieldPredecessors = 70;
constexpr int kFieldMilestone = 81;
constexpr int kFieldId = 90;
constexpr int kFieldUniqueId = 98;

// Field numbers of the resource model record.
constexpr int kResourceFieldName = 1;
constexpr int kResourceFieldId = 40;

constexpr int kMinutesPerDay = 1440;

// An assignment as its record gives it: the resource by ID, resolved once
// every record is read.
struct PendingAssignment
{
    int resourceId = 0;
    double units = 1;
};

// A task as read, with what the steps after the records need.
struct Row
{
    Task task;
    std::optional<int> id;
    bool startHasTime = true;
    bool finishHasTime = true;
    std::vector<PendingAssignment> assignments;
};

// What the records read so far have set, and the tasks among them.
struct Reading
{
    Settings settings;
    ProjectProperties properties;
    int defaultStart = 8 * 60; // minutes after midnight
    std::map<std::string, Week> calendars;
    std::string calendarName; // of the base calendar whose hours follow
    std::string projectCalendar = "Standard";
    std::vector<std::string> taskColumns;     // column names, in the writer's language
    std::vector<int> taskModel;               // the field number of each task record field
    std::vector<int> resourceModel;           // the same for resource records
    std::map<int, std::string> resourceNames; // by resource ID
    char delimiter = ',';
    std::vector<Row> rows;
    bool lastTaskKept = false; // notes and assignments belong to the last task read
    bool allHaveIds = true;
    bool tasksWithoutModel = false;
};

bool isDelimiter(char c)
{
    return c != '\r' && c != '\n' && c != '"' && !(c >= '0' && c <= '9');
}

// The creation record names the code page. Its delimiter and letters are
// ASCII in every code page, so it can be split before the text is decoded.
std::string decodedText(std::span<const std::byte> data, char delimiter)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    Record r;
    splitRecord(firstLine(bytes), delimiter, r);
    return toUtf8(data, r.size() > kCreationCodePage ? r[kCreationCodePage] : "ANSI");
}

// The writing program and the file version, as "Microsoft Project for Windows 4.0".
std::string applicationOf(const Record& creation)
{
    const std::string_view program = textField(creation, kCreationProgram);
    if (creation.size() <= kCreationVersion || program.empty())
        return {};
    return std::string(program) + ' ' + std::string(textField(creation, kCreationVersion));
}

void readCurrencySettings(const Record& r, Reading& in)
{
    constexpr std::size_t kSymbol = 1, kPosition = 2, kDigits = 3, kThousandsSeparator = 4,
                          kDecimalSeparator = 5;
    // MPX numbers the positions after, before, after with a blank, before with one.
    constexpr CurrencyPosition kPositions[] = {CurrencyPosition::After, CurrencyPosition::Before,
                                               CurrencyPosition::AfterWithSpace,
                                               CurrencyPosition::BeforeWithSpace};
    Currency& currency = in.properties.currency;
    if (r.size() > kSymbol)
        currency.symbol = std::string(textField(r, kSymbol));
    if (const auto v = intField(r, kPosition); v && *v < static_cast<int>(std::size(kPositions)))
        currency.position = kPositions[*v];
    if (const auto v = intField(r, kDigits); v && *v <= 6)
        currency.digits = *v;
    Settings& s = in.settings;
    s.thousandsSeparator = firstChar(r, kThousandsSeparator, '\0');
    s.decimalSeparator = firstChar(r, kDecimalSeparator, '.');
    if (s.thousandsSeparator == s.decimalSeparator)
        s.thousandsSeparator = '\0';
}

void readDefaultSettings(const Record& r, Reading& in)
{
    constexpr std::size_t kDurationUnit = 1, kWorkUnit = 3, kHoursPerDay = 4, kHoursPerWeek = 5;
    constexpr DurationUnit kUnits[] = {DurationUnit::Minutes, DurationUnit::Hours,
                                       DurationUnit::Days, DurationUnit::Weeks};
    if (const auto u = intField(r, kDurationUnit); u && *u < static_cast<int>(std::size(kUnits)))
        in.settings.defaultUnit = kUnits[*u];
    if (const auto u = intField(r, kWorkUnit); u && *u < static_cast<int>(std::size(kUnits)))
        in.properties.defaultWorkUnit = kUnits[*u];
    if (r.size() > kHoursPerWeek) {
        const auto perDay = parseNumber(textField(r, kHoursPerDay), in.settings);
        const auto perWeek = parseNumber(textField(r, kHoursPerWeek), in.settings);
        if (perDay && *perDay > 0 && *perDay <= 24)
            in.properties.minutesPerDay = static_cast<int>(std::lround(*perDay * 60));
        if (perWeek && *perWeek > 0 && *perWeek <= 168)
            in.properties.minutesPerWeek = static_cast<int>(std::lround(*perWeek * 60));
    }
}

void readDateTimeSettings(const Record& r, Reading& in)
{
    constexpr std::size_t kDateOrder = 1, kDefaultStart = 3, kDateSeparator = 4, kTimeSeparator = 5,
                          kAmText = 6, kPmText = 7;
    Settings& s = in.settings;
    s.dateOrder = intField(r, kDateOrder).value_or(1);
    s.dateSeparator = firstChar(r, kDateSeparator, '/');
    s.timeSeparator = firstChar(r, kTimeSeparator, ':');
    if (const auto start = intField(r, kDefaultStart); start && *start < kMinutesPerDay)
        in.defaultStart = *start;
    if (r.size() > kPmText) {
        s.amText = std::string(textField(r, kAmText));
        s.pmText = std::string(textField(r, kPmText));
    }
}

// The hours records that follow belong to this calendar.
void readBaseCalendar(const Record& r, Reading& in)
{
    constexpr std::size_t kName = 1;
    in.calendarName = std::string(textField(r, kName));
    in.calendars[in.calendarName] = Week{};
}

void readCalendarHours(const Record& r, Reading& in)
{
    // The day runs from 1, Sunday, to 7; periods are from and to, in pairs.
    constexpr std::size_t kDay = 1, kFirstPeriod = 2;
    const auto day = intField(r, kDay);
    if (!day || *day < 1 || *day > 7)
        return;
    const auto it = in.calendars.find(in.calendarName);
    if (it == in.calendars.end())
        return;
    auto& periods = it->second[static_cast<std::size_t>(*day - 1)];
    periods.clear();
    for (std::size_t i = kFirstPeriod; i + 1 < r.size(); i += 2) {
        const auto from = parseClock(r[i], in.settings);
        auto to = parseClock(r[i + 1], in.settings);
        if (to && *to == 0)
            to = kMinutesPerDay; // "00:00" closes the day at midnight
        if (from && to && *from < *to)
            periods.emplace_back(*from, *to);
    }
}

void readProjectHeader(const Record& r, Reading& in)
{
    constexpr std::size_t kCalendarName = 4;
    if (const std::string_view name = textField(r, kCalendarName); !name.empty())
        in.projectCalendar = std::string(name);
}

void readTaskColumnNames(const Record& r, Reading& in)
{
    in.taskColumns.assign(r.fields.begin() + 1, r.fields.end());
}

void readTaskModel(const Record& r, Reading& in)
{
    in.taskModel.clear();
    for (std::size_t i = 1; i < r.size(); ++i)
        in.taskModel.push_back(intField(r, i).value_or(0));
}

// The column names are in the language of the writing Project.
void findLanguage(Reading& in)
{
    for (std::size_t i = 0; i < in.taskModel.size() && i < in.taskColumns.size(); ++i) {
        if (in.taskModel[i] != kFieldDuration)
            continue;
        if (const Language* lang = languageOfDurationColumn(trimmed(in.taskColumns[i])))
            in.settings.language = lang;
    }
}

// "£1,234.50", "1.234,50 €", "(£5.00)": the amount without the symbol.
std::optional<double> parseMoney(std::string_view text, const Reading& in)
{
    std::string_view number = trimmed(text);
    bool negative = false;
    if (number.size() >= 2 && number.front() == '(' && number.back() == ')') {
        negative = true;
        number = trimmed(number.substr(1, number.size() - 2));
    }
    std::string withoutSymbol;
    if (const std::string& symbol = in.properties.currency.symbol; !symbol.empty()) {
        if (number.starts_with(symbol)) {
            number = trimmed(number.substr(symbol.size()));
        } else if (number.ends_with(symbol)) {
            number = trimmed(number.substr(0, number.size() - symbol.size()));
        } else if (number.find(symbol) != std::string_view::npos) {
            // "-£5.00": the symbol after the sign.
            withoutSymbol = number;
            withoutSymbol.erase(withoutSymbol.find(symbol), symbol.size());
            number = trimmed(withoutSymbol);
        }
    }
    const auto v = parseNumber(number, in.settings);
    if (!v)
        return std::nullopt;
    return negative ? -*v : *v;
}

// "500h" in the project's work unit.
std::optional<Duration> parseWork(std::string_view text, const Reading& in)
{
    const auto shown = parseDuration(text, in.settings);
    if (!shown)
        return std::nullopt;
    return workInDefaultUnit(shown->value * minutesPerUnit(shown->unit, in.properties),
                             in.properties);
}

// The link types as the writer's language abbreviates them.
constexpr struct
{
    std::string_view code;
    LinkType type;
} kLinkTypes[] = {
    {"fs", LinkType::FinishToStart},  {"ss", LinkType::StartToStart},
    {"ff", LinkType::FinishToFinish}, {"sf", LinkType::StartToFinish},
    {"ea", LinkType::FinishToStart},  {"aa", LinkType::StartToStart},
    {"ee", LinkType::FinishToFinish}, {"ae", LinkType::StartToFinish},
};

// "10FS+1d": the predecessor's ID, the link type and the lag as shown.
std::optional<TaskLink> parseLink(std::string_view text, const Settings& s)
{
    text = trimmed(text);
    std::size_t n = 0;
    while (n < text.size() && n < 9 && text[n] >= '0' && text[n] <= '9')
        ++n;
    if (n == 0)
        return std::nullopt;
    TaskLink link;
    link.predecessorId = static_cast<int>(parseInteger(text.substr(0, n)).value_or(0));
    text.remove_prefix(n);
    if (text.size() >= 2) {
        const std::string code = lower(text.substr(0, 2));
        for (const auto& t : kLinkTypes) {
            if (t.code == code) {
                link.type = t.type;
                text.remove_prefix(2);
                break;
            }
        }
    }
    text = trimmed(text);
    if (text.empty())
        return link;
    if (text.front() != '+' && text.front() != '-')
        return std::nullopt;
    const bool lead = text.front() == '-';
    const auto lag = parseDuration(text.substr(1), s);
    if (!lag)
        return std::nullopt;
    link.lag = *lag;
    link.lag.estimated = false;
    if (lead)
        link.lag.value = -link.lag.value;
    return link;
}

// The Predecessors text: links separated by the file's list separator, the
// field delimiter.
std::vector<TaskLink> parseLinks(std::string_view text, const Reading& in)
{
    std::vector<TaskLink> links;
    while (!text.empty()) {
        const std::size_t end = text.find(in.delimiter);
        if (auto link = parseLink(text.substr(0, end), in.settings))
            links.push_back(std::move(*link));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return links;
}

// Field `i` of a task record, which the task model says holds `field`.
void readTaskField(const Record& r, std::size_t i, int field, const Reading& in, Row& row)
{
    const Settings& s = in.settings;
    const std::string_view v = r[i];
    bool hasTime = false;
    switch (field) {
    case kFieldName:
        row.task.name = v;
        break;
    case kFieldDuration:
        row.task.duration = parseDuration(v, s);
        break;
    case kFieldStart:
        row.task.start = parseDate(v, s, row.startHasTime);
        break;
    case kFieldFinish:
        row.task.finish = parseDate(v, s, row.finishHasTime);
        break;
    case kFieldId:
        row.id = intField(r, i);
        break;
    case kFieldUniqueId:
        row.task.uniqueId = intField(r, i).value_or(0);
        break;
    case kFieldOutlineLevel:
        row.task.outlineLevel = intField(r, i).value_or(1);
        break;
    case kFieldWbs:
        row.task.wbs = v;
        break;
    case kFieldPercentComplete:
        row.task.percentComplete = percentField(v, s);
        break;
    case kFieldMilestone:
        row.task.milestone = isYes(v);
        break;
    case kFieldPredecessors:
        row.task.predecessors = parseLinks(v, in);
        break;
    case kFieldBaselineStart:
        row.task.baselineStart = parseDate(v, s, hasTime);
        break;
    case kFieldBaselineFinish:
        row.task.baselineFinish = parseDate(v, s, hasTime);
        break;
    case kFieldActualStart:
        row.task.actualStart = parseDate(v, s, hasTime);
        break;
    case kFieldActualFinish:
        row.task.actualFinish = parseDate(v, s, hasTime);
        break;
    case kFieldWork:
        row.task.work = parseWork(v, in);
        break;
    case kFieldCost:
        row.task.cost = parseMoney(v, in);
        break;
    default:
        break;
    }
}

void readTask(const Record& r, Reading& in)
{
    if (in.taskModel.empty()) {
        in.tasksWithoutModel = true;
        return;
    }
    if (!in.settings.language)
        findLanguage(in);
    Row row;
    for (std::size_t i = 0; i < in.taskModel.size() && i + 1 < r.size(); ++i)
        readTaskField(r, i + 1, in.taskModel[i], in, row);
    in.lastTaskKept = false;
    if (row.id && *row.id == 0)
        return; // the project summary task
    in.allHaveIds = in.allHaveIds && row.id.has_value();
    row.task.id = row.id.value_or(0);
    in.rows.push_back(std::move(row));
    in.lastTaskKept = true;
}

// The note of the task before; MPX writes its line breaks as DEL characters.
void readTaskNotes(const Record& r, Reading& in)
{
    constexpr std::size_t kText = 1;
    if (!in.lastTaskKept || r.size() <= kText)
        return;
    std::string text;
    for (const char c : r[kText])
        text += c == '\x7F' ? '\n' : c;
    in.rows.back().task.notes = withLfLineEnds(text);
}

// An assignment of a resource to the task before: the resource's ID and the
// units, 1 for 100%.
void readAssignment(const Record& r, Reading& in)
{
    constexpr std::size_t kResourceId = 1, kUnits = 2;
    if (!in.lastTaskKept)
        return;
    const auto id = intField(r, kResourceId);
    if (!id)
        return;
    PendingAssignment a;
    a.resourceId = *id;
    std::string_view units = textField(r, kUnits);
    const bool percent = !units.empty() && units.back() == '%';
    if (percent)
        units.remove_suffix(1);
    if (const auto v = parseNumber(units, in.settings); v && std::isfinite(*v))
        a.units = percent ? *v / 100 : *v;
    in.rows.back().assignments.push_back(a);
}

void readResourceModel(const Record& r, Reading& in)
{
    in.resourceModel.clear();
    for (std::size_t i = 1; i < r.size(); ++i)
        in.resourceModel.push_back(intField(r, i).value_or(0));
}

void readResource(const Record& r, Reading& in)
{
    std::optional<int> id;
    std::string_view name;
    for (std::size_t i = 0; i < in.resourceModel.size() && i + 1 < r.size(); ++i) {
        if (in.resourceModel[i] == kResourceFieldId)
            id = intField(r, i + 1);
        else if (in.resourceModel[i] == kResourceFieldName)
            name = r[i + 1];
    }
    if (id)
        in.resourceNames[*id] = std::string(name);
}

// Each task's assignments by resource name, now that every resource is read.
void nameAssignments(Reading& in)
{
    for (Row& row : in.rows) {
        for (const PendingAssignment& a : row.assignments) {
            const auto it = in.resourceNames.find(a.resourceId);
            if (it == in.resourceNames.end())
                continue;
            Assignment assignment;
            assignment.resourceName = it->second;
            assignment.units = a.units;
            row.task.assignments.push_back(std::move(assignment));
        }
    }
}

// Each record type this reader needs, with its handler; other records carry
// nothing a row needs.
constexpr struct
{
    int number;
    void (*read)(const Record&, Reading&);
} kHandlers[] = {
    {kCurrencySettings, readCurrencySettings},
    {kDefaultSettings, readDefaultSettings},
    {kDateTimeSettings, readDateTimeSettings},
    {kBaseCalendar, readBaseCalendar},
    {kCalendarHours, readCalendarHours},
    {kProjectHeader, readProjectHeader},
    {kResourceModel, readResourceModel},
    {kResource, readResource},
    {kTaskColumnNames, readTaskColumnNames},
    {kTaskModel, readTaskModel},
    {kTask, readTask},
    {kTaskNotes, readTaskNotes},
    {kAssignment, readAssignment},
};

void readRecord(const Record& r, Reading& in)
{
    const auto number = intField(r, 0);
    if (!number)
        return;
    for (const auto& handler : kHandlers) {
        if (handler.number == *number) {
            handler.read(r, in);
            return;
        }
    }
}

// The finish worked out from the duration over the calendar where that lands
// on the file's finish date; else the end of that working day.
DateTime finishOnDate(const Task& t, const DateTime& date, const Week& week,
                      const ProjectProperties& properties)
{
    std::optional<DateTime> worked;
    if (t.start && t.duration && t.duration->unit != DurationUnit::Percent &&
        t.duration->unit != DurationUnit::ElapsedPercent) {
        const bool elapsed = t.duration->unit >= DurationUnit::ElapsedMinutes;
        worked = finishOfWork(*t.start, durationMinutes(*t.duration, properties), elapsed, week);
    }
    if (worked && worked->year == date.year && worked->month == date.month &&
        worked->day == date.day)
        return *worked;
    return endOfWorkingDay(date, week);
}

// Date layouts without a time leave the time to the reader. Project shows
// such a task from the default start time to the end of its work, so a
// one-day task runs 08:00 to 17:00, not midnight to midnight.
void placeMissingTimes(Reading& in)
{
    const auto it = in.calendars.find(in.projectCalendar);
    const Week& week = it != in.calendars.end() ? it->second : standardWeek();
    for (Row& row : in.rows) {
        Task& t = row.task;
        if (t.start && !row.startHasTime) {
            t.start->hour = in.defaultStart / 60;
            t.start->minute = in.defaultStart % 60;
        }
        if (t.finish && !row.finishHasTime)
            *t.finish = finishOnDate(t, *t.finish, week, in.properties);
    }
}

// In ID order when every task has an ID; else in the order of the file.
void orderTasks(std::vector<Row>& rows, bool allHaveIds)
{
    const auto byId = [](const Row& a, const Row& b) { return *a.id < *b.id; };
    // Project writes them in order: then nothing is moved.
    if (allHaveIds && !std::is_sorted(rows.begin(), rows.end(), byId))
        std::stable_sort(rows.begin(), rows.end(), byId);
}

} // namespace

} // namespace mpx

ReadResult readMpx(std::span<const std::byte> data)
{
    using namespace mpx;
    if (data.size() <= kSignature.size() ||
        std::memcmp(data.data(), kSignature.data(), kSignature.size()) != 0)
        return ReadResult::failure("not a schedule file");
    const char delimiter = static_cast<char>(data[kSignature.size()]);
    if (!isDelimiter(delimiter))
        return ReadResult::failure("damaged file");

    const std::string text = decodedText(data, delimiter);
    Lines lines(text);
    std::string_view line;
    Record r;
    lines.next(line); // the creation record, never blank: it begins with the signature
    splitRecord(line, delimiter, r);
    std::string application = applicationOf(r);
    Reading in;
    in.delimiter = delimiter;
    while (lines.next(line)) {
        splitRecord(line, delimiter, r);
        readRecord(r, in);
    }
    if (in.tasksWithoutModel)
        return ReadResult::failure("damaged file");
    placeMissingTimes(in);
    nameAssignments(in);
    orderTasks(in.rows, in.allHaveIds);

    Schedule s;
    s.format = FileFormat::Mpx;
    s.application = std::move(application);
    s.properties = in.properties;
    s.properties.defaultDurationUnit = in.settings.defaultUnit;
    s.tasks.reserve(in.rows.size());
    for (Row& row : in.rows)
        s.tasks.push_back(std::move(row.task));
    return ReadResult::success(std::move(s));
}

} // namespace taskgrid::schedule
