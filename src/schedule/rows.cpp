#include "rows.h"

#include "numbers.h"

#include <charconv>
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

std::string decimal(long long n)
{
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

} // namespace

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

std::string formatDateTimeWithSeconds(const DateTime& t)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

std::string fieldText(const Task& task, Field field)
{
    switch (field) {
    case Field::Name:
        return task.name;
    case Field::Duration:
        return task.duration ? formatDuration(*task.duration) : std::string();
    case Field::Start:
        return task.start ? formatDateTime(*task.start) : std::string();
    case Field::Finish:
        return task.finish ? formatDateTime(*task.finish) : std::string();
    case Field::Id:
        return decimal(task.id);
    case Field::UniqueId:
        return decimal(task.uniqueId);
    case Field::OutlineLevel:
        return decimal(task.outlineLevel);
    case Field::Wbs:
        return task.wbs;
    case Field::PercentComplete:
        return decimal(task.percentComplete) + '%';
    case Field::Summary:
        return task.summary ? "Yes" : "No";
    case Field::Milestone:
        return task.milestone ? "Yes" : "No";
    }
    return {};
}

std::string canonicalRows(const Schedule& s)
{
    return canonicalRows(s, kFourFields);
}

std::string canonicalRows(const Schedule& s, std::span<const Field> fields)
{
    std::string out;
    for (const Task& task : s.tasks) {
        if (task.blank)
            continue;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += '\t';
            if (fields[i] == Field::Name)
                appendEscaped(out, task.name);
            else if (fields[i] == Field::Wbs)
                appendEscaped(out, task.wbs);
            else
                out += fieldText(task, fields[i]);
        }
        out += '\n';
    }
    return out;
}

} // namespace taskgrid::schedule
