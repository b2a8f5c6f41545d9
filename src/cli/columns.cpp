#include "columns.h"

namespace taskgrid::cli {

namespace {

struct Named
{
    std::string_view name;
    schedule::Field field;
};

constexpr Named kColumns[] = {
    {"name", schedule::Field::Name},
    {"duration", schedule::Field::Duration},
    {"start", schedule::Field::Start},
    {"finish", schedule::Field::Finish},
    {"id", schedule::Field::Id},
    {"unique-id", schedule::Field::UniqueId},
    {"outline-level", schedule::Field::OutlineLevel},
    {"wbs", schedule::Field::Wbs},
    {"percent-complete", schedule::Field::PercentComplete},
    {"summary", schedule::Field::Summary},
    {"milestone", schedule::Field::Milestone},
    {"predecessors", schedule::Field::Predecessors},
    {"resource-names", schedule::Field::ResourceNames},
    {"notes", schedule::Field::Notes},
    {"task-mode", schedule::Field::TaskMode},
    {"active", schedule::Field::Active},
    {"baseline-start", schedule::Field::BaselineStart},
    {"baseline-finish", schedule::Field::BaselineFinish},
    {"actual-start", schedule::Field::ActualStart},
    {"actual-finish", schedule::Field::ActualFinish},
    {"work", schedule::Field::Work},
    {"cost", schedule::Field::Cost},
    {"project", schedule::Field::Project},
};

// Every field of a task, in the order of the canonical rows; the project
// column is named on its own.
constexpr std::string_view kAll = "all";

} // namespace

std::string columnNames()
{
    std::string out;
    for (const Named& c : kColumns) {
        if (!out.empty())
            out += ", ";
        out += c.name;
    }
    out += ", ";
    out += kAll;
    return out;
}

std::optional<std::vector<schedule::Field>> parseColumns(std::string_view list,
                                                         std::string* unknown)
{
    std::vector<schedule::Field> fields;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name == kAll) {
            fields.insert(fields.end(), std::begin(schedule::kAllFields),
                          std::end(schedule::kAllFields));
            if (comma == std::string_view::npos)
                return fields;
            list.remove_prefix(comma + 1);
            continue;
        }
        const Named* found = nullptr;
        for (const Named& c : kColumns) {
            if (c.name == name)
                found = &c;
        }
        if (!found) {
            if (unknown)
                *unknown = name;
            return std::nullopt;
        }
        fields.push_back(found->field);
        if (comma == std::string_view::npos)
            return fields;
        list.remove_prefix(comma + 1);
    }
}

} // namespace taskgrid::cli
