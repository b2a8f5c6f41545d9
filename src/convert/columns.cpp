#include "columns.h"

namespace taskgrid::convert {

std::string columnHeader(schedule::Field field)
{
    using schedule::Field;
    switch (field) {
    case Field::Name:
        return "Task Name";
    case Field::Duration:
        return "Duration";
    case Field::Start:
        return "Start Date";
    case Field::Finish:
        return "Finish Date";
    case Field::Id:
        return "ID";
    case Field::UniqueId:
        return "Unique ID";
    case Field::OutlineLevel:
        return "Outline Level";
    case Field::Wbs:
        return "WBS";
    case Field::PercentComplete:
        return "% Complete";
    case Field::Summary:
        return "Summary";
    case Field::Milestone:
        return "Milestone";
    }
    return {};
}

} // namespace taskgrid::convert
