// The MPX reader: the records one by one, each to its own handler, then the
// times the file left out and the task order.
#include "calendar.h"
#include "schedule/codepage.h"
#include "language.h"
#include "records.h"
#include "values.h"

#include "schedule/formats.h"
#include "schedule/text.h"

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
constexpr int kTaskColumnNames = 60;
constexpr int kTaskModel = 61;
constexpr int kTask = 70;

// Fields of the creation record, the file's first line ("MPX" in field 0).
constexpr std::size_t kCreationProgram = 1;
constexpr std::size_t kCreationVersion = 2;
constexpr std::size_t kCreationCodePage = 3;

// Field numbers of the task model record: what a field of a task record holds.
constexpr int kFieldName = 1;
constexpr int kFieldWbs = 2;
constexpr int kFieldOutlineLevel = 3;
constexpr int kFieldDuration = 40;
constexpr int kFieldPercentComplete = 44;
constexpr int kFieldStart = 50;
constexpr int kFieldFinish = 51;
constexpr int kFieldMilestone = 81;
constexpr int kFieldId = 90;
constexpr int kFieldUniqueId = 98;

constexpr int kMinutesPerDay = 1440;

// A task as read, with what the steps after the records need.
struct Row
{
    Task task;
    std::optional<int> id;
    bool startHasTime = true;
    bool finishHasTime = true;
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
    std::vector<std::string> taskColumns; // column names, in the writer's language
    std::vector<int> taskModel;           // the field number of each task record field
    std::vector<Row> rows;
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
    constexpr std::size_t kThousandsSeparator = 4, kDecimalSeparator = 5;
    Settings& s = in.settings;
    s.thousandsSeparator = firstChar(r, kThousandsSeparator, '\0');
    s.decimalSeparator = firstChar(r, kDecimalSeparator, '.');
    if (s.thousandsSeparator == s.decimalSeparator)
        s.thousandsSeparator = '\0';
}

void readDefaultSettings(const Record& r, Reading& in)
{
    constexpr std::size_t kDurationUnit = 1, kHoursPerDay = 4, kHoursPerWeek = 5;
    constexpr DurationUnit kUnits[] = {DurationUnit::Minutes, DurationUnit::Hours,
                                       DurationUnit::Days, DurationUnit::Weeks};
    if (const auto u = intField(r, kDurationUnit); u && *u < static_cast<int>(std::size(kUnits)))
        in.settings.defaultUnit = kUnits[*u];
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

// Field `i` of a task record, which the task model says holds `field`.
void readTaskField(const Record& r, std::size_t i, int field, const Settings& s, Row& row)
{
    const std::string_view v = r[i];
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
        readTaskField(r, i + 1, in.taskModel[i], in.settings, row);
    if (row.id && *row.id == 0)
        return; // the project summary task
    in.allHaveIds = in.allHaveIds && row.id.has_value();
    row.task.id = row.id.value_or(0);
    in.rows.push_back(std::move(row));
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
    {kTaskColumnNames, readTaskColumnNames},
    {kTaskModel, readTaskModel},
    {kTask, readTask},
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
    if (allHaveIds) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row& a, const Row& b) { return *a.id < *b.id; });
    }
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
    while (lines.next(line)) {
        splitRecord(line, delimiter, r);
        readRecord(r, in);
    }
    if (in.tasksWithoutModel)
        return ReadResult::failure("damaged file");
    placeMissingTimes(in);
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
