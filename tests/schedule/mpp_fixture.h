#pragma once

// Small binary Project files built in memory, so each test shows the one
// structure it is about.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace taskgrid::test {

using Blob = std::vector<std::byte>;

// A compound file holding the given streams; a path's storages are created on the way.
Blob compoundFile(const std::map<std::string, Blob>& streams); // "   114/TBkndTask/FixedData"

// The "\x01CompObj" stream with an application name and a format string.
Blob compObj(const std::string& application, const std::string& format);

// A Props stream of keyed values.
Blob props(const std::vector<std::pair<std::uint32_t, Blob>>& entries);

Blob u8s(std::initializer_list<std::uint8_t> bytes);
Blob u16le(std::uint16_t v);
Blob u32le(std::uint32_t v);

// A timestamp word: days since 1983-12-31 in the high half, tenths of a minute in the low.
std::uint32_t stamp(int year, int month, int day, int hour = 0, int minute = 0);

struct FixtureTask
{
    std::uint32_t uniqueId = 0;
    std::uint32_t id = 0;
    std::string name;
    std::int32_t duration = 4800; // tenths of a minute
    std::uint16_t format = 7;     // days
    std::uint32_t start = 0xFFFFFFFF;
    std::uint32_t finish = 0xFFFFFFFF;
    bool blank = false;
    bool deleted = false;
    std::uint32_t metaFlags = 0; // further FixedMeta flag bits, such as 0x04
    bool otherData = false;      // variable data besides the name (a note, say)
    double orderKey = 0;         // MPP12, MPP14
    // MPP14 manual scheduling: the flag and the values shown for a manual task.
    bool manual = false;
    std::uint32_t manualStart = 0xFFFFFFFF;
    std::uint32_t manualFinish = 0xFFFFFFFF;
    std::int32_t manualDuration = -1;
    std::uint16_t manualFormat = 7;
    // The hierarchy and progress fields.
    std::uint16_t outlineLevel = 1;
    std::uint16_t percentComplete = 0;
    bool milestone = false;
    std::string wbs; // stored code, MPP8 only
    // The stored summary flag of MPP9, MPP12 and MPP14 (Project 2010) meta rows.
    bool storedSummary = false;
    // An inserted project's task (MPP14: its own variable data says so).
    bool subproject = false;
};

// A link between two tasks by unique ID; the lag in tenths of a minute and
// its unit code (7 days, 19 percent, ...).
struct FixtureLink
{
    std::uint32_t predecessor = 0;
    std::uint32_t successor = 0;
    std::uint16_t type = 1; // 0 FF, 1 FS, 2 SF, 3 SS
    std::int32_t lag = 0;
    std::uint16_t lagFormat = 7;
    bool deleted = false;
};

enum class Version { Mpp8, Mpp9, Mpp12, Mpp14 };

enum class FixtureResourceType { Work, Material, Cost };

struct FixtureResource
{
    std::uint32_t uniqueId = 0;
    std::string name;
    FixtureResourceType type = FixtureResourceType::Work;
    std::string materialLabel;
};

// An assignment of a resource to a task (MPP9, MPP12, MPP14).
struct FixtureAssignment
{
    std::uint32_t uniqueId = 0;
    std::uint32_t task = 0;
    std::uint32_t resource = 0;
    double units = 10000; // 100% or one unit
    double cost = 0;      // hundredths
    bool deleted = false;
};

struct FixtureProject
{
    Version version = Version::Mpp14;
    std::string application = "Microsoft.Project 14.0";
    std::string format; // empty: the .mpp format string of the version
    std::uint32_t minutesPerDay = 480;
    std::uint32_t minutesPerWeek = 2400;
    std::uint16_t daysPerMonth = 20;
    std::uint16_t defaultUnit = 7;
    // Root password flags and obfuscation code; MPP9 streams are masked to match.
    std::uint8_t passwordFlags = 0;
    std::uint8_t obfuscationCode = 0;
    bool passwordData = true;
    std::vector<FixtureTask> tasks; // the project summary task comes first, added by build()
    std::vector<FixtureLink> links; // in the table's order
    std::vector<FixtureResource> resources;
    std::vector<FixtureAssignment> assignments; // in the table's order
    bool poundsSterling = false;                // the currency symbol "£" before the amount
};

// The file's streams, before they are packed; tests may damage them first.
std::map<std::string, Blob> projectStreams(const FixtureProject& p);

inline Blob projectFile(const FixtureProject& p)
{
    return compoundFile(projectStreams(p));
}

} // namespace taskgrid::test
