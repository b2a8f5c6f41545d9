/*
 * Turns the task model into text: durations, dates, money, predecessor links, assignments, and the
 * tab-separated canonical rows built from them. Every shown number goes through scaledRound, which
 * rounds to a fixed count of decimals as a whole number, and the digits are then written by hand
 * from that integer. fieldText gives one field's text for one task. canonicalRows joins the chosen
 * fields for each non-blank task and escapes the free-text ones. One table, kNamedFields, maps
 * field names to fields and back and sets the order of namedFields.
 */
#include "rows.h"

#include "numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace taskgrid::schedule {

namespace {

// The abbreviation written after a duration's number, and whether it is a percent unit. A percent
// label follows the number directly and never takes a plural s.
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
    // Reached only for a value outside the listed enumerators; such a duration is labelled as
    // days.
    return {"day", false};
}

// The value in units of 10^-digits, half away from zero. Values such as 2.675
// are not exact in binary; snapping to 1e-6 of a unit first lets them round the
// way the decimal reads instead of by their representation error.
long long scaledRound(double value, int digits)
{
    // NaN and infinities show as zero rather than reaching the integer cast.
    if (!std::isfinite(value))
        return 0;
    double scaled = value;
    for (int i = 0; i < digits; ++i)
        scaled *= 10.0;
    // Magnitudes past 9e15 units skip rounding and become a fixed ±9e17, so the cast below stays
    // within long long.
    if (std::fabs(scaled) > 9e15)
        return scaled < 0 ? -900000000000000000LL : 900000000000000000LL;
    // Worked case: 2.675 is stored just under 2.675, so at two digits the scaled value sits a hair
    // below 267.5. Snapped to millionths it becomes 267.5, which std::round takes to 268.
    const double snapped = std::round(scaled * 1e6) / 1e6;
    return static_cast<long long>(std::round(snapped));
}

long long hundredths(double value)
{
    return scaledRound(value, 2);
}

// `n` units of 10^-digits with all the digits kept, "," between thousands
// when asked; the sign is the caller's.
std::string fixedDecimals(long long n, int digits, bool thousands)
{
    // `n` must already be non-negative, so / and % split it cleanly into whole and fractional
    // parts.
    long long divisor = 1;
    for (int i = 0; i < digits; ++i)
        divisor *= 10;
    const std::string whole = integerText(n / divisor);
    std::string out;
    if (thousands) {
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // A comma goes before digit i when the digits left are a multiple of three: "1234567"
            // gets one before index 1 and one before index 4, giving "1,234,567".
            if (i > 0 && (whole.size() - i) % 3 == 0)
                out += ',';
            out += whole[i];
        }
    } else {
        out = whole;
    }
    if (digits > 0) {
        std::string frac = integerText(n % divisor);
        out += '.';
        // Restores the fraction's leading zeros: n 1205 with 2 digits has frac "5", which is
        // padded to "05" to give "12.05".
        out.append(static_cast<std::size_t>(digits) - frac.size(), '0');
        out += frac;
    }
    return out;
}

// Trailing fractional zeros are dropped: 300 gives "3", 250 gives "2.5", 205 gives "2.05", -150
// gives "-1.5".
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

// Escaping the backslash itself keeps the escapes unambiguous: a name holding a backslash followed
// by t becomes \\t, never the tab's \t.
void appendEscaped(std::string& out, std::string_view text)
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

// One rounded value decides both the digits and the plural: 0.999 days rounds to 100 hundredths
// and reads "1 day", 1.5 reads "1.5 days", and 0 reads "0 days". The estimate mark comes after the
// label, as in "1 day?".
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

// Fields are printed as stored, without range checks; snprintf cuts the text at the buffer's end
// rather than writing past it.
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

// Works on a copy, so the caller's duration keeps its estimate flag.
std::string formatAmount(const Duration& d)
{
    Duration plain = d;
    plain.estimated = false;
    return formatDuration(plain);
}

// The sign is taken from the rounded value, so -0.004 prints "0.00" and not "-0.00".
std::string formatCost(double value)
{
    const long long h = hundredths(value);
    std::string out = h < 0 ? "-" : "";
    return out + fixedDecimals(h < 0 ? -h : h, 2, false);
}

