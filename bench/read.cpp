// Reads schedule files repeatedly and reports how the reader compares with
// just loading the same bytes: the median time per file, throughput, and
// the ratio to the bare read, over all files and per format; then what
// reading the links, assignments and notes as well (all columns) costs over
// the plain read (four columns), each giving the same rows with -c.
//
//   read [-n REPEATS] [-c four|all] [FILE...]   (no files: every file of the corpus)
//
// With -c each timed read also gives the canonical rows of the four columns
// or of all 22, so that the cost of the columns beyond the four shows.

#include "schedule/reader.h"
#include "schedule/rows.h"
#include "schedule/timezone.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

using namespace taskgrid::schedule;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Sample
{
    std::string path;
    std::string format;
    std::uintmax_t bytes = 0;
    double readUs = 0; // median of the reader, file loading included
    double bareUs = 0; // median of loading the bytes alone
    double allUs = 0;  // median of the reader asked for every table
};

const char* formatName(FileFormat f)
{
    switch (f) {
    case FileFormat::Mpp8:
        return "mpp8";
    case FileFormat::Mpp9:
        return "mpp9";
    case FileFormat::Mpp12:
        return "mpp12";
    case FileFormat::Mpp14:
        return "mpp14";
    case FileFormat::Mspdi:
        return "mspdi";
    case FileFormat::Mpx:
        return "mpx";
    case FileFormat::Unknown:
        break;
    }
    return "unknown";
}

// The same way the reader loads a file, so the ratio shows the parsing alone.
std::size_t bareRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    const std::size_t n = size > 0 ? static_cast<std::size_t>(size) : 0;
    const auto bytes = std::make_unique_for_overwrite<std::byte[]>(n);
    if (n > 0)
        in.read(reinterpret_cast<char*>(bytes.get()), size);
    return n;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

template <typename F> double microseconds(F&& f)
{
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

void report(const char* label, const std::vector<const Sample*>& samples)
{
    std::vector<double> perFile;
    double readTotal = 0, bareTotal = 0, bytes = 0;
    for (const Sample* s : samples) {
        perFile.push_back(s->readUs);
        readTotal += s->readUs;
        bareTotal += s->bareUs;
        bytes += static_cast<double>(s->bytes);
    }
    std::printf("%-8s %6zu files %9.1f MB  median %8.1f us/file  %8.1f MB/s  %6.2fx bare read\n",
                label, samples.size(), bytes / 1e6, median(perFile),
                readTotal > 0 ? bytes / readTotal : 0, bareTotal > 0 ? readTotal / bareTotal : 0);
}

// Keeps the rows from being optimised away.
volatile std::size_t rowsSink = 0;

} // namespace

int main(int argc, char** argv)
{
    taskgrid::schedule::pinLocalTimeZone();
    int repeats = 15;
    std::span<const Field> columns;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc)
            repeats = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "-c") == 0 && i + 1 < argc)
            columns = std::strcmp(argv[++i], "all") == 0 ? std::span<const Field>(kAllFields)
                                                         : std::span<const Field>(kFourFields);
        else
            paths.emplace_back(argv[i]);
    }
    if (paths.empty()) {
        const fs::path files = fs::path(TASKGRID_CORPUS_DIR) / "files";
        std::error_code ec;
        for (fs::recursive_directory_iterator it(files, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->is_regular_file())
                paths.push_back(it->path().string());
        }
        std::sort(paths.begin(), paths.end());
        if (paths.empty()) {
            std::fprintf(stderr, "no files given and no corpus at %s\n", files.c_str());
            return 2;
        }
    }

    std::vector<Sample> samples;
    for (const std::string& path : paths) {
        Sample s;
        s.path = path;
        std::error_code ec;
        s.bytes = fs::file_size(path, ec);
        if (ec)
            continue;
        const ReadResult first = readScheduleFile(path); // also warms the page cache
        s.format = first.ok() ? formatName(first.schedule->format) : "failed";
        std::vector<double> readTimes, bareTimes, allTimes;
        for (int r = 0; r < repeats; ++r) {
            bareTimes.push_back(microseconds([&] { bareRead(path); }));
            readTimes.push_back(microseconds([&] {
                const ReadResult r = readScheduleFile(path);
                if (!columns.empty() && r.ok()) {
                    const std::string rows = canonicalRows(*r.schedule, columns);
                    rowsSink = rows.size();
                }
            }));
            allTimes.push_back(microseconds([&] {
                const ReadResult r = readScheduleFile(path, ReadOptions::everything());
                if (!columns.empty() && r.ok()) {
                    const std::string rows = canonicalRows(*r.schedule, columns);
                    rowsSink = rows.size();
                }
            }));
        }
        s.allUs = median(allTimes);
        s.readUs = median(readTimes);
        s.bareUs = median(bareTimes);
        samples.push_back(s);
    }

    std::map<std::string, std::vector<const Sample*>> byFormat;
    std::vector<const Sample*> all, mpp;
    for (const Sample& s : samples) {
        byFormat[s.format].push_back(&s);
        all.push_back(&s);
        if (s.format.rfind("mpp", 0) == 0)
            mpp.push_back(&s);
    }
    std::printf("%d repeats per file; times are per-file medians%s\n", repeats,
                columns.empty()       ? ""
                : columns.size() == 4 ? "; reading and the rows of four columns"
                                      : "; reading and the rows of all 22 columns");
    for (const auto& [format, list] : byFormat)
        report(format.c_str(), list);
    if (!mpp.empty())
        report("all mpp", mpp);
    report("all", all);

    std::vector<double> mppMedians;
    for (const Sample* s : mpp)
        mppMedians.push_back(s->readUs);
    double readTotal = 0, bareTotal = 0;
    for (const Sample* s : all) {
        readTotal += s->readUs;
        bareTotal += s->bareUs;
    }
    const double mppMedianMs = median(mppMedians) / 1000;
    const double ratio = bareTotal > 0 ? readTotal / bareTotal : 0;
    std::printf("target median per .mpp file <= 0.25 ms: %.3f ms (%.2f of target)\n", mppMedianMs,
                mppMedianMs / 0.25);
    std::printf("target whole set <= 5x bare read: %.2fx (%.2f of target)\n", ratio, ratio / 5);
    for (const auto& [format, list] : byFormat) {
        double plain = 0, every = 0;
        for (const Sample* s : list) {
            plain += s->readUs;
            every += s->allUs;
        }
        std::printf("all columns / four columns, %-8s %.2fx\n", format.c_str(),
                    plain > 0 ? every / plain : 0);
    }
    double allTotal = 0;
    for (const Sample* s : all)
        allTotal += s->allUs;
    const double allRatio = readTotal > 0 ? allTotal / readTotal : 0;
    std::printf("target all columns <= 1.25x four columns: %.2fx (%.2f of target)\n", allRatio,
                allRatio / 1.25);
    return 0;
}
