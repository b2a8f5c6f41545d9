#pragma once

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
struct DateTime
{
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;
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
};

struct ReadResult
{
    std::optional<Schedule> schedule; // set on success
    ReadError error;                  // meaningful when schedule is empty

    bool ok() const { return schedule.has_value(); }
    static ReadResult failure(std::string description, int number = kOpenFailed)
    {
        ReadResult r;
        r.error = {number, std::move(description)};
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
