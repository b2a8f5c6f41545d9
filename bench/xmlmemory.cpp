// Peak memory of reading a large Project XML file, over the file's size.
// The file is generated as Project writes it (tab-indented task records with
// their usual fields) and read in a child process, whose peak resident size
// the parent takes from getrusage.
//
//   xmlmemory [-m MEGABYTES] [--flat] [FILE]
//
// FILE is read instead of a generated file; --flat leaves out the line
// breaks and indentation (other writers' files), the densest case.

#include "inchild.h"
#include "schedule/reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace taskgrid::schedule;

namespace {

// Appends one task record to out: a fixed set of fields, with Name, WBS, OutlineNumber and Notes
// varying by id, and one predecessor link; without flat, fields sit on their own lines at three
// tabs and the Task tags at two.
void writeTask(std::string& out, long long id, bool flat)
{
    const char* indent = flat ? "" : "\t\t\t";
    const char* eol = flat ? "" : "\n";
    // Writes <name>value</name> with the indent before it and the line end after it.
    const auto field = [&](const char* name, const std::string& value) {
        out += indent;
        out += '<';
        out += name;
        out += '>';
        out += value;
        out += "</";
        out += name;
        out += '>';
        out += eol;
    };
    const std::string n = std::to_string(id);
    out += flat ? "<Task>" : "\t\t<Task>\n";
    field("UID", n);
    field("ID", n);
    field("Name", "Task number " + n + " of the generated plan");
    field("Active", "1");
    field("Manual", "0");
    field("Type", "1");
    field("IsNull", "0");
    field("CreateDate", "2016-02-08T11:21:00");
    field("WBS", "1." + n);
    field("OutlineNumber", "1." + n);
    field("OutlineLevel", "2");
    field("Priority", "500");
    field("Start", "2016-02-08T08:00:00");
    field("Finish", "2016-02-08T17:00:00");
    field("Duration", "PT8H0M0S");
    field("DurationFormat", "7");
    field("Work", "PT0H0M0S");
    field("Milestone", "0");
    field("Summary", "0");
    field("Critical", "1");
    field("EarlyStart", "2016-02-08T08:00:00");
    field("EarlyFinish", "2016-02-08T17:00:00");
    field("LateStart", "2016-02-08T08:00:00");
    field("LateFinish", "2016-02-08T17:00:00");
    field("FreeSlack", "0");
    field("TotalSlack", "0");
    field("FixedCost", "0");
    field("FixedCostAccrual", "3");
    field("PercentComplete", "0");
    field("PercentWorkComplete", "0");
    field("Cost", "0");
    field("ActualDuration", "PT0H0M0S");
    field("RemainingDuration", "PT8H0M0S");
    field("ConstraintType", "0");
    field("CalendarUID", "-1");
    field("LevelAssignments", "1");
    field("LevelingCanSplit", "1");
    field("IgnoreResourceCalendar", "0");
    field("Notes", "A note for task " + n);
    field("HideBar", "0");
    field("Rollup", "0");
    field("BCWS", "0.00");
    field("BCWP", "0.00");
    field("PhysicalPercentComplete", "0");
    field("EarnedValueMethod", "0");
    out += flat ? "<PredecessorLink>" : "\t\t\t<PredecessorLink>\n";
    // Task 1 names UID 1 as its predecessor; each later task names the task before it.
    field("PredecessorUID", std::to_string(id > 1 ? id - 1 : 1));
    field("Type", "1");
    field("LinkLag", "0");
    field("LagFormat", "7");
    out += flat ? "</PredecessorLink>" : "\t\t\t</PredecessorLink>\n";
    out += flat ? "</Task>" : "\t\t</Task>\n";
}

// Writes a header, then task records until at least `bytes` bytes of them have gone out; returns
// whether the stream is still good after the closing tags.
bool generate(const std::string& path, std::uintmax_t bytes, bool flat)
{
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Project xmlns=\"http://schemas.microsoft.com/project\">\n"
           "\t<SaveVersion>14</SaveVersion>\n\t<MinutesPerDay>480</MinutesPerDay>\n"
           "\t<Tasks>\n";
    // Records gather in a string and are written once it passes 1 MiB (1,048,576 bytes), so the
    // writes stay large.
    std::string chunk;
    std::uintmax_t written = 0;
    // written grows only at a flush, so the loop ends right after one: the records overshoot the
    // target by less than one chunk, and the final write holds only the closing tags.
    for (long long id = 1; written < bytes; ++id) {
        writeTask(chunk, id, flat);
        if (chunk.size() > (1u << 20)) {
            out << chunk;
            written += chunk.size();
            chunk.clear();
        }
    }
    out << chunk << "\t</Tasks>\n</Project>\n";
    return static_cast<bool>(out);
}

// Reads the file in a child; its peak resident size in bytes, or -1.
long long peakOfReading(const std::string& path, long long* tasks)
{
    // The child hands back the task count through the value meant for seconds, or -1 when reading
    // fails.
    const auto [count, mebibytes] = taskgrid::bench::inChild([&] {
        const ReadResult r = readScheduleFile(path);
        if (!r.ok()) {
            std::fprintf(stderr, "read failed: %s\n", r.error.description.c_str());
            return -1.0;
        }
        return static_cast<double>(r.schedule->tasks.size());
    });
    *tasks = static_cast<long long>(count);
    if (count < 0)
        return -1;
    // Turns MiB back into bytes: a peak of 204,800 KiB arrives as 200.0 MiB, and 200 * 1024 * 1024
    // gives 209,715,200.
    return static_cast<long long>(mebibytes * 1024) * 1024;
}

} // namespace

int main(int argc, char** argv)
{
    long long megabytes = 100;
    bool flat = false;
    std::string file;
    // Any argument other than -m and --flat is taken as FILE, the last one winning; the -m value
    // is read with atoll and not checked.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-m") == 0 && i + 1 < argc)
            megabytes = std::atoll(argv[++i]);
        else if (std::strcmp(argv[i], "--flat") == 0)
            flat = true;
        else
            file = argv[i];
    }
    std::string path = file;
    if (file.empty()) {
        path = (fs::temp_directory_path() /
                ("taskgrid-xmlmemory-" + std::to_string(::getpid()) + ".xml"))
                   .string();
        // Megabytes are taken as MiB: the default 100 targets 100 << 20 = 104,857,600 bytes of
        // records.
        if (!generate(path, static_cast<std::uintmax_t>(megabytes) << 20, flat)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // The size is taken before a generated file is removed; a FILE given on the command line is
    // never deleted.
    const auto size = static_cast<double>(fs::file_size(path));
    long long tasks = 0;
    const long long peak = peakOfReading(path, &tasks);
    if (file.empty())
        fs::remove(path);
    if (peak < 0) {
        std::fprintf(stderr, "reading failed\n");
        return 1;
    }
    std::printf("file        %.1f MB (%lld tasks%s)\n", size / 1e6, tasks,
                flat ? ", no indentation" : "");
    std::printf("peak RSS    %.1f MB\n", static_cast<double>(peak) / 1e6);
    // Peak and size are both in bytes, so the ratio needs no unit; the MB figures above divide by
    // 1e6.
    std::printf("ratio       %.2f x file size (goal: at most 4)\n",
                static_cast<double>(peak) / size);
    return 0;
}
