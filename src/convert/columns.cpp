/*
 * Maps each schedule field to the header text written in row one of each sheet.
 */
#include "columns.h"

namespace taskgrid::convert {

std::string columnHeader(schedule::Field field)
{
    using schedule::Field;
    switch (field) {
    // Name, Duration, Start and Finish get the window's wording, such as "Task Name" and "Start
    // Date". The other fields use their plain field names.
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
    case Field::Predecessors:
        return "Predecessors";
    case Field::ResourceNames:
        return "Resource Names";
    case Field::Notes:
        return "Notes";
    case Field::TaskMode:
        return "Task Mode";
    case Field::Active:
        return "Active";
    case Field::BaselineStart:
        return "Baseline Start";
    case Field::BaselineFinish:
        return "Baseline Finish";
    case Field::ActualStart:
        return "Actual Start";
    case Field::ActualFinish:
        return "Actual Finish";
    case Field::Work:
        return "Work";
    case Field::Cost:
        return "Cost";
    case Field::Project:
        return "Project";
    }
    // A field value outside the listed cases gets an empty header.
    return {};
}

} // namespace taskgrid::convert