std::string formatCurrency(double value, const Currency& currency)
{
    // The file's digit count is held to 0..6, which keeps both the scaling and the divisor in
    // fixedDecimals small.
    const int digits = std::clamp(currency.digits, 0, 6);
    const long long n = scaledRound(value, digits);
    // The sign goes before the symbol in every position: -3 with symbol "£", placed Before with
    // two digits, gives "-£3.00".
    const std::string number = fixedDecimals(n < 0 ? -n : n, digits, true);
    std::string out = n < 0 ? "-" : "";
    switch (currency.position) {
    case CurrencyPosition::Before:
        return out + currency.symbol + number;
    case CurrencyPosition::BeforeWithSpace:
        return out + currency.symbol + ' ' + number;
    case CurrencyPosition::After:
        return out + number + currency.symbol;
    case CurrencyPosition::AfterWithSpace:
        return out + number + ' ' + currency.symbol;
    }
    // For a position outside the enumerators, the symbol goes before the number with no space.
    return out + currency.symbol + number;
}

// The type letters are left out only for a finish-to-start link whose lag rounds to zero
// hundredths, so a lag of 0.004 days still gives a plain "3".
std::string formatLink(const TaskLink& link)
{
    std::string out;
    if (!link.otherProject.empty()) {
        out += link.otherProject;
        out += '\\';
    }
    out += decimal(link.predecessorId);
    const bool lag = hundredths(link.lag.value) != 0;
    if (link.type != LinkType::FinishToStart || lag) {
        switch (link.type) {
        case LinkType::FinishToStart:
            out += "FS";
            break;
        case LinkType::StartToStart:
            out += "SS";
            break;
        case LinkType::FinishToFinish:
            out += "FF";
            break;
        case LinkType::StartToFinish:
            out += "SF";
            break;
        }
    }
    if (lag) {
        Duration amount = link.lag;
        // The sign is written here and the amount made positive, so formatAmount never prints its
        // own '-' after a '+'. Lag -1 day on predecessor 12 gives "12FS-1 day".
        out += amount.value < 0 ? '-' : '+';
        amount.value = std::fabs(amount.value);
        out += formatAmount(amount);
    }
    return out;
}

namespace {

// Work units are a fraction of one: 1.0 becomes 10000 hundredths of a percent and is left out,
// while 0.5 becomes "[50%]". Material units keep their own number and label, as in "[2.5 kg]";
// cost resources show the assignment's cost.
std::string assignmentText(const Assignment& a, const Currency& currency)
{
    std::string out = a.resourceName;
    switch (a.type) {
    case ResourceType::Work: {
        const long long percent = hundredths(a.units * 100.0);
        if (percent != 10000)
            out += '[' + formatHundredths(percent) + "%]";
        break;
    }
    case ResourceType::Material:
        out += '[' + formatHundredths(hundredths(a.units));
        if (!a.materialLabel.empty())
            out += ' ' + a.materialLabel;
        out += ']';
        break;
    case ResourceType::Cost:
        out += '[' + formatCurrency(a.cost, currency) + ']';
        break;
    }
    return out;
}

std::string optionalDate(const std::optional<DateTime>& t)
{
    return t ? formatDateTime(*t) : std::string();
}

// The fields whose text is free text from the file, escaped in the rows.
bool isFreeText(Field field)
{
    // Project is listed too, though canonicalRows escapes it on its own branch before this test is
    // reached.
    return field == Field::Name || field == Field::Wbs || field == Field::Predecessors ||
           field == Field::ResourceNames || field == Field::Notes || field == Field::Project;
}

} // namespace

std::string fieldText(const Task& task, Field field)
{
    return fieldText(task, field, Currency{});
}

