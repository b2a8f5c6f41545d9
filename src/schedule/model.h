#pragma once

#include "base/civil.h"
#include "base/errornumber.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The plain model every schedule reader produces: project properties and the
// task rows in task ID order. No Qt here: the batch converter and the fuzz
// targets link this library on its own.
namespace taskgrid::schedule {

enum class DurationUnit {
    Minutes,
    Hours,
    Days,
    Weeks,
    Months,
    Years,
    Percent,
    ElapsedMinutes,
    ElapsedHours,
    ElapsedDays,
    ElapsedWeeks,
    ElapsedMonths,
    ElapsedYears,
    ElapsedPercent,
};

struct Duration
{
    double value = 0; // in `unit`, already converted with the project's properties
    DurationUnit unit = DurationUnit::Days;
    bool estimated = false;
};

// Wall-clock date and time as stored in the file; no time zone.
using DateTime = base::DateTime;

enum class LinkType { FinishToStart, StartToStart, FinishToFinish, StartToFinish };

// One predecessor link as the file holds it, in the file's order.
struct TaskLink
{
    int predecessorId = 0; // the predecessor's ID column, not its unique ID
    LinkType type = LinkType::FinishToStart;
    // In the lag's own unit, already converted with the project's properties
    // (`estimated` unused); a negative value is a lead.
    Duration lag;
    // The other project's path for a link across projects; empty otherwise.
    std::string otherProject;
};

enum class ResourceType { Work, Material, Cost };

// One assignment of a resource to the task, in the file's order.
struct Assignment
{
    std::string resourceName; // UTF-8
    ResourceType type = ResourceType::Work;
    double units = 1;          // work: 1 is 100%; material: the units themselves
    std::string materialLabel; // material resources only
    double cost = 0;           // cost resources: the assignment's cost
};

enum class CurrencyPosition { Before, After, BeforeWithSpace, AfterWithSpace };

struct Currency
{
    std::string symbol = "$"; // UTF-8
    CurrencyPosition position = CurrencyPosition::Before;
    int digits = 2;
    std::string isoCode; // "GBP"; empty where the file has none
};

struct Task
{
    // A blank row of the task table: Project shows an empty line for it.
    bool blank = false;
    int id = 0;
    std::string name; // UTF-8; empty when the task has no name
    std::optional<Duration> duration;
    std::optional<DateTime> start;
    std::optional<DateTime> finish;

    // The hierarchy and progress fields; the window's run does not use them.
    long long uniqueId = 0;
    int outlineLevel = 1;    // 1 for top-level tasks
    std::string wbs;         // as stored; else the outline number (see outline.h)
    int percentComplete = 0; // 0 to 100
    bool summary = false;
    bool milestone = false;

    // The links, resources, notes, baseline, actuals, work and cost.
    std::vector<TaskLink> predecessors;
    std::vector<Assignment> assignments;
    std::string notes; // plain text, UTF-8, lines ending in LF
    bool manuallyScheduled = false;
    bool active = true;
    std::optional<DateTime> baselineStart; // baseline 0; empty where Project shows NA
    std::optional<DateTime> baselineFinish;
    std::optional<DateTime> actualStart;
    std::optional<DateTime> actualFinish;
    // In the project's default work unit, already converted; empty where the
    // file holds no work for the task.
    std::optional<Duration> work;
    std::optional<double> cost; // empty where the file holds none
};

struct ProjectProperties
{
    int minutesPerDay = 480;
    int minutesPerWeek = 2400;
    double daysPerMonth = 20;
    DurationUnit defaultDurationUnit = DurationUnit::Days;
    DurationUnit defaultWorkUnit = DurationUnit::Hours;
    Currency currency;
};

enum class FileFormat { Unknown, Mpp8, Mpp9, Mpp12, Mpp14, Mspdi, Mpx };

struct Schedule
{
    FileFormat format = FileFormat::Unknown;
    // The program and version that saved the file, where the file says so
    // ("Microsoft.Project 16.0"); empty otherwise.
    std::string application;
    ProjectProperties properties;
    // Task ID order, the project summary task (ID 0) left out, blank rows kept.
    std::vector<Task> tasks;
};

// Error numbers: every failure to open a file is 1004, as the project
// application reports it; the description says which kind of failure it is.
inline constexpr int kOpenFailed = base::number(base::ErrorNumber::Refused);

struct ReadError
{
    int number = kOpenFailed;
    std::string description;
    // What could be told of a file that was not read: a password-protected
    // file still names its format and the program that saved it.
    FileFormat format = FileFormat::Unknown;
    std::string application;
};

struct ReadResult
{
    std::optional<Schedule> schedule; // set on success
    ReadError error;                  // meaningful when schedule is empty

    bool ok() const { return schedule.has_value(); }
    static ReadResult failure(std::string description, int number = kOpenFailed)
    {
        ReadResult r;
        r.error.number = number;
        r.error.description = std::move(description);
        return r;
    }
    static ReadResult success(Schedule s)
    {
        ReadResult r;
        r.schedule = std::move(s);
        return r;
    }
};

} // namespace taskgrid::schedule
