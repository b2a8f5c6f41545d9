#include "codepage.h"
#include "schedule/formats.h"
#include "schedule/numbers.h"
#include "schedule/units.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <string_view>

namespace taskgrid::schedule {

namespace {

// Field numbers of the task model record (61).
constexpr int kFieldName = 1;
constexpr int kFieldDuration = 40;
constexpr int kFieldStart = 50;
constexpr int kFieldFinish = 51;
constexpr int kFieldId = 90;
constexpr int kFieldWbs = 2;
constexpr int kFieldOutlineLevel = 3;
constexpr int kFieldPercentComplete = 44;
constexpr int kFieldMilestone = 81;
constexpr int kFieldUniqueId = 98;

// "Yes" in the languages of the Project versions that write MPX files.
constexpr std::string_view kYesTexts[] = {"yes", "ja"};

struct UnitLabel
{
    std::string_view label;
    DurationUnit unit;
};

// The texts that depend on the language of the Project that wrote the file.
struct Language
{
    std::string_view durationColumn; // task model name of field 40
    std::string_view notAvailable;
    std::vector<UnitLabel> units;
    std::string_view months[12];
};

const std::vector<Language>& languages()
{
    using U = DurationUnit;
    static const std::vector<Language> all = {
        {"Duration",
         "NA",
         {{"m", U::Minutes},
          {"min", U::Minutes},
          {"mins", U::Minutes},
          {"h", U::Hours},
          {"hr", U::Hours},
          {"hrs", U::Hours},
          {"hours", U::Hours},
          {"d", U::Days},
          {"day", U::Days},
          {"days", U::Days},
          {"w", U::Weeks},
          {"wk", U::Weeks},
          {"wks", U::Weeks},
          {"weeks", U::Weeks},
          {"mon", U::Months},
          {"mons", U::Months},
          {"months", U::Months},
          {"y", U::Years},
          {"yr", U::Years},
          {"yrs", U::Years},
          {"years", U::Years},
          {"%", U::Percent},
          {"em", U::ElapsedMinutes},
          {"emin", U::ElapsedMinutes},
          {"emins", U::ElapsedMinutes},
          {"eh", U::ElapsedHours},
          {"ehr", U::ElapsedHours},
          {"ehrs", U::ElapsedHours},
          {"ed", U::ElapsedDays},
          {"eday", U::ElapsedDays},
          {"edays", U::ElapsedDays},
          {"ew", U::ElapsedWeeks},
          {"ewk", U::ElapsedWeeks},
          {"ewks", U::ElapsedWeeks},
          {"emon", U::ElapsedMonths},
          {"emons", U::ElapsedMonths},
          {"ey", U::ElapsedYears},
          {"eyr", U::ElapsedYears},
          {"eyrs", U::ElapsedYears},
          {"e%", U::ElapsedPercent}},
         {"january", "february", "march", "april", "may", "june", "july", "august", "september",
          "october", "november", "december"}},
        // German Project: "t" (Tage) for days, "f" (fortlaufend) marks elapsed units.
        {"Dauer",
         "NV",
         {{"m", U::Minutes},
          {"h", U::Hours},
          {"t", U::Days},
          {"w", U::Weeks},
          {"mon", U::Months},
          {"y", U::Years},
          {"%", U::Percent},
          {"fm", U::ElapsedMinutes},
          {"fh", U::ElapsedHours},
          {"ft", U::ElapsedDays},
          {"fw", U::ElapsedWeeks},
          {"fmon", U::ElapsedMonths},
          {"fy", U::ElapsedYears},
          {"f%", U::ElapsedPercent}},
         {"januar", "februar", "m\xC3\xA4rz", "april", "mai", "juni", "juli", "august", "september",
          "oktober", "november", "dezember"}},
    };
    return all;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Windows-1252, the code page of nearly every MPX file, without iconv: the
// bytes 0x80 to 0x9F as Unicode (0 where the code page has no character),
// the rest is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string cp1252ToUtf8(std::span<const std::byte> data)
{
    std::string out;
    out.reserve(data.size() + data.size() / 8);
    for (const std::byte b : data) {
        const auto c = static_cast<unsigned char>(b);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        char32_t u = c < 0xA0 ? kCp1252High[c - 0x80] : c;
        if (u == 0)
            u = 0xFFFD;
        if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

// Converts the whole file to UTF-8. The delimiters and digits are ASCII in
// every code page named here, so records can be split after the conversion.
// A byte the code page does not define becomes U+FFFD.
std::string toUtf8(std::span<const std::byte> data, std::string_view codePage)
{
    const std::string cp = lower(trimmed(codePage));
    if (cp == "437")
        return codePageToUtf8(data, CodePage::Dos437);
    if (cp == "850")
        return codePageToUtf8(data, CodePage::Dos850);
    if (cp == "mac")
        return codePageToUtf8(data, CodePage::MacRoman);
    if (cp == "zh")
        return codePageToUtf8(data, CodePage::Chinese);
    if (cp == "ru")
        return codePageToUtf8(data, CodePage::Cyrillic);
    return cp1252ToUtf8(data);
}

// The fields of one record: views into the line, or into `unquoted` for
// quoted fields. Kept across records so that its storage is reused.
struct Record
{
    std::vector<std::string_view> fields;
    std::deque<std::string> unquoted;

    std::size_t size() const { return fields.size(); }
    std::string_view operator[](std::size_t i) const { return fields[i]; }
};

// A field that begins with a quote may hold the delimiter; a doubled quote
// inside it is one quote.
void splitRecord(std::string_view line, char delimiter, Record& r)
{
    r.fields.clear();
    r.unquoted.clear();
    std::size_t i = 0;
    while (true) {
        if (i < line.size() && line[i] == '"') {
            std::string& field = r.unquoted.emplace_back();
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Anything between the closing quote and the delimiter belongs to the field.
            const std::size_t rest = line.find(delimiter, i);
            const std::size_t stop = rest == std::string_view::npos ? line.size() : rest;
            field.append(line.substr(i, stop - i));
            i = stop;
            r.fields.emplace_back(field);
        } else {
            const std::size_t next = line.find(delimiter, i);
            const std::size_t stop = next == std::string_view::npos ? line.size() : next;
            r.fields.push_back(line.substr(i, stop - i));
            i = stop;
        }
        if (i >= line.size())
            break;
        ++i; // the delimiter
    }
}

struct Settings
{
    char decimalSeparator = '.';
    char thousandsSeparator = ',';
    DurationUnit defaultUnit = DurationUnit::Days;
    int dateOrder = 1; // 0 MDY, 1 DMY, 2 YMD
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string amText = "am";
    std::string pmText = "pm";
    const Language* language = nullptr; // null: unknown, every language is tried
};

char firstChar(const Record& r, std::size_t i, char fallback)
{
    return i < r.size() && !r[i].empty() ? r[i][0] : fallback;
}

std::optional<int> intField(const Record& r, std::size_t i)
{
    if (i >= r.size())
        return std::nullopt;
    const std::string_view t = trimmed(r[i]);
    if (t.size() > 9 || t.starts_with('-') || t.starts_with('+'))
        return std::nullopt;
    const auto v = parseInteger(t);
    if (!v)
        return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<double> parseNumber(std::string_view text, const Settings& s)
{
    std::string plain;
    for (const char c : text) {
        if (c == s.decimalSeparator)
            plain += '.';
        else if (c == s.thousandsSeparator)
            continue;
        else if ((c >= '0' && c <= '9') || c == '-' || c == '+')
            plain += c;
        else
            return std::nullopt;
    }
    if (plain.size() > 40)
        return std::nullopt;
    return parseDecimal(plain);
}

// "50t", "0.13d", "1 ed", "2,5 h": the number as shown and its unit label.
std::optional<Duration> parseDuration(std::string_view text, const Settings& s)
{
    text = trimmed(text);
    Duration d;
    if (!text.empty() && text.back() == '?') {
        d.estimated = true;
        text.remove_suffix(1);
    }
    std::size_t n = 0;
    while (n < text.size() &&
           ((text[n] >= '0' && text[n] <= '9') || text[n] == '-' || text[n] == '+' ||
            text[n] == s.decimalSeparator || text[n] == s.thousandsSeparator))
        ++n;
    const auto value = parseNumber(text.substr(0, n), s);
    if (!value)
        return std::nullopt;
    d.value = *value;
    const std::string label = lower(trimmed(text.substr(n)));
    if (label.empty()) {
        d.unit = s.defaultUnit;
        return d;
    }
    for (const Language& lang : languages()) {
        if (s.language && s.language != &lang)
            continue;
        for (const UnitLabel& u : lang.units) {
            if (u.label == label) {
                d.unit = u.unit;
                return d;
            }
        }
    }
    return std::nullopt;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

int monthOfName(std::string_view word, const Settings& s)
{
    const std::string w = lower(word);
    if (w.size() < 3)
        return 0;
    for (const Language& lang : languages()) {
        if (s.language && s.language != &lang)
            continue;
        for (int m = 0; m < 12; ++m) {
            const std::string_view name = lang.months[m];
            // Full names and abbreviations ("Nov", "Nov.") both occur.
            std::string_view stem = w;
            if (stem.back() == '.')
                stem.remove_suffix(1);
            if (stem.size() >= 3 && name.substr(0, stem.size()) == stem)
                return m + 1;
        }
    }
    return 0;
}

bool yesField(std::string_view text)
{
    const std::string word = lower(trimmed(text));
    return std::find(std::begin(kYesTexts), std::end(kYesTexts), word) != std::end(kYesTexts);
}

// "50%", "12.5%" or "12,5%": the whole percent, half rounded up, within 0 to 100.
int percentField(std::string_view text, const Settings& s)
{
    text = trimmed(text);
    if (!text.empty() && text.back() == '%')
        text.remove_suffix(1);
    text = trimmed(text);
    int whole = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (ec != std::errc{} || whole < 0)
        return 0;
    const std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
    if (rest.size() >= 2 && rest[0] == s.decimalSeparator && rest[1] >= '5' && rest[1] <= '9')
        ++whole;
    return std::min(whole, 100);
}

struct Number
{
    int value;
    std::size_t digits;
    bool apostrophe;
};

// Dates in any of the layouts the date format codes give: weekday names are
// skipped, month names and numbers are placed by the file's date order.
// Layouts without a year or a month give no date.
std::optional<DateTime> parseDate(std::string_view text, const Settings& s, bool* hasTime)
{
    *hasTime = false;
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    for (const Language& lang : languages()) {
        if (text == lang.notAvailable)
            return std::nullopt;
    }
    std::vector<Number> numbers;
    int month = 0;
    int hour = -1, minute = 0;
    bool pm = false, am = false;

    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == s.dateSeparator || c == ',') {
            ++i;
            continue;
        }
        const bool apostrophe = c == '\'';
        if (apostrophe)
            ++i;
        if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            std::size_t j = i;
            int v = 0;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i < 6)
                v = v * 10 + (text[j++] - '0');
            if (j < text.size() && text[j] >= '0' && text[j] <= '9')
                return std::nullopt;
            if (j < text.size() && text[j] == s.timeSeparator && !apostrophe) {
                std::size_t k = j + 1;
                int mm = 0;
                const std::size_t start = k;
                while (k < text.size() && text[k] >= '0' && text[k] <= '9' && k - start < 2)
                    mm = mm * 10 + (text[k++] - '0');
                if (k == start)
                    return std::nullopt;
                hour = v;
                minute = mm;
                i = k;
                continue;
            }
            numbers.push_back({v, j - i, apostrophe});
            i = j;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != s.dateSeparator &&
               !(text[j] >= '0' && text[j] <= '9'))
            ++j;
        if (j == i)
            return std::nullopt;
        const std::string word = lower(text.substr(i, j - i));
        if (!s.amText.empty() && word == lower(s.amText))
            am = true;
        else if (!s.pmText.empty() && word == lower(s.pmText))
            pm = true;
        else if (const int m = monthOfName(word, s); m != 0 && month == 0)
            month = m;
        // Anything else is a weekday name.
        i = j;
    }

    int year = -1, day = -1;
    if (month != 0) {
        if (numbers.size() != 2)
            return std::nullopt;
        std::size_t yearIndex = s.dateOrder == 2 ? 0 : 1;
        for (std::size_t k = 0; k < 2; ++k) {
            if (numbers[k].apostrophe || numbers[k].digits >= 3)
                yearIndex = k;
        }
        year = numbers[yearIndex].value;
        day = numbers[1 - yearIndex].value;
        if (numbers[yearIndex].digits <= 2)
            year += year < 30 ? 2000 : 1900;
    } else {
        if (numbers.size() != 3)
            return std::nullopt;
        const int order[3][3] = {{2, 0, 1}, {2, 1, 0}, {0, 1, 2}}; // year, month, day index
        const int* o = order[std::clamp(s.dateOrder, 0, 2)];
        year = numbers[o[0]].value;
        month = numbers[o[1]].value;
        day = numbers[o[2]].value;
        if (numbers[o[0]].digits <= 2)
            year += year < 30 ? 2000 : 1900;
    }
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || year > 9999)
        return std::nullopt;

    DateTime t{year, month, day, 0, 0, 0};
    if (hour >= 0) {
        if (pm && hour < 12)
            hour += 12;
        else if (am && hour == 12)
            hour = 0;
        if (hour > 23 || minute > 59)
            return std::nullopt;
        t.hour = hour;
        t.minute = minute;
        *hasTime = true;
    }
    return t;
}

// "17:00", "05:00 pm", "5:00pm": minutes after midnight.
std::optional<int> parseClock(std::string_view text, const Settings& s)
{
    text = trimmed(text);
    const std::size_t sep = text.find(s.timeSeparator);
    if (sep == 0 || sep == std::string_view::npos || sep > 2 || sep + 3 > text.size())
        return std::nullopt;
    int hour = 0;
    for (std::size_t i = 0; i < sep; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        hour = hour * 10 + (text[i] - '0');
    }
    const int tens = text[sep + 1] - '0', ones = text[sep + 2] - '0';
    if (tens < 0 || tens > 5 || ones < 0 || ones > 9)
        return std::nullopt;
    const std::string suffix = lower(trimmed(text.substr(sep + 3)));
    if (!suffix.empty() && !s.pmText.empty() && suffix == lower(s.pmText) && hour < 12)
        hour += 12;
    else if (!suffix.empty() && !s.amText.empty() && suffix == lower(s.amText) && hour == 12)
        hour = 0;
    if (hour > 23)
        return std::nullopt;
    return hour * 60 + tens * 10 + ones;
}

using base::dateOfDayNumber;
using base::dayNumber;
using base::weekday; // 0 = Sunday; the calendar records count 1 = Sunday

// Working periods per weekday (Sunday first), minutes after midnight, from
// the hours records of one base calendar.
using Week = std::array<std::vector<std::pair<int, int>>, 7>;

const Week& standardWeek()
{
    static const Week week = [] {
        Week w;
        for (std::size_t d = 1; d <= 5; ++d)
            w[d] = {{480, 720}, {780, 1020}};
        return w;
    }();
    return week;
}

// The finish of work of `minutes` begun at `start`: working time follows the
// calendar's periods, elapsed time the clock. Empty when it cannot be placed.
std::optional<DateTime> finishOfWork(const DateTime& start, double minutes, bool elapsed,
                                     const Week& week)
{
    if (!(minutes >= 0) || minutes > 1e9)
        return std::nullopt;
    const auto at = [](long long dayNo, long long minuteOfDay) {
        DateTime t = dateOfDayNumber(dayNo + minuteOfDay / 1440);
        t.hour = static_cast<int>(minuteOfDay % 1440 / 60);
        t.minute = static_cast<int>(minuteOfDay % 60);
        return t;
    };
    long long day = dayNumber(start);
    if (elapsed)
        return at(day, start.hour * 60 + start.minute + std::llround(minutes));

    double perWeek = 0;
    for (const auto& periods : week) {
        for (const auto& [from, to] : periods)
            perWeek += to - from;
    }
    if (perWeek <= 0)
        return std::nullopt;
    double left = minutes;
    int clock = start.hour * 60 + start.minute;
    // Whole weeks at once after the first; the rest takes at most two more.
    for (int step = 0; step < 22; ++step) {
        if (step == 7 && left > perWeek) {
            const double weeks = std::floor((left - 1) / perWeek);
            day += static_cast<long long>(weeks) * 7;
            left -= weeks * perWeek;
        }
        for (const auto& [from, to] : week[static_cast<std::size_t>(weekday(day))]) {
            const int begin = std::max(from, clock);
            if (to <= begin)
                continue;
            if (left <= to - begin)
                return at(day, begin + std::llround(left));
            left -= to - begin;
        }
        ++day;
        clock = 0;
    }
    return std::nullopt;
}

// The minutes of a duration as a whole number. The file shows at most two
// decimals, so "0.13 days" stands for anything from 60 to 64.8 minutes: take
// the roundest minute count the text allows (whole hours, then half and
// quarter hours, then five minutes), since that is what schedules hold.
double durationMinutes(const Duration& d, const ProjectProperties& p)
{
    const double perUnit = minutesPerUnit(d.unit, p);
    const double m = d.value * perUnit;
    const double slack = 0.005 * perUnit;
    for (const double step : {60.0, 30.0, 15.0, 5.0, 1.0}) {
        const double nearest = std::round(m / step) * step;
        if (std::fabs(nearest - m) <= slack + 1e-9)
            return nearest;
    }
    return std::round(m);
}

} // namespace

ReadResult readMpx(std::span<const std::byte> data)
{
    if (data.size() < 4 || std::memcmp(data.data(), "MPX", 3) != 0)
        return ReadResult::failure("not a schedule file");
    const char delimiter = static_cast<char>(data[3]);
    if (delimiter == '\r' || delimiter == '\n' || delimiter == '"' ||
        (delimiter >= '0' && delimiter <= '9'))
        return ReadResult::failure("damaged file");

    std::size_t firstEnd = 0;
    while (firstEnd < data.size() && data[firstEnd] != std::byte{'\n'} &&
           data[firstEnd] != std::byte{'\r'})
        ++firstEnd;
    Record r;
    splitRecord(std::string_view(reinterpret_cast<const char*>(data.data()), firstEnd), delimiter,
                r);
    const std::string text = toUtf8(data, r.size() > 3 ? std::string(r[3]) : "ANSI");
    // The creation record names the writing program and the file version.
    std::string application;
    splitRecord(std::string_view(text).substr(0, text.find_first_of("\r\n")), delimiter, r);
    if (r.size() > 2 && !trimmed(r[1]).empty())
        application = std::string(trimmed(r[1])) + ' ' + std::string(trimmed(r[2]));

    Settings settings;
    ProjectProperties properties;
    std::vector<int> taskModel;
    std::vector<std::string> taskColumns;
    struct Row
    {
        Task task;
        std::optional<int> id;
        bool startHasTime = true;
        bool finishHasTime = true;
    };
    int defaultStart = 480;
    std::map<std::string, Week> calendars;
    std::string calendarName; // of the base calendar whose hours follow
    std::string projectCalendar = "Standard";
    std::vector<Row> rows;
    bool allHaveIds = true;
    bool tasksWithoutModel = false;

    std::size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::string_view line(text.data() + pos, end - pos);
        pos = end;
        while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
        if (first) {
            first = false;
            continue;
        }
        if (trimmed(line).empty())
            continue;
        splitRecord(line, delimiter, r);
        const auto number = intField(r, 0);
        if (!number)
            continue; // not a record this reader needs
        switch (*number) {
        case 10:
            settings.thousandsSeparator = firstChar(r, 4, '\0');
            settings.decimalSeparator = firstChar(r, 5, '.');
            if (settings.thousandsSeparator == settings.decimalSeparator)
                settings.thousandsSeparator = '\0';
            break;
        case 11:
            if (const auto u = intField(r, 1)) {
                const DurationUnit units[] = {DurationUnit::Minutes, DurationUnit::Hours,
                                              DurationUnit::Days, DurationUnit::Weeks};
                if (*u >= 0 && *u < 4)
                    settings.defaultUnit = units[*u];
            }
            if (r.size() > 5) {
                const auto perDay = parseNumber(trimmed(r[4]), settings);
                const auto perWeek = parseNumber(trimmed(r[5]), settings);
                if (perDay && *perDay > 0 && *perDay <= 24)
                    properties.minutesPerDay = static_cast<int>(std::lround(*perDay * 60));
                if (perWeek && *perWeek > 0 && *perWeek <= 168)
                    properties.minutesPerWeek = static_cast<int>(std::lround(*perWeek * 60));
            }
            break;
        case 12:
            settings.dateOrder = intField(r, 1).value_or(1);
            settings.dateSeparator = firstChar(r, 4, '/');
            settings.timeSeparator = firstChar(r, 5, ':');
            if (const auto start = intField(r, 3); start && *start < 1440)
                defaultStart = *start;
            if (r.size() > 7) {
                settings.amText = std::string(trimmed(r[6]));
                settings.pmText = std::string(trimmed(r[7]));
            }
            break;
        case 20:
            calendarName = r.size() > 1 ? std::string(trimmed(r[1])) : std::string();
            calendars[calendarName] = Week{};
            break;
        case 25:
            if (const auto day = intField(r, 1); day && *day >= 1 && *day <= 7) {
                auto it = calendars.find(calendarName);
                if (it == calendars.end())
                    break;
                auto& periods = it->second[static_cast<std::size_t>(*day - 1)];
                periods.clear();
                for (std::size_t i = 2; i + 1 < r.size(); i += 2) {
                    const auto from = parseClock(r[i], settings);
                    auto to = parseClock(r[i + 1], settings);
                    if (to && *to == 0)
                        to = 1440; // "00:00" closes the day at midnight
                    if (from && to && *from < *to)
                        periods.emplace_back(*from, *to);
                }
            }
            break;
        case 30:
            if (r.size() > 4 && !trimmed(r[4]).empty())
                projectCalendar = std::string(trimmed(r[4]));
            break;
        case 60:
            taskColumns.assign(r.fields.begin() + 1, r.fields.end());
            break;
        case 61:
            taskModel.clear();
            for (std::size_t i = 1; i < r.size(); ++i)
                taskModel.push_back(intField(r, i).value_or(0));
            break;
        case 70: {
            if (taskModel.empty()) {
                tasksWithoutModel = true;
                break;
            }
            if (!settings.language) {
                // The task model names are in the language of the writing Project.
                for (std::size_t i = 0; i < taskModel.size() && i < taskColumns.size(); ++i) {
                    if (taskModel[i] != kFieldDuration)
                        continue;
                    for (const Language& lang : languages()) {
                        if (trimmed(taskColumns[i]) == lang.durationColumn)
                            settings.language = &lang;
                    }
                }
            }
            Row row;
            for (std::size_t i = 0; i < taskModel.size() && i + 1 < r.size(); ++i) {
                const std::string_view v = r[i + 1];
                switch (taskModel[i]) {
                case kFieldName:
                    row.task.name = v;
                    break;
                case kFieldDuration:
                    row.task.duration = parseDuration(v, settings);
                    break;
                case kFieldStart:
                    row.task.start = parseDate(v, settings, &row.startHasTime);
                    break;
                case kFieldFinish:
                    row.task.finish = parseDate(v, settings, &row.finishHasTime);
                    break;
                case kFieldId:
                    row.id = intField(r, i + 1);
                    break;
                case kFieldUniqueId:
                    row.task.uniqueId = intField(r, i + 1).value_or(0);
                    break;
                case kFieldOutlineLevel:
                    row.task.outlineLevel = intField(r, i + 1).value_or(1);
                    break;
                case kFieldWbs:
                    row.task.wbs = v;
                    break;
                case kFieldPercentComplete:
                    row.task.percentComplete = percentField(v, settings);
                    break;
                case kFieldMilestone:
                    row.task.milestone = yesField(v);
                    break;
                default:
                    break;
                }
            }
            if (row.id && *row.id == 0)
                break; // the project summary task
            allHaveIds = allHaveIds && row.id.has_value();
            row.task.id = row.id.value_or(0);
            rows.push_back(std::move(row));
            break;
        }
        default:
            break;
        }
    }
    if (tasksWithoutModel)
        return ReadResult::failure("damaged file");