// An absent optional value gives empty text. Percent complete is the stored whole number with '%'
// added, so it is not rounded.
std::string fieldText(const Task& task, Field field, const Currency& currency)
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
    case Field::Predecessors: {
        std::string out;
        for (const TaskLink& link : task.predecessors) {
            if (!out.empty())
                out += ',';
            out += formatLink(link);
        }
        return out;
    }
    case Field::ResourceNames: {
        std::string out;
        for (const Assignment& a : task.assignments) {
            if (!out.empty())
                out += ',';
            out += assignmentText(a, currency);
        }
        return out;
    }
    case Field::Notes:
        return task.notes;
    case Field::TaskMode:
        return task.manuallyScheduled ? "Manually Scheduled" : "Auto Scheduled";
    case Field::Active:
        return task.active ? "Yes" : "No";
    case Field::BaselineStart:
        return optionalDate(task.baselineStart);
    case Field::BaselineFinish:
        return optionalDate(task.baselineFinish);
    case Field::ActualStart:
        return optionalDate(task.actualStart);
    case Field::ActualFinish:
        return optionalDate(task.actualFinish);
    case Field::Work:
        return task.work ? formatAmount(*task.work) : std::string();
    case Field::Cost:
        return task.cost ? formatCost(*task.cost) : std::string();
    case Field::Project:
        return {};
    }
    // Reached only for a field value outside the enumerators.
    return {};
}

std::string canonicalRows(const Schedule& s)
{
    return canonicalRows(s, kFourFields);
}

// Blank tasks give no line. Fields are joined by tabs with no trailing tab, and every row, the
// last included, ends in '\n'. An empty schedule gives "", and an empty field list gives one bare
// "\n" per task.
std::string canonicalRows(const Schedule& s, std::span<const Field> fields,
                          std::string_view projectName)
{
    std::string out;
    for (const Task& task : s.tasks) {
        if (task.blank)
            continue;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += '\t';
            // The caller's project name is the same on every row.
            if (fields[i] == Field::Project)
                appendEscaped(out, projectName);
            else if (isFreeText(fields[i]))
                appendEscaped(out, fieldText(task, fields[i], s.properties.currency));
            else
                out += fieldText(task, fields[i], s.properties.currency);
        }
        out += '\n';
    }
    return out;
}

// Any one of the three fields is enough to set the flag; an empty list keeps the default, false.
ReadOptions readOptionsFor(std::span<const Field> fields)
{
    ReadOptions options;
    for (const Field f : fields)
        if (f == Field::Predecessors || f == Field::ResourceNames || f == Field::Notes)
            options.linksAssignmentsNotes = true;
    return options;
}

namespace {

struct NamedField
{
    std::string_view name;
    Field field;
};

// The only source of field names, used for lookups in both directions and for the order of
// namedFields. The names are matched exactly, so "Name" or "unique_id" finds nothing.
constexpr NamedField kNamedFields[] = {
    {"name", Field::Name},
    {"duration", Field::Duration},
    {"start", Field::Start},
    {"finish", Field::Finish},
    {"id", Field::Id},
    {"unique-id", Field::UniqueId},
    {"outline-level", Field::OutlineLevel},
    {"wbs", Field::Wbs},
    {"percent-complete", Field::PercentComplete},
    {"summary", Field::Summary},
    {"milestone", Field::Milestone},
    {"predecessors", Field::Predecessors},
    {"resource-names", Field::ResourceNames},
    {"notes", Field::Notes},
    {"task-mode", Field::TaskMode},
    {"active", Field::Active},
    {"baseline-start", Field::BaselineStart},
    {"baseline-finish", Field::BaselineFinish},
    {"actual-start", Field::ActualStart},
    {"actual-finish", Field::ActualFinish},
    {"work", Field::Work},
    {"cost", Field::Cost},
    {"project", Field::Project},
};

} // namespace

std::string_view fieldName(Field field)
{
    for (const NamedField& f : kNamedFields) {
        if (f.field == field)
            return f.name;
    }
    // A field missing from the table has an empty name.
    return {};
}

std::optional<Field> fieldNamed(std::string_view name)
{
    for (const NamedField& f : kNamedFields) {
        if (f.name == name)
            return f.field;
    }
    return std::nullopt;
}

std::span<const Field> namedFields()
{
    // Built once, on the first call; the vector is static, so the span returned below stays valid
    // for the rest of the program.
    static const std::vector<Field> fields = [] {
        std::vector<Field> all;
        for (const NamedField& f : kNamedFields)
            all.push_back(f.field);
        return all;
    }();
    return fields;
}

} // namespace taskgrid::schedule
