/*
 * Maps file codes to duration units and currency positions, and gives the length of each unit in
 * minutes, using the project's day, week and month settings when they are positive.
 */
#include "units.h"

namespace taskgrid::schedule {

std::optional<DurationUnit> unitOfCode(int code)
{
    switch (code) {
    case 3:
        return DurationUnit::Minutes;
    case 4:
        return DurationUnit::ElapsedMinutes;
    case 5:
        return DurationUnit::Hours;
    case 6:
        return DurationUnit::ElapsedHours;
    case 7:
        return DurationUnit::Days;
    case 8:
        return DurationUnit::ElapsedDays;
    case 9:
        return DurationUnit::Weeks;
    case 10:
        return DurationUnit::ElapsedWeeks;
    case 11:
        return DurationUnit::Months;
    case 12:
        return DurationUnit::ElapsedMonths;
    case 19:
        return DurationUnit::Percent;
    case 20:
        return DurationUnit::ElapsedPercent;
    default:
        return std::nullopt;
    }
}

DurationUnit unitOfCode(int code, DurationUnit projectDefault)
{
    return unitOfCode(code).value_or(projectDefault);
}

std::optional<DurationUnit> workUnitOf(int code)
{
    switch (code) {
    case 1:
        return DurationUnit::Minutes;
    case 2:
        return DurationUnit::Hours;
    case 3:
        return DurationUnit::Days;
    case 4:
        return DurationUnit::Weeks;
    case 5:
        return DurationUnit::Months;
    default:
        return std::nullopt;
    }
}

// The range check comes before indexing, so a code outside 0 to 3 gives nothing.
std::optional<CurrencyPosition> currencyPositionOf(long long code)
{
    constexpr CurrencyPosition kPositions[] = {CurrencyPosition::Before, CurrencyPosition::After,
                                               CurrencyPosition::BeforeWithSpace,
                                               CurrencyPosition::AfterWithSpace};
    if (code < 0 || code > 3)
        return std::nullopt;
    return kPositions[code];
}

// The minutes are divided by one unit's length. With days as the default unit and 480 minutes a
// day, 960 minutes gives 2 days.
Duration workInDefaultUnit(double minutes, const ProjectProperties& p)
{
    Duration work;
    work.unit = p.defaultWorkUnit;
    work.value = minutes / minutesPerUnit(work.unit, p);
    return work;
}

double minutesPerUnit(DurationUnit unit, const ProjectProperties& p)
{
    switch (unit) {
    case DurationUnit::Minutes:
    case DurationUnit::ElapsedMinutes:
        return 1;
    case DurationUnit::Hours:
    case DurationUnit::ElapsedHours:
        return 60;
    case DurationUnit::Days:
        // A non-positive setting falls back to a default: 480 minutes a day, 2400 a week.
        return p.minutesPerDay > 0 ? p.minutesPerDay : 480;
    case DurationUnit::ElapsedDays:
        return 1440;
    case DurationUnit::Weeks:
        return p.minutesPerWeek > 0 ? p.minutesPerWeek : 2400;
    case DurationUnit::ElapsedWeeks:
        return 10080;
    // Working months are days times days per month: 480 × 20 = 9600 minutes by default.
    case DurationUnit::Months: {
        const double perDay = p.minutesPerDay > 0 ? p.minutesPerDay : 480;
        return perDay * (p.daysPerMonth > 0 ? p.daysPerMonth : 20);
    }
    // Elapsed units are calendar lengths: 43200 is 30 × 1440, and 525600 is 365 × 1440.
    case DurationUnit::ElapsedMonths:
        return 43200;
    case DurationUnit::Years: {
        const double perDay = p.minutesPerDay > 0 ? p.minutesPerDay : 480;
        // A year is twelve working months: 9600 × 12 = 115200 minutes by default.
        return perDay * (p.daysPerMonth > 0 ? p.daysPerMonth : 20) * 12;
    }
    case DurationUnit::ElapsedYears:
        return 525600;
    case DurationUnit::Percent:
    case DurationUnit::ElapsedPercent:
        return 1;
    }
    return 1;
}

} // namespace taskgrid::schedule
