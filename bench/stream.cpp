// The streaming workbook against libxlsxwriter's own normal mode.
//
//   stream [ROWS]
//
// One-sheet: a conversion of 32 generated Project XML files of ROWS/32 tasks
// each (1,024,000 rows by default), reading included, beside a bare
// libxlsxwriter write of the same rows in its normal mode: time and peak
// memory of each, each in a process of its own. Targets: peak at most
// 150 MiB, time no more than the bare write's.
//
// Multi-sheet: the cost per file of a run over 100, 1,000 and 10,000 small
// files (a sheet each); it should stay flat.

#include "barewrite.h"
#include "cli/converter.h"
#include "inchild.h"
#include "schedule/reader.h"
#include "schedule/rows.h"
#include "schedule/timezone.h"
#include "workbook/celltext.h"

#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace taskgrid;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

std::string generate(const fs::path& folder, int number, int tasks)
{
    const fs::path path = folder / ("plan" + std::to_string(number) + ".xml");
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

double convert(std::vector<std::string> args)
{
    args.insert(args.begin(), "taskgrid-convert");
    std::ostringstream sink, errors;
    cli::Environment env{sink, errors, false, {}, nullptr, nullptr};
    const auto start = Clock::now();
    if (cli::runConverter(args, env) != cli::AllImported)
        std::fprintf(stderr, "conversion failed: %s\n", errors.str().c_str());
    return seconds(start);
}

// The rows as the conversion writes them, read beforehand so that the bare
// write is timed alone.

} // namespace

int main(int argc, char** argv)
{
    schedule::pinLocalTimeZone();
    const int totalRows = argc > 1 ? std::atoi(argv[1]) : 1024000;
    const fs::path work =
        fs::temp_directory_path() / ("taskgrid-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);

    std::vector<std::string> files;
    for (int f = 1; f <= 32; ++f)
        files.push_back(generate(work, f, totalRows / 32));

    std::vector<std::string> oneSheet{"-o", (work / "converted.xlsx").string()};
    oneSheet.insert(oneSheet.end(), files.begin(), files.end());
    const auto [convertS, convertMiB] = bench::inChild([&] { return convert(oneSheet); });
    // The rows read in the child take memory of their own: their share is
    // measured apart and taken off.
    const auto [readS, readMiB] = bench::inChild([&] {
        const auto start = Clock::now();
        const std::vector<bench::Row> rows = bench::readRows(files);
        return seconds(start) + 0 * static_cast<double>(rows.size());
    });
    const auto [bareS, bareMiB] = bench::inChild([&] {
        const std::vector<bench::Row> rows = bench::readRows(files);
        return bench::bareWrite(rows, (work / "bare.xlsx").string());
    });
    (void)readS;

    std::printf("one sheet, %d rows          conversion   bare libxlsxwriter write\n", totalRows);
    std::printf("  time                          %7.2f s    %7.2f s (rows already read)\n",
                convertS, bareS);
    std::printf("  peak memory                   %7.1f MiB  %7.1f MiB (%.1f MiB without the "
                "rows it was given)\n",
                convertMiB, bareMiB, bareMiB - readMiB);
    std::printf("  time ratio                    %7.2f      (target <= 1.00)\n", convertS / bareS);
    std::printf("  peak target                   %s\n",
                convertMiB <= 150 ? "met (<= 150 MiB)" : "MISSED (> 150 MiB)");

    // Multi-sheet: one small file queued N times, a sheet each.
    const std::string small = generate(work, 0, 10);
    std::printf("multi-sheet, 10 tasks a file  files    time      per file\n");
    for (const int n : {100, 1000, 10000}) {
        std::vector<std::string> args{"--multi-sheet", "-o",
                                      (work / ("multi" + std::to_string(n) + ".xlsx")).string()};
        args.insert(args.end(), static_cast<std::size_t>(n), small);
        const auto [s, mib] = bench::inChild([&] { return convert(args); });
        std::printf("                              %6d  %7.2f s  %6.0f us  (peak %.1f MiB)\n", n, s,
                    s / n * 1e6, mib);
    }
    fs::remove_all(work);
    return 0;
}
