// Writes small binary Project files of every version into a folder, as seeds
// for the compound and rows targets: each holds the structures the task table
// rules are about (blank rows, deleted rows, old copies of rows, a task without
// a name, a manually scheduled task), a link table (a deleted link, a link to
// a missing task, lags in several units) and resources with their
// assignments, so fuzzing starts from inside them.
#include "schedule/mpp_fixture.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace taskgrid::test;

namespace {

FixtureTask task(std::uint32_t uid, std::uint32_t id, std::string name, int finishHour = 17)
{
    FixtureTask t;
    t.uniqueId = uid;
    t.id = id;
    t.name = std::move(name);
    t.orderKey = 1.0 + id;
    t.start = stamp(2020, 1, 6, 8);
    t.finish = stamp(2020, 1, 6, finishHour);
    return t;
}

std::vector<FixtureTask> tasks(Version version)
{
    FixtureTask blank = task(4, 3, "");
    blank.blank = true;
    FixtureTask gone = task(5, 4, "");
    gone.deleted = true;
    FixtureTask flagged = task(2, 2, "Copy flagged 0x04", 12);
    flagged.metaFlags = 0x04;
    FixtureTask noted = task(6, 4, "");
    noted.otherData = true;
    FixtureTask hours = task(7, 5, "Hours, estimated");
    hours.duration = 1500;
    hours.format = 5 | 0x20;
    std::vector<FixtureTask> out = {
        task(1, 1, "T1"), flagged, task(2, 2, "T2", 21), blank, gone, task(5, 4, ""), noted, hours,
        task(8, 5, "")};
    if (version == Version::Mpp14) {
        FixtureTask manual = task(9, 6, "Manual");
        manual.manual = true;
        manual.manualStart = stamp(2020, 1, 7, 8);
        manual.manualFinish = stamp(2020, 1, 8, 17);
        manual.manualDuration = 9600;
        out.push_back(manual);
    }
    return out;
}

bool write(const std::string& folder, const std::string& name, const FixtureProject& p)
{
    const Blob file = projectFile(p);
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const struct
    {
        const char* name;
        Version version;
        const char* application;
        std::uint8_t passwordFlags, obfuscationCode;
    } files[] = {
        {"mpp8.mpp", Version::Mpp8, "Microsoft Project 8.0", 0, 0},
        {"mpp9.mpp", Version::Mpp9, "Microsoft Project 9.0", 0, 0},
        {"mpp9-write-reserved.mpp", Version::Mpp9, "Microsoft Project 9.0", 0x02, 0x1E},
        {"mpp12.mpp", Version::Mpp12, "Microsoft Project 12.0", 0, 0},
        {"mpp14-2010.mpp", Version::Mpp14, "Microsoft.Project 14.0", 0, 0},
        {"mpp14-2016.mpp", Version::Mpp14, "Microsoft.Project 16.0", 0, 0},
    };
    for (const auto& f : files) {
        FixtureProject p;
        p.version = f.version;
        p.application = f.application;
        p.passwordFlags = f.passwordFlags;
        p.obfuscationCode = f.obfuscationCode;
        p.tasks = tasks(f.version);
        p.links = {{1, 2, 1, 0, 7},    {1, 7, 3, 4800, 7},    {2, 7, 0, -1200, 5},
                   {7, 8, 2, 50, 19},  {2, 1, 1, 0, 7, true}, {99, 2, 1, 0, 7},
                   {8, 8, 1, 14400, 8}};
        if (f.version != Version::Mpp8) {
            p.poundsSterling = true;
            p.resources = {{1, "Crew", FixtureResourceType::Work, ""},
                           {2, "Cable", FixtureResourceType::Material, "metre"},
                           {3, "Fare", FixtureResourceType::Cost, ""}};
            p.assignments = {{10, 1, 1, 10000, 0},
                             {11, 2, 2, 100000, 0},
                             {12, 7, 3, 0, 9000},
                             {13, 7, 1, 5000, 0, true}};
        }
        if (!write(folder, f.name, p)) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s/%s\n", folder.c_str(), f.name);
            return 1;
        }
    }
    return 0;
}
