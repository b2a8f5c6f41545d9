/*
 * Turns durations into clock times: working time walks a Week's periods day by day, elapsed time
 * runs on the clock, and days move as day numbers.
 */
#include "calendar.h"

#include "base/civil.h"
#include "schedule/units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace taskgrid::schedule::mpx {

namespace {

using base::dateOfDayNumber;
using base::dayNumber;

constexpr int kMinutesPerDay = 1440;

const std::vector<std::pair<int, int>>& periodsOf(const Week& week, std::int64_t dayNo)
{
    return week[static_cast<std::size_t>(base::weekday(dayNo))];
}

// Minutes past 1440 carry into later days: minute 1500 of day n is 01:00 on day n+1.
DateTime at(std::int64_t dayNo, long long minuteOfDay)
{
    DateTime t = dateOfDayNumber(dayNo + minuteOfDay / kMinutesPerDay);
    t.hour = static_cast<int>(minuteOfDay % kMinutesPerDay / 60);
    t.minute = static_cast<int>(minuteOfDay % 60);
    return t;
}

} // namespace

const Week& standardWeek()
{
    static const Week week = [] {
        Week w;
        for (std::size_t d = 1; d <= 5; ++d)
            w[d] = {{8 * 60, 12 * 60}, {13 * 60, 17 * 60}};
        return w;
    }();
    return week;
}

std::optional<DateTime> finishOfWork(const DateTime& start, double minutes, bool elapsed,
                                     const Week& week)
{
    // The negated test also rejects NaN.
    if (!(minutes >= 0) || minutes > 1e9)
        return std::nullopt;
    std::int64_t day = dayNumber(start);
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
            // Subtracting 1 keeps some work for the walk, so work ending on a week boundary
            // finishes in that week's last period: with 2400 per week and 4800 left, one week is
            // skipped.
            const double weeks = std::floor((left - 1) / perWeek);
            day += static_cast<std::int64_t>(weeks) * 7;
            left -= weeks * perWeek;
        }
        for (const auto& [from, to] : periodsOf(week, day)) {
            const int begin = std::max(from, clock);
            // Periods already over at the start clock are skipped.
            if (to <= begin)
                continue;
            // With <=, 480 minutes from Monday 08:00 end at 17:00 Monday, not next morning; zero
            // minutes land on the next working minute at or after the start.
            if (left <= to - begin)
                return at(day, begin + std::llround(left));
            left -= to - begin;
        }
        ++day;
        clock = 0;
    }
    return std::nullopt;
}

DateTime endOfWorkingDay(const DateTime& date, const Week& week)
{
    const std::int64_t day = dayNumber(date);
    const auto& periods = periodsOf(week, day);
    const int end = periods.empty() ? 17 * 60 : periods.back().second;
    // A period ending at 1440 means midnight, which is the start of the next day.
    if (end >= kMinutesPerDay)
        return dateOfDayNumber(day + 1);
    DateTime t = date;
    t.hour = end / 60;
    t.minute = end % 60;
    return t;
}

double durationMinutes(const Duration& d, const ProjectProperties& p)
{
    const double perUnit = minutesPerUnit(d.unit, p);
    const double m = d.value * perUnit;
    // Half of the last shown decimal: at 480 minutes a day, 0.13 days is 62.4 minutes with slack
    // 2.4, so 60 wins.
    const double slack = 0.005 * perUnit;
    for (const double step : {60.0, 30.0, 15.0, 5.0, 1.0}) {
        const double nearest = std::round(m / step) * step;
        if (std::fabs(nearest - m) <= slack + 1e-9)
            return nearest;
    }
    return std::round(m);
}

} // namespace taskgrid::schedule::mpx
