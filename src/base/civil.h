#pragma once

#include <chrono>
#include <cstdint>

// Calendar arithmetic shared by the readers and the workbook. Day numbers count
// from 1970-01-01 in the proleptic Gregorian calendar.
namespace taskgrid::base {

// Wall-clock date and time as a file or a cell holds it; no time zone.
struct DateTime
{
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The Gregorian calendar repeats every 400 years, 146,097 days, so std::chrono's
// calendar (years -32767..32767) can serve any year: only the cycle is counted here.
inline constexpr int kYearsPerCycle = 400;
inline constexpr std::int64_t kDaysPerCycle = 146097;

// `month` is 1..12; a day past the month's end runs on into the next month.
constexpr std::int64_t dayNumber(int year, int month, int day)
{
    using namespace std::chrono;
    const std::int64_t cycles = (year >= 0 ? year : year - (kYearsPerCycle - 1)) / kYearsPerCycle;
    const int yearInCycle = static_cast<int>(year - cycles * kYearsPerCycle);
    const year_month_day first{std::chrono::year{yearInCycle},
                               std::chrono::month{static_cast<unsigned>(month)},
                               std::chrono::day{1}};
    return (sys_days{first} + days{day - 1}).time_since_epoch().count() + cycles * kDaysPerCycle;
}

constexpr std::int64_t dayNumber(const DateTime& t)
{
    return dayNumber(t.year, t.month, t.day);
}

// Midnight of the given day.
constexpr DateTime dateOfDayNumber(std::int64_t n)
{
    using namespace std::chrono;
    const std::int64_t cycles = (n >= 0 ? n : n - (kDaysPerCycle - 1)) / kDaysPerCycle;
    const year_month_day ymd{sys_days{days{n - cycles * kDaysPerCycle}}};
    DateTime t;
    t.year = static_cast<int>(int(ymd.year()) + cycles * kYearsPerCycle);
    t.month = static_cast<int>(unsigned(ymd.month()));
    t.day = static_cast<int>(unsigned(ymd.day()));
    t.hour = t.minute = t.second = 0;
    return t;
}

// 0 is Sunday.
constexpr int weekday(std::int64_t n)
{
    return static_cast<int>(((n + 4) % 7 + 7) % 7); // 1970-01-01 was a Thursday
}

constexpr int daysInMonth(int year, int month)
{
    using namespace std::chrono;
    const int yearInCycle = (year % kYearsPerCycle + kYearsPerCycle) % kYearsPerCycle;
    const year_month_day_last last{std::chrono::year{yearInCycle},
                                   month_day_last{std::chrono::month{unsigned(month)}}};
    return int(unsigned(last.day()));
}

} // namespace taskgrid::base
