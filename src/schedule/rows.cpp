#include "rows.h"

#include "numbers.h"

#include <cmath>
#include <cstdio>

namespace taskgrid::schedule {

namespace {

struct UnitLabel
{
    const char* label;
    bool percent;
};

UnitLabel labelOf(DurationUnit unit)
{
    switch (unit) {
    case DurationUnit::Minutes:
        return {"min", false};
    case DurationUnit::Hours:
        return {"hr", false};
    case DurationUnit::Days:
        return {"day", false};
    case DurationUnit::Weeks:
        return {"wk", false};
    case DurationUnit::Months:
        return {"mon", false};
    case DurationUnit::Years:
        return {"yr", false};
    case DurationUnit::Percent:
        return {"%", true};
    case DurationUnit::ElapsedMinutes:
        return {"emin", false};
    case DurationUnit::ElapsedHours:
        return {"ehr", false};
    case DurationUnit::ElapsedDays:
        return {"eday", false};
    case DurationUnit::ElapsedWeeks:
        return {"ewk", false};
    case DurationUnit::ElapsedMonths:
        return {"emon", false};
    case DurationUnit::ElapsedYears:
        return {"eyr", false};
    case DurationUnit::ElapsedPercent:
        return {"e%", true};
    }
    return {"day", false};
}

// The value in hundredths, half away from zero. Values such as 2.675 are not
// exact in binary; snapping to 1e-6 of a hundredth first lets them round the way
// the decimal reads instead of by their representation error.
long long hundredths(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double scaled = value * 100.0;
    if (std::fabs(scaled) > 9e15)
        return scaled < 0 ? -900000000000000000LL : 900000000000000000LL;
    const double snapped = std::round(scaled * 1e6) / 1e6;
    return static_cast<long long>(std::round(snapped));
}

std::string formatHundredths(long long h)
{
    std::string out;
    if (h < 0) {
        out += '-';
        h = -h;
    }
    out += integerText(h / 100);
    const int frac = static_cast<int>(h % 100);
    if (frac != 0) {
        out += '.';
        out += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0)
            out += static_cast<char>('0' + frac % 10);
    }
    return out;
}

void appendEscaped(std::string& out, const std::string& text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

std::string formatDuration(const Duration& d)
{
    const long long h = hundredths(d.value);
    const UnitLabel unit = labelOf(d.unit);
    std::string out = formatHundredths(h);
    if (unit.percent) {
        out += unit.label;
    } else {
        out += ' ';
        out += unit.label;
        // Singular only for what reads as exactly 1.
        if (h != 100)
            out += 's';
    }
    if (d.estimated)
        out += '?';
    return out;
}

std::string formatDateTime(const DateTime& t)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    return buf;
}

std::string canonicalRows(const Schedule& s)
{
    std::string out;
    for (const Task& task : s.tasks) {
        if (task.blank)
            continue;
        appendEscaped(out, task.name);
        out += '\t';
        if (task.duration)
            out += formatDuration(*task.duration);
        out += '\t';
        if (task.start)
            out += formatDateTime(*task.start);
        out += '\t';
        if (task.finish)
            out += formatDateTime(*task.finish);
        out += '\n';
    }
    return out;
}

} // namespace taskgrid::schedule
