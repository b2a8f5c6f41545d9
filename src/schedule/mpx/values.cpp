/*
 * Turns the text of MPX fields into numbers, durations, dates, times of day and percentages, using
 * the separators, date order, AM and PM texts, default unit and language held in Settings. A date
 * takes two steps: partsOfDate scans the text into numbers, a month name, a time and AM or PM
 * marks; placedDate then assigns the numbers to year, month and day by the date order, and
 * parseDate adds the time. parseDuration builds on parseNumber, and parseClock reads the hours of
 * calendar records. Text that cannot be read gives nullopt, or 0 from percentField.
 */
#include "values.h"

#include "language.h"

#include "base/civil.h"
#include "schedule/numbers.h"
#include "schedule/text.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace taskgrid::schedule::mpx {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct Number
{
    int value;
    // Digits as written, so "05" counts two; fullYear treats two digits or fewer as a short year.
    std::size_t digits;
    bool apostrophe; // 'yy: always the year
};

// The pieces of a date text before the file's date order places them.
struct DateParts
{
    std::vector<Number> numbers;
    int month = 0; // from a month name
    int hour = -1; // -1: no time of day
    int minute = 0;
    bool am = false;
    bool pm = false;
};

// Weekday names are passed over; month names, numbers, a time and the AM and
// PM texts are collected.
std::optional<DateParts> partsOfDate(std::string_view text, const Settings& s)
{
    DateParts p;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == s.dateSeparator || c == ',') {
            ++i;
            continue;
        }
        // An apostrophe marks the next number as a year and keeps it from being read as an hour.
        const bool apostrophe = c == '\'';
        if (apostrophe)
            ++i;
        if (i < text.size() && isDigit(text[i])) {
            std::size_t j = i;
            int v = 0;
            // At most six digits are read; a seventh makes the whole text unreadable, so "1234567"
            // gives no date.
            while (j < text.size() && isDigit(text[j]) && j - i < 6)
                v = v * 10 + (text[j++] - '0');
            if (j < text.size() && isDigit(text[j]))
                return std::nullopt;
            // A number followed by the time separator is the hour, with up to two minute digits
            // after it: "8:05" gives 8 and 5. The range is checked in parseDate.
            if (j < text.size() && text[j] == s.timeSeparator && !apostrophe) {
                std::size_t k = j + 1;
                int mm = 0;
                const std::size_t start = k;
                while (k < text.size() && isDigit(text[k]) && k - start < 2)
                    mm = mm * 10 + (text[k++] - '0');
                if (k == start)
                    return std::nullopt;
                p.hour = v;
                p.minute = mm;
                i = k;
                continue;
            }
            p.numbers.push_back({v, j - i, apostrophe});
            i = j;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != s.dateSeparator && !isDigit(text[j]))
            ++j;
        // Reached when an apostrophe is followed by a blank, a separator or the end of the text,
        // which gives no date.
        if (j == i)
            return std::nullopt;
        const std::string word = lower(text.substr(i, j - i));
        if (!s.amText.empty() && word == lower(s.amText))
            p.am = true;
        else if (!s.pmText.empty() && word == lower(s.pmText))
            p.pm = true;
        else if (const int m = monthOfName(word, s.language); m != 0 && p.month == 0)
            p.month = m;
        // Anything else is a weekday name.
        i = j;
    }
    return p;
}

// Two-digit years: 00 to 29 are this century's, 30 to 99 the last one's.
int fullYear(const Number& n)
{
    // Example: 98 gives 1998, 05 gives 2005, and 2024 stays 2024.
    return n.digits <= 2 ? n.value + (n.value < 30 ? 2000 : 1900) : n.value;
}

// Year, month and day from the numbers, placed by the file's date order; a
// layout without a year or a month gives no date.
std::optional<DateTime> placedDate(const DateParts& p, const Settings& s)
{
    const std::vector<Number>& numbers = p.numbers;
    int year = -1, month = p.month, day = -1;
    // With a month name, the two numbers are day and year. Example: "Nov 5, 2024" gives the
    // numbers 5 and 2024; the four digits make index 1 the year, so day 5.
    if (month != 0) {
        if (numbers.size() != 2)
            return std::nullopt;
        std::size_t yearIndex = s.dateOrder == 2 ? 0 : 1;
        for (std::size_t k = 0; k < 2; ++k) {
            if (numbers[k].apostrophe || numbers[k].digits >= 3)
                yearIndex = k;
        }
        year = fullYear(numbers[yearIndex]);
        day = numbers[1 - yearIndex].value;
    } else {
        if (numbers.size() != 3)
            return std::nullopt;
        // Rows for date order 0, 1 and 2: month/day/year, day/month/year, year/month/day. Example
        // with order 1, "05/11/24": day 5, month 11, year 2024.
        const int order[3][3] = {{2, 0, 1}, {2, 1, 0}, {0, 1, 2}}; // year, month, day index
        const int* o = order[std::clamp(s.dateOrder, 0, 2)];
        year = fullYear(numbers[o[0]]);
        month = numbers[o[1]].value;
        day = numbers[o[2]].value;
    }
    // The day is checked against that month's length, so "31/04/24" gives no date.
    if (month < 1 || month > 12 || day < 1 || day > base::daysInMonth(year, month) || year > 9999)
        return std::nullopt;
    return DateTime{year, month, day, 0, 0, 0};
}

