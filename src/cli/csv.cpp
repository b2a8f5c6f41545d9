/*
 * Turns schedule tasks into CSV text: csvHeader and csvRows build their lines field by field
 * through appendCsvField, which quotes a field only when it needs it. cellText picks each cell's
 * text, writing date fields with their seconds and the Project column as the caller's name, and
 * leaving every other field to schedule::fieldText.
 */
#include "csv.h"

#include "convert/columns.h"

namespace taskgrid::cli {

// A field with no comma, quote, CR or LF goes in unchanged; any other is wrapped in quotes with
// each inner quote doubled, so a"b becomes "a""b".
void appendCsvField(std::string& out, const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

namespace {

std::string dateText(const std::optional<schedule::DateTime>& t)
{
    // A date that is not set gives an empty cell.
    return t ? schedule::formatDateTimeWithSeconds(*t) : std::string();
}

std::string cellText(const schedule::Task& task, schedule::Field field,
                     const schedule::Currency& currency, std::string_view projectName)
{
    using schedule::Field;
    switch (field) {
    case Field::Start:
        return dateText(task.start);
    case Field::Finish:
        return dateText(task.finish);
    case Field::BaselineStart:
        return dateText(task.baselineStart);
    case Field::BaselineFinish:
        return dateText(task.baselineFinish);
    case Field::ActualStart:
        return dateText(task.actualStart);
    case Field::ActualFinish:
        return dateText(task.actualFinish);
    case Field::Project:
        return std::string(projectName);
    default:
        return schedule::fieldText(task, field, currency);
    }
}

} // namespace

std::string csvHeader(std::span<const schedule::Field> fields)
{
    std::string out = "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        // Only a first column of Id is renamed; Id in any later column keeps its usual header.
        if (i == 0 && fields[i] == schedule::Field::Id)
            out += "Task ID";
        else
            appendCsvField(out, convert::columnHeader(fields[i]));
    }
    out += "\r\n";
    return out;
}

std::string csvRows(const schedule::Schedule& s, std::span<const schedule::Field> fields,
                    std::string_view projectName)
{
    std::string out;
    for (const schedule::Task& task : s.tasks) {
        // Blank tasks give no line at all.
        if (task.blank)
            continue;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += ',';
            appendCsvField(out, cellText(task, fields[i], s.properties.currency, projectName));
        }
        out += "\r\n";
    }
    return out;
}

} // namespace taskgrid::cli
