// Converts schedule files into one workbook the way taskgrid-convert does and
// compares it with its parts done bare: reading the files, and writing the
// same cells with libxlsxwriter alone. Prints rows per second, the peak
// memory of the conversion, and the ratio (target: at most 1.5).
//
//   convert [--generate FILES TASKS] [FILE|FOLDER...]
//
// Without arguments it takes the corpus, or generated Project XML files where
// the corpus is absent. --generate 32 32000 gives about a million rows.

#include "barewrite.h"
#include "inchild.h"
#include "plans.h"
#include "schedule/timezone.h"

#include <algorithm>
#include <cctype>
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

namespace {

bool isScheduleFile(const fs::path& p)
{
    std::string ext = p.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".mpp" || ext == ".mpt" || ext == ".xml" || ext == ".mpx";
}

std::vector<std::string> collect(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    for (const std::string& a : args) {
        if (!fs::is_directory(a)) {
            files.push_back(a);
            continue;
        }
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(a)) {
            if (e.is_regular_file() && isScheduleFile(e.path()))
                found.push_back(e.path().string());
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

std::vector<std::string> generate(const fs::path& folder, int fileCount, int tasks)
{
    std::vector<std::string> files;
    for (int f = 1; f <= fileCount; ++f)
        files.push_back(bench::generatePlan(folder, f, tasks));
    return files;
}

// The whole conversion in a child process, so its peak memory is its own.
// Gives the seconds taken and the peak resident size in MiB.
std::pair<double, double> convertInChild(const std::vector<std::string>& files,
                                         const std::string& out)
{
    return bench::inChild([&] {
        std::vector<std::string> args{"-o", out};
        args.insert(args.end(), files.begin(), files.end());
        return bench::timedConversion(args);
    });
}

} // namespace

int main(int argc, char** argv)
{
    taskgrid::schedule::pinLocalTimeZone();
    std::vector<std::string> args(argv + 1, argv + argc);
    const fs::path work =
        fs::temp_directory_path() / ("taskgrid-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);

    std::vector<std::string> files;
    if (args.size() >= 3 && args[0] == "--generate") {
        files = generate(work, std::atoi(args[1].c_str()), std::atoi(args[2].c_str()));
    } else if (!args.empty()) {
        files = collect(args);
    } else if (fs::is_directory(TASKGRID_CORPUS_DIR "/files")) {
        files = collect({TASKGRID_CORPUS_DIR "/files"});
    } else {
        std::puts("corpus absent: generated Project XML files");
        files = generate(work, 40, 2000);
    }

    const auto start = Clock::now();
    const std::vector<bench::Row> rows = bench::readRows(files);
    const double readS = seconds(start);

    const double bareS = bench::bareWrite(rows, (work / "bare.xlsx").string());

    const auto [convertS, peakMiB] = convertInChild(files, (work / "converted.xlsx").string());
    fs::remove_all(work);

    std::printf("files            %zu\n", files.size());
    std::printf("rows             %zu\n", rows.size());
    std::printf("read alone       %.3f s\n", readS);
    std::printf("write alone      %.3f s (libxlsxwriter, same cells)\n", bareS);
    std::printf("conversion       %.3f s\n", convertS);
    std::printf("rows per second  %.0f\n", convertS > 0 ? rows.size() / convertS : 0.0);
    std::printf("peak memory      %.1f MiB (conversion)\n", peakMiB);
    std::printf("ratio            %.2f (conversion / (read + write); target <= 1.5)\n",
                convertS / (readS + bareS));
    return 0;
}