    // Date layouts without a time leave the time to the reader. Project shows
    // such a task from the default start time to the end of its work, so a
    // one-day task runs 08:00 to 17:00, not midnight to midnight. The finish
    // is worked out from the duration over the project calendar; where that
    // lands on another day than the file's finish date, the end of that
    // working day is taken instead.
    const Week* week = &standardWeek();
    if (const auto it = calendars.find(projectCalendar); it != calendars.end())
        week = &it->second;
    for (Row& row : rows) {
        Task& t = row.task;
        if (t.start && !row.startHasTime) {
            t.start->hour = defaultStart / 60;
            t.start->minute = defaultStart % 60;
        }
        if (!t.finish || row.finishHasTime)
            continue;
        const DateTime date = *t.finish;
        std::optional<DateTime> worked;
        if (t.start && t.duration && t.duration->unit != DurationUnit::Percent &&
            t.duration->unit != DurationUnit::ElapsedPercent) {
            const bool elapsed = t.duration->unit >= DurationUnit::ElapsedMinutes;
            worked =
                finishOfWork(*t.start, durationMinutes(*t.duration, properties), elapsed, *week);
        }
        if (worked && worked->year == date.year && worked->month == date.month &&
            worked->day == date.day) {
            *t.finish = *worked;
            continue;
        }
        const auto& periods = (*week)[static_cast<std::size_t>(weekday(dayNumber(date)))];
        const int end = periods.empty() ? 17 * 60 : periods.back().second;
        if (end >= 1440) {
            *t.finish = dateOfDayNumber(dayNumber(date) + 1);
        } else {
            t.finish->hour = end / 60;
            t.finish->minute = end % 60;
        }
    }

    if (allHaveIds) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row& a, const Row& b) { return *a.id < *b.id; });
    }
    Schedule s;
    s.format = FileFormat::Mpx;
    s.application = std::move(application);
    s.properties = properties;
    s.properties.defaultDurationUnit = settings.defaultUnit;
    s.tasks.reserve(rows.size());
    for (Row& r : rows)
        s.tasks.push_back(std::move(r.task));
    return ReadResult::success(std::move(s));
}

} // namespace taskgrid::schedule
