#pragma once

#include "schedule/model.h"

#include <optional>
#include <string>
#include <string_view>

// Field values as the file's settings write them: numbers with the file's
// separators, durations with unit labels in the writer's language, dates and
// times in the file's order and separators.
namespace taskgrid::schedule::mpx {

struct Language;

// Set by the settings records before the tasks; Project's defaults until then.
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

// "1,234.5" under the file's separators; nothing but digits, signs and separators.
std::optional<double> parseNumber(std::string_view text, const Settings& s);

// "50t", "0.13d", "1 ed", "2,5 h", "3d?": the number as shown and its unit
// label; no label is the default unit.
std::optional<Duration> parseDuration(std::string_view text, const Settings& s);

// Dates in any of the layouts the date format codes give. `hasTime` tells
// whether the text held a time of day; without one the time is midnight.
std::optional<DateTime> parseDate(std::string_view text, const Settings& s, bool& hasTime);

// "17:00", "05:00 pm", "5:00pm": minutes after midnight.
std::optional<int> parseClock(std::string_view text, const Settings& s);

// "50%", "12.5%" or "12,5%": the whole percent, half rounded up, within 0 to 100.
int percentField(std::string_view text, const Settings& s);

} // namespace taskgrid::schedule::mpx
