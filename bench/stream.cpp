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
#include "inchild.h"
#include "plans.h"
#include "schedule/timezone.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace taskgrid;
using bench::Clock;
using bench::seconds;

int main(int argc, char** argv)
{
    schedule::pinLocalTimeZone();
    const int totalRows = argc > 1 ? std::atoi(argv[1]) : 1024000;
    const fs::path work =
        fs::temp_directory_path() / ("taskgrid-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);

    std::vector<std::string> files;
    for (int f = 1; f <= 32; ++f)
        files.push_back(bench::generatePlan(work, f, totalRows / 32));

    std::vector<std::string> oneSheet{"-o", (work / "converted.xlsx").string()};
    oneSheet.insert(oneSheet.end(), files.begin(), files.end());
    const auto [convertS, convertMiB] =
        bench::inChild([&] { return bench::timedConversion(oneSheet); });
    // The rows read in the child take memory of their own: their share is
    // measured apart and taken off.
    const double readMiB = bench::inChild([&] {
                               const auto start = Clock::now();
                               bench::readRows(files);
                               return seconds(start);
                           }).second;
    const auto [bareS, bareMiB] = bench::inChild([&] {
        const std::vector<bench::Row> rows = bench::readRows(files);
        return bench::bareWrite(rows, (work / "bare.xlsx").string());
    });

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
    const std::string small = bench::generatePlan(work, 0, 10);
    std::printf("multi-sheet, 10 tasks a file  files    time      per file\n");
    for (const int n : {100, 1000, 10000}) {
        std::vector<std::string> args{"--multi-sheet", "-o",
                                      (work / ("multi" + std::to_string(n) + ".xlsx")).string()};
        args.insert(args.end(), static_cast<std::size_t>(n), small);
        const auto [s, mib] = bench::inChild([&] { return bench::timedConversion(args); });
        std::printf("                              %6d  %7.2f s  %6.0f us  (peak %.1f MiB)\n", n, s,
                    s / n * 1e6, mib);
    }
    fs::remove_all(work);
    return 0;
}
