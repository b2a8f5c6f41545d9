#include "calendar.h"

#include "schedule/units.h"

#include <algorithm>
#include <cmath>

namespace taskgrid::schedule::mpx {

namespace {

constexpr int kMinutesPerDay = 1440;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long dayNumber(int y, int m, int d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

DateTime dateOfDayNumber(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    DateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    t.hour = t.minute = t.second = 0;
    return t;
}

long long dayNumber(const DateTime& t)
{
    return dayNumber(t.year, t.month, t.day);
}

// 0 = Sunday, as the calendar records count days (1 = Sunday).
int weekday(long long dayNo)
{
    return static_cast<int>(((dayNo + 4) % 7 + 7) % 7); // 1970-01-01 was a Thursday
}

const std::vector<std::pair<int, int>>& periodsOf(const Week& week, long long dayNo)
{
    return week[static_cast<std::size_t>(weekday(dayNo))];
}

DateTime at(long long dayNo, long long minuteOfDay)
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
    if (!(minutes >= 0) || minutes > 1e9)
        return std::nullopt;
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
        for (const auto& [from, to] : periodsOf(week, day)) {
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

DateTime endOfWorkingDay(const DateTime& date, const Week& week)
{
    const long long day = dayNumber(date);
    const auto& periods = periodsOf(week, day);
    const int end = periods.empty() ? 17 * 60 : periods.back().second;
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
    const double slack = 0.005 * perUnit;
    for (const double step : {60.0, 30.0, 15.0, 5.0, 1.0}) {
        const double nearest = std::round(m / step) * step;
        if (std::fabs(nearest - m) <= slack + 1e-9)
            return nearest;
    }
    return std::round(m);
}

} // namespace taskgrid::schedule::mpx
