#pragma once

#include "cli/converter.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// What the conversion benchmarks share: generated Project XML plans, and the
// batch converter run in-process and timed.
namespace taskgrid::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// "planNUMBER.xml" in `folder`: `tasks` tasks with a name, a duration and
// dates, as Project XML writes them. Gives its path.
inline std::string generatePlan(const std::filesystem::path& folder, int number, int tasks)
{
    const std::filesystem::path path = folder / ("plan" + std::to_string(number) + ".xml");
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n<Project xmlns=\"http://schemas.microsoft.com/project\">"
           "<Tasks>\n";
    for (int t = 1; t <= tasks; ++t) {
        const int day = 1 + t % 28, month = 1 + (t / 28) % 12;
        char dates[160];
        std::snprintf(
            dates, sizeof dates,
            "<Start>2024-%02d-%02dT08:00:00</Start><Finish>2024-%02d-%02dT17:00:00</Finish>", month,
            day, month, day);
        out << "<Task><UID>" << t << "</UID><ID>" << t << "</ID><Name>Task " << t << " of plan "
            << number << "</Name><Duration>PT" << 8 * (1 + t % 5)
            << "H0M0S</Duration><DurationFormat>7</DurationFormat>" << dates << "</Task>\n";
    }
    out << "</Tasks></Project>\n";
    return path.string();
}

// taskgrid-convert with `args`, in this process: the seconds it took.
inline double timedConversion(std::vector<std::string> args)
{
    args.insert(args.begin(), "taskgrid-convert");
    std::ostringstream sink, errors;
    cli::Environment env{sink, errors, false, {}, nullptr, nullptr};
    const auto start = Clock::now();
    if (cli::runConverter(args, env) != cli::AllImported)
        std::fprintf(stderr, "conversion failed: %s\n", errors.str().c_str());
    return seconds(start);
}

} // namespace taskgrid::bench
