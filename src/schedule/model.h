#pragma once

#include "base/civil.h"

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
};

struct ProjectProperties
{
    int minutesPerDay = 480;
    int minutesPerWeek = 2400;
    double daysPerMonth = 20;
    DurationUnit defaultDurationUnit = DurationUnit::Days;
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
inline constexpr int kOpenFailed = 1004;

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