// 12 am is midnight, 12 pm noon.
int hourOfDay(int hour, bool am, bool pm)
{
    // Example: 11 pm gives 23; an hour already past 12 stays as it is.
    if (pm && hour < 12)
        return hour + 12;
    if (am && hour == 12)
        return 0;
    return hour;
}

} // namespace

std::optional<double> parseNumber(std::string_view text, const Settings& s)
{
    // Every task field goes through here: the plain form is built on the stack.
    constexpr std::size_t kLongest = 40;
    char plain[kLongest];
    std::size_t n = 0;
    for (const char c : text) {
        char kept;
        // The decimal separator is tested first. Example with ',' decimal and '.' thousands:
        // "1.234,5" becomes "1234.5".
        if (c == s.decimalSeparator)
            kept = '.';
        else if (c == s.thousandsSeparator)
            continue;
        else if (isDigit(c) || c == '-' || c == '+')
            kept = c;
        else
            return std::nullopt;
        // A 41st kept character gives nullopt instead of writing past the buffer.
        if (n == kLongest)
            return std::nullopt;
        plain[n++] = kept;
    }
    return parseDecimal(std::string_view(plain, n));
}

std::optional<Duration> parseDuration(std::string_view text, const Settings& s)
{
    text = trimmed(text);
    Duration d;
    // A trailing '?' marks the duration as estimated, e.g. "3d?".
    if (!text.empty() && text.back() == '?') {
        d.estimated = true;
        text.remove_suffix(1);
    }
    std::size_t n = 0;
    // The number runs as far as digits, signs and separators go; the rest is the unit label, e.g.
    // "10d" gives 10 and "d".
    while (n < text.size() && (isDigit(text[n]) || text[n] == '-' || text[n] == '+' ||
                               text[n] == s.decimalSeparator || text[n] == s.thousandsSeparator))
        ++n;
    const auto value = parseNumber(text.substr(0, n), s);
    if (!value)
        return std::nullopt;
    d.value = *value;
    const std::string label = lower(trimmed(text.substr(n)));
    if (label.empty()) {
        // A bare number is in the file's default duration unit.
        d.unit = s.defaultUnit;
        return d;
    }
    const auto unit = unitOfLabel(label, s.language);
    if (!unit)
        return std::nullopt;
    d.unit = *unit;
    return d;
}

std::optional<DateTime> parseDate(std::string_view text, const Settings& s, bool& hasTime)
{
    // Cleared first so that every early return leaves it false.
    hasTime = false;
    text = trimmed(text);
    if (text.empty() || isNotAvailable(text))
        return std::nullopt;
    const auto parts = partsOfDate(text, s);
    if (!parts)
        return std::nullopt;
    auto date = placedDate(*parts, s);
    // A date without a time keeps 00:00 with hasTime false, for placeMissingTimes to fill in.
    if (!date || parts->hour < 0)
        return date;
    const int hour = hourOfDay(parts->hour, parts->am, parts->pm);
    // Example: "1:30 pm" gives hour 13, minute 30.
    if (hour > 23 || parts->minute > 59)
        return std::nullopt;
    date->hour = hour;
    date->minute = parts->minute;
    hasTime = true;
    return date;
}

std::optional<int> parseClock(std::string_view text, const Settings& s)
{
    text = trimmed(text);
    const std::size_t sep = text.find(s.timeSeparator);
    // The separator must come after one or two characters with at least two after it: "8:00"
    // passes, ":30" and "123:00" do not.
    if (sep == 0 || sep == std::string_view::npos || sep > 2 || sep + 3 > text.size())
        return std::nullopt;
    int hour = 0;
    for (std::size_t i = 0; i < sep; ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        hour = hour * 10 + (text[i] - '0');
    }
    const int tens = text[sep + 1] - '0', ones = text[sep + 2] - '0';
    // A non-digit gives a value outside 0 to 9 and is refused; the tens limit keeps minutes to 00
    // to 59.
    if (tens < 0 || tens > 5 || ones < 0 || ones > 9)
        return std::nullopt;
    const std::string suffix = lower(trimmed(text.substr(sep + 3)));
    const bool pm = !suffix.empty() && !s.pmText.empty() && suffix == lower(s.pmText);
    const bool am = !suffix.empty() && !s.amText.empty() && suffix == lower(s.amText);
    hour = hourOfDay(hour, am, pm);
    if (hour > 23)
        return std::nullopt;
    // Minutes after midnight: "1:30 PM" with the PM text "PM" gives 810.
    return hour * 60 + tens * 10 + ones;
}

int percentField(std::string_view text, const Settings& s)
{
    text = trimmed(text);
    if (!text.empty() && text.back() == '%')
        text.remove_suffix(1);
    text = trimmed(text);
    int whole = 0;
    // A leading minus is read, so a negative value falls to 0 below.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (ec != std::errc{} || whole < 0)
        return 0;
    const std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
    // Only the first decimal digit rounds: "49.5%" gives 50, "49.49" gives 49; the result is
    // capped at 100.
    if (rest.size() >= 2 && rest[0] == s.decimalSeparator && rest[1] >= '5' && rest[1] <= '9')
        ++whole;
    return std::min(whole, 100);
}

} // namespace taskgrid::schedule::mpx
