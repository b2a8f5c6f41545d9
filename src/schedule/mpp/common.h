#pragma once

#include "bytes.h"
#include "streams.h"

#include "schedule/model.h"
#include "schedule/options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Pieces shared by the readers of the binary Project formats.
namespace taskgrid::schedule::mpp {

// Raised inside the reader only; readProjectFile turns it into a 1004 failure.
struct FormatError
{
    std::string description;
};

[[noreturn]] inline void damaged()
{
    throw FormatError{"damaged file"};
}

// A 4-byte timestamp: time of day in tenths of a minute, then days since 1983-12-31.
std::optional<DateTime> timestamp(Bytes row, std::size_t offset);

// A duration stored in tenths of a minute with its format word (unit code in the
// low five bits, 0x20 = estimated), expressed in its own unit.
std::optional<Duration> duration(std::int32_t tenthsOfMinute, std::uint16_t format,
                                 const ProjectProperties& properties, bool keepsEstimated);

// Work stored in thousandths of a minute, as an amount in the project's
// default work unit.
Duration workAmount(double thousandthsOfMinute, const ProjectProperties& properties);

// UTF-16LE text up to the first aligned zero, as UTF-8.
std::string utf16ToUtf8(Bytes text);

// 8-bit text up to its first NUL.
std::string ansiText(Bytes b);

struct PropEntry
{
    std::uint32_t key = 0;
    Bytes value;
};

class Props
{
public:
    std::vector<PropEntry> entries;

    const Bytes* find(std::uint32_t key) const
    {
        for (const PropEntry& e : entries)
            if (e.key == key)
                return &e.value;
        return nullptr;
    }
};

Props parseProps(Bytes stream);  // MPP9, MPP12, MPP14 (root and project)
Props parseProps8(Bytes stream); // MPP8 project properties

ProjectProperties projectProperties(const Props& props);

struct CompObj
{
    std::string application;
    std::string format;
    int applicationVersion = 0; // 8, 9, 12, 14, 15, 16; 0 when unknown
};

std::optional<CompObj> parseCompObj(Bytes stream);

ReadResult readProjectFile(const StreamSource& source, const ReadOptions& options = {});

Schedule readMpp8(const StreamSource& source, const ReadOptions& options);
Schedule readMpp9Plus(const StreamSource& source, FileFormat format, const CompObj& compObj,
                      const ReadOptions& options);

} // namespace taskgrid::schedule::mpp
