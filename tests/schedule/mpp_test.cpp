// Binary Project files built in memory: container and version checks, password
// protection, task order, value encodings and damaged tables.
#include "mpp_fixture.h"

#include "schedule/compound/compound_reader.h"
#include "schedule/formats.h"
#include "schedule/reader.h"
#include "schedule/rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace taskgrid::schedule;
using namespace taskgrid::test;

namespace {

// Reads with the default options, which the tests below show leave links and assignments out.
ReadResult read(const Blob& file)
{
    return readScheduleBytes(file);
}

FixtureTask task(std::uint32_t uid, std::uint32_t id, std::string name, double orderKey = 0)
{
    FixtureTask t;
    t.uniqueId = uid;
    t.id = id;
    t.name = std::move(name);
    // An order key of 0 becomes 1 + id, so ID 1 gets 2.0 and sorts after the summary task's 1.0.
    t.orderKey = orderKey ? orderKey : 1.0 + id;
    // Every such task runs 2020-01-06 08:00 to 17:00 with the 4800-tenth, 7-format duration the
    // canonical rows show as "1 day".
    t.start = stamp(2020, 1, 6, 8);
    t.finish = stamp(2020, 1, 6, 17);
    return t;
}

FixtureTask blank(std::uint32_t uid, std::uint32_t id)
{
    // Blank tasks keep order key 0 and no name or dates.
    FixtureTask t;
    t.uniqueId = uid;
    t.id = id;
    t.blank = true;
    return t;
}

// "1 T1", "4 -" for a blank row: the IDs and rows a reader gives.
std::vector<std::string> idsAndNames(const Schedule& s)
{
    std::vector<std::string> out;
    for (const Task& t : s.tasks)
        out.push_back(std::to_string(t.id) + " " + (t.blank ? "-" : t.name));
    return out;
}

// Each version gets its own application string; the MPP14 one names 15.0, so laterMpp14 treats
// default MPP14 projects as later ones.
FixtureProject project(Version v)
{
    FixtureProject p;
    p.version = v;
    switch (v) {
    case Version::Mpp8:
        p.application = "Microsoft Project 8.0";
        break;
    case Version::Mpp9:
        p.application = "Microsoft Project 9.0";
        break;
    case Version::Mpp12:
        p.application = "Microsoft Project 12.0";
        break;
    case Version::Mpp14:
        p.application = "Microsoft.Project 15.0";
        break;
    }
    return p;
}

} // namespace

TEST(MppContainer, FilesThatAreNoReadableProjectGiveTheirReason)
{
    FixtureProject p = project(Version::Mpp14);
    p.tasks = {task(1, 1, "T1")};
    // The MPP14 paths in the cases below start with "   114/" because that is the storage
    // projectStreams uses for MPP14.
    const Blob good = projectFile(p);
    // Builds the same project with one stream removed before packing.
    auto without = [&](const std::string& path) {
        auto s = projectStreams(p);
        s.erase(path);
        return compoundFile(s);
    };
    const struct
    {
        const char* what;
        Blob file;
        const char* description;
    } cases[] = {
        {"signature only", Blob(good.begin(), good.begin() + 8), "damaged file"},
        {"cut after the header", Blob(good.begin(), good.begin() + 600), "damaged file"},
        {"no CompObj",
         without("\x01"
                 "CompObj"),
         "not a schedule file"},
        {"another program's file",
         compoundFile({{"\x01"
                        "CompObj",
                        compObj("Microsoft Word-Dokument", "Word.Document.8")},
                       {"WordDocument", Blob(600)}}),
         "not a schedule file"},
        {"Project 4.0",
         compoundFile({{"\x01"
                        "CompObj",
                        compObj("Microsoft Project 4.0", "")}}),
         "unsupported version"},
        {"unknown Project format",
         compoundFile({{"\x01"
                        "CompObj",
                        compObj("Microsoft.Project 17.0", "MSProject.MPP15")}}),
         "unsupported version"},
        {"task data missing", without("   114/TBkndTask/FixedData"), "damaged file"},
        {"project properties missing", without("   114/Props"), "damaged file"},
    };
    // The good file must read, so each failure below comes from its own damage alone.
    ASSERT_TRUE(read(good).ok()) << read(good).error.description;
    for (const auto& c : cases) {
        const ReadResult r = read(c.file);
        ASSERT_FALSE(r.ok()) << c.what;
        // Every refusal shares error number 1004, and the description tells the cases apart.
        EXPECT_EQ(r.error.number, 1004) << c.what;
        EXPECT_EQ(r.error.description, c.description) << c.what;
    }
}

#ifndef _WIN32
// The container is read directly where its layout is plain and by libgsf
// otherwise: links from the root entry to siblings are not plain, and libgsf
// follows them (found by fuzzing). Windows builds have no libgsf.
TEST(MppContainer, ARootEntryWithSiblingsGetsTheSameAnswerEitherWay)
{
    FixtureProject p = project(Version::Mpp14);
    p.tasks = {task(1, 1, "T1")};
    const Blob good = projectFile(p);
    // Finds a directory entry by its UTF-16LE name, only at offsets that are multiples of 128 from
    // the file start; returns 0 when there is none, which the assertion below rejects.
    auto entryAt = [&](const std::string& name) {
        Blob wide;
        for (char c : name)
            wide.insert(wide.end(), {std::byte(c), std::byte{0}});
        for (auto it = good.begin();
             (it = std::search(it, good.end(), wide.begin(), wide.end())) != good.end(); ++it)
            if ((it - good.begin()) % 128 == 0)
                return static_cast<std::size_t>(it - good.begin());
        return std::size_t(0);
    };
    const std::size_t root = entryAt("Root Entry");
    const std::size_t compObj = entryAt("\x01"
                                        "CompObj");
    ASSERT_TRUE(root != 0 && compObj > root);
    // The CompObj entry's number counted from the root entry, which is what a sibling link holds.
    const auto compObjIndex = static_cast<std::uint32_t>((compObj - root) / 128);
    const struct
    {
        const char* what;
        std::size_t link; // 0x44 left, 0x48 right
        std::uint32_t value;
    } cases[] = {
        {"left sibling: an entry of the root storage", 0x44, compObjIndex},
        {"right sibling: an entry of the root storage", 0x48, compObjIndex},
        {"right sibling: no entry at all", 0x48, 0x0F000000},
    };
    auto answer = [](const ReadResult& r) {
        return r.ok() ? canonicalRows(*r.schedule) : "error: " + r.error.description;
    };
    for (const auto& c : cases) {
        Blob file = good;
        // Writes the chosen value into the root entry's sibling field, and the third case uses a
        // number past every entry.
        std::memcpy(file.data() + root + c.link, &c.value, 4);
        // Rows and errors are compared as one string, so both readers must agree on success, on
        // the rows and on the error text.
        EXPECT_EQ(answer(readCompoundFile(file)), answer(readCompoundFileWithLibgsf(file)))
            << c.what;
    }
}
#endif

// The content decides: templates and the global file read like the project file
// of their version, and every version gives the same rows for the same tasks.
TEST(MppVersions, EveryVersionAndItsTemplatesGiveTheSameRows)
{
    const struct
    {
        Version version;
        std::vector<std::string> formats;
        FileFormat expected;
    } cases[] = {
        {Version::Mpp8, {"MSProject.MPP8", "MSProject.MPT8"}, FileFormat::Mpp8},
        {Version::Mpp9,
         {"MSProject.MPP9", "MSProject.MPT9", "MSProject.GLOBAL9"},
         FileFormat::Mpp9},
        {Version::Mpp12,
         {"MSProject.MPP12", "MSProject.MPT12", "MSProject.GLOBAL12"},
         FileFormat::Mpp12},
        {Version::Mpp14,
         {"MSProject.MPP14", "MSProject.MPT14", "MSProject.GLOBAL14"},
         FileFormat::Mpp14},
    };
    for (const auto& c : cases) {
        for (const std::string& format : c.formats) {
            FixtureProject p = project(c.version);
            p.format = format;
            FixtureTask second = task(2, 2, "Zweite Aufgabe");
            // 1500 tenths are 150 minutes, shown as 2.5 hours; bit 0x20 in the format marks the
            // value as estimated, which gives the "?".
            second.duration = 1500; // 2.5 hours
            second.format = 5 | 0x20;
            second.finish = stamp(2020, 1, 6, 10, 30);
            p.tasks = {task(1, 1, "T1"), second};
            // Each template or global format string is read from the same content, so the rows and
            // the detected version must match the plain project file.
            const ReadResult r = read(projectFile(p));
            ASSERT_TRUE(r.ok()) << format << ": " << r.error.description;
            EXPECT_EQ(r.schedule->format, c.expected) << format;
            // Project 98 files keep no estimated mark.
            const std::string estimated = c.version == Version::Mpp8 ? "" : "?";
            EXPECT_EQ(canonicalRows(*r.schedule), "T1\t1 day\t2020-01-06 08:00\t2020-01-06 17:00\n"
                                                  "Zweite Aufgabe\t2.5 hrs" +
                                                      estimated +
                                                      "\t2020-01-06 08:00\t2020-01-06 10:30\n")
                << format;
        }
        // A project without tasks opens with an empty task list.
        const ReadResult empty = read(projectFile(project(c.version)));
        ASSERT_TRUE(empty.ok()) << empty.error.description;
        EXPECT_TRUE(empty.schedule->tasks.empty());
    }
}

TEST(MppPassword, APasswordToOpenIsNeverBypassed)
{
    const struct
    {
        const char* what;
        Version version;
        std::uint8_t flags;
        std::uint8_t code;
        bool passwordData;
        bool opens;
    } cases[] = {
        {"MPP9 open password", Version::Mpp9, 0x01, 0xAA, true, false},
        {"MPP9 both passwords", Version::Mpp9, 0x03, 0x1D, true, false},
        {"MPP12 open password", Version::Mpp12, 0x01, 0x1E, true, false},
        {"MPP14 open password", Version::Mpp14, 0x01, 0x1E, true, false},
        // Write reservation only: Project opens the file read-only without asking.
        {"MPP9 write reservation, masked streams", Version::Mpp9, 0x02, 0x1E, true, true},
        {"MPP12 write reservation", Version::Mpp12, 0x02, 0x1E, true, true},
        {"MPP14 write reservation", Version::Mpp14, 0x02, 0x1E, true, true},
        // The flag without any stored password: Project opens it without asking.
        {"MPP14 flag without password", Version::Mpp14, 0x01, 0, false, true},
    };
    for (const auto& c : cases) {
        FixtureProject p = project(c.version);
        p.passwordFlags = c.flags;
        p.obfuscationCode = c.code;
        p.passwordData = c.passwordData;
        // With 420 minutes per day, the 4200-tenth duration shows as "1 day" only if the project
        // Props were read; in the cases that open, those Props were masked.
        p.minutesPerDay = 420;
        FixtureTask t = task(1, 1, "Confidential");
        t.duration = 4200;
        p.tasks = {t};
        const ReadResult r = read(projectFile(p));
        // Refused files must still report their version and application string.
        if (!c.opens) {
            ASSERT_FALSE(r.ok()) << c.what;
            EXPECT_EQ(r.error.number, 1004) << c.what;
            EXPECT_EQ(r.error.description, "password-protected") << c.what;
            // The report still says what the file is.
            EXPECT_NE(r.error.format, FileFormat::Unknown) << c.what;
            EXPECT_EQ(r.error.application, p.application) << c.what;
            continue;
        }
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error.description;
        EXPECT_EQ(canonicalRows(*r.schedule),
                  "Confidential\t1 day\t2020-01-06 08:00\t2020-01-06 17:00\n")
            << c.what;
    }
}

// Unique ID, outline level, % complete and the milestone flag are read in every
// version; summary and WBS follow from the outline unless a WBS code is stored.
TEST(MppValues, HierarchyAndProgressFields)
{
    const struct
    {
        Version version;
        const char* application; // or the version's usual one
    } cases[] = {
        {Version::Mpp8, nullptr},
        {Version::Mpp9, nullptr},
        {Version::Mpp12, nullptr},
        {Version::Mpp14, "Microsoft.Project 14.0"},
        {Version::Mpp14, "Microsoft.Project 16.0"},
    };
    for (const auto& c : cases) {
        FixtureProject p = project(c.version);
        if (c.application)
            p.application = c.application;
        FixtureTask phase = task(7, 1, "Phase");
        FixtureTask gate = task(9, 2, "Gate");
        gate.outlineLevel = 2;
        gate.percentComplete = 50;
        gate.milestone = true;
        FixtureTask wrapUp = task(8, 3, "Wrap-up");
        // 300 percent is stored as is and must show as 100%.
        wrapUp.percentComplete = 300; // more than a task can be complete
        p.tasks = {phase, gate, wrapUp};
        const std::string dates = "\t1 day\t2020-01-06 08:00\t2020-01-06 17:00\t";
        // The rows below share one order: after the dates come ID, unique ID, outline level, WBS,
        // % complete, summary and milestone, so Phase is a summary because Gate sits one level
        // below it.
        std::string expected = "Phase" + dates + "1\t7\t1\t1\t0%\tYes\tNo\n" + "Gate" + dates +
                               "2\t9\t2\t1.1\t50%\tNo\tYes\n" + "Wrap-up" + dates +
                               "3\t8\t1\t2\t100%\tNo\tNo\n";
        if (c.version == Version::Mpp8) {
            // Project 98 keeps a WBS code where one was typed in.
            p.tasks[2].wbs = "W-7";
            // Replaces the two characters "\t2" before "\t100%" with "\tW-7", so only Wrap-up's
            // derived WBS becomes the stored code.
            expected.replace(expected.find("\t2\t100%"), 2, "\tW-7");
        }
        const ReadResult r = read(projectFile(p));
        ASSERT_TRUE(r.ok()) << p.application << ": " << r.error.description;
        EXPECT_EQ(canonicalRows(*r.schedule, kElevenFields), expected) << p.application;
        EXPECT_EQ(r.schedule->application, p.application);
    }
}

// After deletions the stored IDs go stale; Project numbers rows by the order
// key, with blank rows at the IDs they store.
TEST(MppTaskOrder, RowsGetTheIdsProjectShows)
{
    for (Version v : {Version::Mpp12, Version::Mpp14}) {
        FixtureProject p = project(v);
        // T3 is deleted, so its order key 4.0 and stored ID 5 must leave no gap.
        FixtureTask gone = task(3, 5, "T3", 4.0);
        gone.deleted = true;
        p.tasks = {task(1, 2, "T1", 2.0), task(2, 4, "T2", 3.0), gone,
                   task(4, 6, "T4", 5.0), blank(6, 4),           task(5, 9, "T5", 6.0)};
        const ReadResult r = read(projectFile(p));
        ASSERT_TRUE(r.ok()) << r.error.description;
        // The tasks are numbered 1, 2 and 3 by order key, the blank keeps its stored ID 4, and T5
        // follows it as 5.
        EXPECT_EQ(idsAndNames(*r.schedule),
                  (std::vector<std::string>{"1 T1", "2 T2", "3 T4", "4 -", "5 T5"}));
    }
    // MPP9 has no order key: stored IDs decide; a blank row past the end comes last.
    FixtureProject p = project(Version::Mpp9);
    // Stored IDs 3, 2, 1 and 10 sort to 1, 2 and 3, and the blank at 10 becomes row 4 at the end.
    p.tasks = {task(2, 3, "T2"), blank(7, 2), task(1, 1, "T1"), blank(8, 10)};
    const ReadResult r = read(projectFile(p));
    ASSERT_TRUE(r.ok()) << r.error.description;
    EXPECT_EQ(idsAndNames(*r.schedule), (std::vector<std::string>{"1 T1", "2 -", "3 T2", "4 -"}));
}

// Files saved after tasks were deleted, moved or switched between manual and
// automatic scheduling keep old copies of rows. Only the copy Project shows
// may become a row: no nameless extras, no copy with another copy's dates.
TEST(MppRowChoice, OldCopiesOfRowsGiveNeitherExtraNorWrongTasks)
{
    // Copies of one task tell themselves apart by the hour they finish.
    auto copy = [](std::uint32_t uid, std::uint32_t id, std::string name, int finishHour) {
        // Every copy has the default 08:00 start; only the finish hour differs.
        FixtureTask t = task(uid, id, std::move(name));
        t.finish = stamp(2020, 1, 6, finishHour);
        return t;
    };
    auto deleted = [&](std::uint32_t uid, std::uint32_t id) {
        FixtureTask t = copy(uid, id, "", 17);
        t.deleted = true;
        return t;
    };
    auto flagged = [](FixtureTask t, std::uint32_t flags) {
        t.metaFlags = flags;
        return t;
    };
    auto withNote = [](FixtureTask t) {
        t.otherData = true;
        return t;
    };
    // In every case T1 comes first; the prepended summary task appears in none of the expected
    // rows.
    const FixtureTask t1 = copy(1, 1, "T1", 17);
    const struct
    {
        const char* what;
        std::vector<FixtureTask> rows; // in file order, after the summary task
        const char* mpp9;              // "name finish|...", "?" for no name
        const char* mpp12;
        const char* mpp14;
    } cases[] = {
        {"deleted task, a live copy before it without variable data",
         {t1, copy(2, 2, "", 17), deleted(2, 2)},
         "T1 17",
         "T1 17",
         "T1 17"},
        {"deleted task, a live copy before it with variable data",
         {t1, copy(2, 2, "T2", 12), deleted(2, 2)},
         "T1 17|T2 12",
         "T1 17|T2 12",
         "T1 17|T2 12"},
        // Only MPP14 lets a deleted row give way to a live copy after it.
        {"deleted task, a live copy after it without variable data",
         {t1, deleted(2, 2), copy(2, 2, "", 12)},
         "T1 17",
         "T1 17",
         "T1 17|? 12"},
        {"two live copies: the earlier one",
         {t1, copy(2, 2, "T2", 17), copy(2, 2, "", 21)},
         "T1 17|T2 17",
         "T1 17|T2 17",
         "T1 17|T2 17"},
        {"two live copies, the earlier flagged 0x04: the later one",
         {t1, flagged(copy(2, 2, "T2", 17), 0x04), copy(2, 2, "", 21)},
         "T1 17|T2 21",
         "T1 17|T2 21",
         "T1 17|T2 21"},
        {"a nameless task and a named one share an ID: the named one",
         {t1, withNote(copy(2, 2, "", 12)), copy(3, 2, "T2", 17)},
         "T1 17|T2 17",
         "T1 17|T2 17",
         "T1 17|T2 17"},
        {"a phantom without variable data shares the ID of a task",
         {t1, copy(2, 2, "T2", 17), copy(3, 2, "", 12)},
         "T1 17|T2 17",
         "T1 17|T2 17",
         "T1 17|T2 17"},
        // A nameless task needs variable data of its own in MPP9.
        {"a nameless task without variable data",
         {t1, copy(2, 2, "", 12)},
         "T1 17",
         "T1 17|? 12",
         "T1 17|? 12"},
        {"a nameless task with variable data",
         {t1, withNote(copy(2, 2, "", 12))},
         "T1 17|? 12",
         "T1 17|? 12",
         "T1 17|? 12"},
    };
    for (const auto& c : cases) {
        for (const auto& [version, expected] : {std::pair{Version::Mpp9, c.mpp9},
                                                {Version::Mpp12, c.mpp12},
                                                {Version::Mpp14, c.mpp14}}) {
            FixtureProject p = project(version);
            p.tasks = c.rows;
            const ReadResult r = read(projectFile(p));
            ASSERT_TRUE(r.ok()) << c.what << ": " << r.error.description;
            std::string rows;
            for (const Task& t : r.schedule->tasks) {
                if (t.blank)
                    continue;
                // A nameless task shows "?" and a missing finish shows -1.
                rows += (rows.empty() ? "" : "|") + (t.name.empty() ? "?" : t.name) + " " +
                        std::to_string(t.finish ? t.finish->hour : -1);
            }
            EXPECT_EQ(rows, expected) << c.what << ", MPP"
                                      << (version == Version::Mpp9    ? 9
                                          : version == Version::Mpp12 ? 12
                                                                      : 14);
        }
    }
}

TEST(MppValues, DurationsAreExpressedInTheirOwnUnit)
{
    const struct
    {
        std::int32_t tenths;
        std::uint16_t format;
        std::optional<double> value;
        DurationUnit unit;
        bool estimated;
    } cases[] = {
        {4200, 7, 1, DurationUnit::Days, false}, // 420 minutes per day
        {24600, 9, 1, DurationUnit::Weeks, false},
        {79800, 11, 1, DurationUnit::Months, false}, // 19 days per month
        {14400, 8, 1, DurationUnit::ElapsedDays, false},
        {432000, 12, 1, DurationUnit::ElapsedMonths, false},
        {100800, 10, 1, DurationUnit::ElapsedWeeks, false},
        {10, 3 | 0x20, 1, DurationUnit::Minutes, true},
        {900, 6, 1.5, DurationUnit::ElapsedHours, false},
        {600, 21, 1, DurationUnit::Hours, false},         // the project's default unit
        {900, 21 | 0x20, 1.5, DurationUnit::Hours, true}, // as Project 2016 writes it
        {2100, 30, 0.5, DurationUnit::Days, false},       // unknown code: days
        {-1, 7, std::nullopt, DurationUnit::Days, false},
    };
    // The non-default calendar makes each unit's conversion checkable: 420 minutes per day, 2460
    // per week and 19 days per month.
    FixtureProject p = project(Version::Mpp14);
    p.minutesPerDay = 420;
    p.minutesPerWeek = 2460;
    p.daysPerMonth = 19;
    // Code 5 as the default unit is read back as hours, which is the unit code 21 resolves to in
    // the cases above.
    p.defaultUnit = 5;
    std::uint32_t uid = 1;
    for (const auto& c : cases) {
        // One task per case, so the tasks line up with the cases by index.
        FixtureTask t = task(uid, uid, "T" + std::to_string(uid));
        t.duration = c.tenths;
        t.format = c.format;
        p.tasks.push_back(t);
        ++uid;
    }
    const ReadResult r = read(projectFile(p));
    ASSERT_TRUE(r.ok()) << r.error.description;
    ASSERT_EQ(r.schedule->tasks.size(), std::size(cases));
    EXPECT_EQ(r.schedule->properties.minutesPerDay, 420);
    EXPECT_EQ(r.schedule->properties.minutesPerWeek, 2460);
    EXPECT_EQ(r.schedule->properties.daysPerMonth, 19);
    EXPECT_EQ(r.schedule->properties.defaultDurationUnit, DurationUnit::Hours);
    // Worked conversions: 24600 tenths are 2460 minutes, one week; 79800 tenths are 7980 minutes,
    // 19 days of 420, one month; 100800 tenths are 10080 minutes, seven full days, one elapsed
    // week.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& d = r.schedule->tasks[i].duration;
        ASSERT_EQ(d.has_value(), cases[i].value.has_value()) << "case " << i;
        if (!d)
            continue;
        EXPECT_DOUBLE_EQ(d->value, *cases[i].value) << "case " << i;
        EXPECT_EQ(d->unit, cases[i].unit) << "case " << i;
        EXPECT_EQ(d->estimated, cases[i].estimated) << "case " << i;
    }
}

TEST(MppValues, TimestampsAreWallClockTimesOrAbsent)
{
    // Keeps only the day half of 2020-02-28 so each case can set its own low half.
    const std::uint32_t day = stamp(2020, 2, 28) & 0xFFFF0000u;
    const struct
    {
        std::uint32_t word;
        std::optional<DateTime> expected;
    } cases[] = {
        {stamp(2020, 2, 28, 8, 30), DateTime{2020, 2, 28, 8, 30, 0}},
        {day | 3, DateTime{2020, 2, 28, 0, 0, 18}},     // units of six seconds
        {day | 14400, DateTime{2020, 2, 29, 0, 0, 0}},  // a full day rolls over
        {day | 0xFFFF, DateTime{2020, 2, 28, 0, 0, 0}}, // no time: midnight
        {stamp(1984, 1, 2, 9), DateTime{1984, 1, 2, 9, 0, 0}},
        {0x00010000u | 4800, std::nullopt}, // day 1 stands for "no date"
        {0x00000000u, std::nullopt},
        {0xFFFFFFFFu, std::nullopt},
    };
    FixtureProject p = project(Version::Mpp12);
    std::uint32_t uid = 1;
    for (const auto& c : cases) {
        FixtureTask t = task(uid, uid, "T");
        // Only the start field varies; the finish keeps the task() default.
        t.start = c.word;
        p.tasks.push_back(t);
        ++uid;
    }
    const ReadResult r = read(projectFile(p));
    ASSERT_TRUE(r.ok()) << r.error.description;
    ASSERT_EQ(r.schedule->tasks.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r.schedule->tasks[i].start, cases[i].expected) << "case " << i;
}

// A manually scheduled task shows its own dates and duration; an automatic one
// the scheduled values even when other values are stored beside them.
TEST(MppValues, ManualTasksShowTheirOwnValues)
{
    for (const char* application : {"Microsoft.Project 14.0", "Microsoft.Project 16.0"}) {
        FixtureProject p = project(Version::Mpp14);
        p.application = application;
        FixtureTask manual = task(1, 1, "Manual");
        manual.manual = true;
        manual.manualStart = stamp(2016, 1, 4, 8);
        manual.manualFinish = stamp(2016, 1, 5, 17);
        // 9600 tenths are 960 minutes, two days of 480.
        manual.manualDuration = 9600;
        manual.manualFormat = 7;
        // The automatic task keeps the manual values too, so its row shows that they are ignored
        // when the manual flag is off.
        FixtureTask automatic = manual;
        automatic.uniqueId = 2, automatic.id = 2, automatic.orderKey = 3;
        automatic.name = "Auto";
        automatic.manual = false;
        p.tasks = {manual, automatic};
        const ReadResult r = read(projectFile(p));
        ASSERT_TRUE(r.ok()) << r.error.description;
        EXPECT_EQ(canonicalRows(*r.schedule), "Manual\t2 days\t2016-01-04 08:00\t2016-01-05 17:00\n"
                                              "Auto\t1 day\t2020-01-06 08:00\t2020-01-06 17:00\n")
            << application;
    }
}

// Hostile numbers in the tables: an open failure or rows, never a crash, a hang
// or an allocation sized by the number.
TEST(MppDamaged, HostileTablesGiveAnErrorOrRows)
{
    // Writes 4 bytes in host byte order, and only where they fit, so a damage case never writes
    // past its stream.
    auto patch = [](Blob& b, std::size_t at, std::uint32_t v) {
        if (b.size() >= at + 4)
            std::memcpy(b.data() + at, &v, 4);
    };
    const std::string t14 = "   114/TBkndTask/";
    const struct
    {
        const char* what;
        Version version;
        std::function<void(std::map<std::string, Blob>&)> damage;
    } cases[] = {
        {"VarMeta count", Version::Mpp14,
         [&](auto& s) { patch(s[t14 + "VarMeta"], 8, 0xFFFFFFFF); }},
        {"name length", Version::Mpp14,
         [&](auto& s) { patch(s[t14 + "Var2Data"], 0, 0xFFFFFFF0); }},
        {"name offset", Version::Mpp14,
         [&](auto& s) { patch(s[t14 + "VarMeta"], 28, 0xFFFFFFF0); }},
        {"row offsets", Version::Mpp14,
         [&](auto& s) {
             // Byte 20 is the row offset of the first 47-byte meta entry after the 16-byte header,
             // and every entry gets 0xFFFFFFF0 there.
             for (std::size_t at = 20; at + 4 <= s[t14 + "FixedMeta"].size(); at += 47)
                 patch(s[t14 + "FixedMeta"], at, 0xFFFFFFF0);
         }},
        {"rows in reverse", Version::Mpp14,
         [&](auto& s) {
             // Descending offsets starting at 4000, far beyond the few hundred bytes of MPP14 row
             // data.
             for (std::size_t at = 20, k = 0; at + 4 <= s[t14 + "FixedMeta"].size(); at += 47, ++k)
                 patch(s[t14 + "FixedMeta"], at, 4000 - 16 * std::uint32_t(k));
         }},
        {"FixedMeta cut", Version::Mpp14, [&](auto& s) { s[t14 + "FixedMeta"].resize(10); }},
        {"Fixed2Meta empty", Version::Mpp14, [&](auto& s) { s[t14 + "Fixed2Meta"].clear(); }},
        {"Fixed2 offsets", Version::Mpp14,
         [&](auto& s) {
             // The 92-byte stride matches the MPP14 Fixed2Meta entry size.
             for (std::size_t at = 20; at + 4 <= s[t14 + "Fixed2Meta"].size(); at += 92)
                 patch(s[t14 + "Fixed2Meta"], at, 0xFFFFFFF0);
         }},
        {"Props count", Version::Mpp14,
         [&](auto& s) {
             // The count field is two bytes, so the 4-byte write also sets the two bytes after it;
             // the stream is then cut to 40 bytes.
             patch(s["   114/Props"], 12, 0xFFFF);
             s["   114/Props"].resize(40);
         }},
        {"Props entry length", Version::Mpp14,
         [&](auto& s) { patch(s["   114/Props"], 16, 0xFFFFFFF0); }},
        {"CompObj string length", Version::Mpp14,
         [&](auto& s) {
             // Byte 28 is the application string's length word.
             patch(s["\x01"
                     "CompObj"],
                   28, 0xFFFFFFF0);
         }},
        {"MPP9 VarMeta count", Version::Mpp9,
         [&](auto& s) { patch(s["   19/TBkndTask/VarMeta"], 8, 0x7FFFFFFF); }},
        {"MPP8 name chain loops", Version::Mpp8,
         [&](auto& s) {
             Blob& heap = s["   1/TBkndTask/FixDeferFix   0"];
             // Offset 36 is the first heap item, the summary task's name; its next field now
             // points back at its own block.
             patch(heap, 36, 36);         // next block: itself
             patch(heap, 40, 0x00100000); // size far beyond the heap
         }},
        {"MPP8 name chain loops within size", Version::Mpp8,
         [&](auto& s) {
             Blob& heap = s["   1/TBkndTask/FixDeferFix   0"];
             patch(heap, 36, 36);
             // The size stays within the heap, so only the looping chain is wrong.
             patch(heap, 40, std::uint32_t(heap.size() - 8));
         }},
        {"MPP8 name reference", Version::Mpp8,
         [&](auto& s) {
             Blob& records = s["   1/TBkndTask/FixFix   0"];
             // Byte 264 of every 316-byte record, the lead records included, becomes a name
             // reference of 0x7FFFFFFF.
             for (std::size_t at = 264; at + 4 <= records.size(); at += 316)
                 patch(records, at, 0x7FFFFFFF);
         }},
        {"MPP8 odd record stream", Version::Mpp8,
         [&](auto& s) { s["   1/TBkndTask/FixFix   0"].resize(316 * 5 + 7); }},
    };
    for (const auto& c : cases) {
        FixtureProject p = project(c.version);
        p.tasks = {task(1, 1, "A task name long enough to need three heap blocks"),
                   task(2, 2, "T2"), blank(3, 3)};
        auto streams = projectStreams(p);
        c.damage(streams);
        const ReadResult r = read(compoundFile(streams));
        if (r.ok()) {
            // A read that succeeds may give no more rows than the three tasks written.
            EXPECT_LE(r.schedule->tasks.size(), 3u) << c.what;
        } else {
            EXPECT_EQ(r.error.number, 1004) << c.what;
            EXPECT_FALSE(r.error.description.empty()) << c.what;
        }
    }
}

// Links by unique ID become the successor's predecessors by ID, in the
// table's order, each with its type and its lag in the lag's own unit.
TEST(MppLinks, TypesAndLagsInEachUnit)
{
    const struct
    {
        Version version;
        const char* application; // or the version's usual one
    } cases[] = {
        {Version::Mpp8, nullptr},
        {Version::Mpp9, nullptr},
        {Version::Mpp12, nullptr},
        {Version::Mpp14, "Microsoft.Project 14.0"},
        {Version::Mpp14, "Microsoft.Project 16.0"},
    };
    for (const auto& c : cases) {
        FixtureProject p = project(c.version);
        if (c.application)
            p.application = c.application;
        // The links use unique IDs 11 to 14, and the expected rows name tasks by IDs 1 to 4.
        p.tasks = {task(11, 1, "A"), task(12, 2, "B"), task(13, 3, "C"), task(14, 4, "D")};
        p.links = {
            {11, 12, 1, 0, 7},       // FS without lag: the ID alone
            {11, 13, 3, 0, 7},       // SS
            {12, 13, 1, 14400, 7},   // FS, 3 days
            {11, 14, 0, -4800, 7},   // FF, a lead of 1 day
            {13, 14, 2, 1200, 5},    // SF, 2 hours
            {12, 14, 1, -75, 19},    // a lead of 75 percent
            {12, 14, 1, 14400, 8},   // 1 elapsed day
            {13, 12, 1, 0, 7, true}, // deleted
            {99, 12, 1, 0, 7},       // a task the file no longer has
            {14, 14, 1, 0, 7},       // a task linked to itself
        };
        const std::string label = p.application;
        const ReadResult r = readScheduleBytes(projectFile(p), ReadOptions::everything());
        ASSERT_TRUE(r.ok()) << label << ": " << r.error.description;
        const Field fields[] = {Field::Name, Field::Predecessors};
        // Both links from B to D stay, and the deleted link, the link from unique ID 99 and D's
        // link to itself add nothing.
        EXPECT_EQ(canonicalRows(*r.schedule, fields),
                  "A\t\nB\t1\nC\t1SS,2FS+3 days\nD\t1FF-1 day,3SF+2 hrs,2FS-75%,2FS+1 eday\n")
            << label;
        // Not asked for, the links are not read.
        const ReadResult plain = read(projectFile(p));
        ASSERT_TRUE(plain.ok()) << label;
        EXPECT_EQ(canonicalRows(*plain.schedule, fields), "A\t\nB\t\nC\t\nD\t\n") << label;
    }
}

// Summary is a task with subtasks, or an inserted project's task; MPP14 files
// may carry the stored flag on every task.
TEST(MppValues, SummaryComesFromTheOutlineAndInsertedProjects)
{
    const struct
    {
        Version version;
        const char* application;
        bool flagOnEveryTask;
    } cases[] = {
        {Version::Mpp12, "Microsoft Project 12.0", false},
        {Version::Mpp14, "Microsoft.Project 14.0", true},
        {Version::Mpp14, "Microsoft.Project 14.0", false},
        {Version::Mpp14, "Microsoft.Project 16.0", false},
    };
    for (const auto& c : cases) {
        FixtureProject p = project(c.version);
        p.application = c.application;
        FixtureTask phase = task(1, 1, "Phase");
        FixtureTask step = task(2, 2, "Step");
        step.outlineLevel = 2;
        FixtureTask gate = task(3, 3, "Gate");
        gate.milestone = true;
        FixtureTask inserted = task(4, 4, "Inserted");
        inserted.subproject = true;
        inserted.storedSummary = true;
        p.tasks = {phase, step, gate, inserted};
        // With the stored flag on every task, Step and Gate must still read No, so the flag alone
        // does not make a summary.
        if (c.flagOnEveryTask)
            for (FixtureTask& t : p.tasks)
                t.storedSummary = true;
        const ReadResult r = read(projectFile(p));
        ASSERT_TRUE(r.ok()) << c.application << ": " << r.error.description;
        const Field fields[] = {Field::Name, Field::Summary};
        EXPECT_EQ(canonicalRows(*r.schedule, fields),
                  "Phase\tYes\nStep\tNo\nGate\tNo\nInserted\tYes\n")
            << c.application << (c.flagOnEveryTask ? ", flag on every task" : "");
    }
}

// A damaged link table costs the links, never the tasks.
TEST(MppDamaged, HostileLinkTablesLoseOnlyLinks)
{
    const std::string cons = "   114/TBkndCons/";
    const struct
    {
        const char* what;
        std::function<void(std::map<std::string, Blob>&)> damage;
    } cases[] = {
        {"record offsets past the end",
         [&](auto& s) {
             Blob& meta = s[cons + "FixedMeta"];
             // Byte 20 is the data offset of the first 10-byte link meta entry; every entry's
             // offset becomes 0xF0F0F0F0.
             for (std::size_t at = 20; at + 4 <= meta.size(); at += 10)
                 std::memset(meta.data() + at, 0xF0, 4);
         }},
        {"records cut short", [&](auto& s) { s[cons + "FixedData"].resize(25); }},
        {"meta cut inside an entry", [&](auto& s) { s[cons + "FixedMeta"].resize(21); }},
        {"no data stream", [&](auto& s) { s.erase(cons + "FixedData"); }},
    };
    for (const auto& c : cases) {
        FixtureProject p = project(Version::Mpp14);
        p.tasks = {task(1, 1, "A"), task(2, 2, "B")};
        p.links = {{1, 2, 1, 0, 7}, {2, 1, 1, 0, 7}};
        auto streams = projectStreams(p);
        c.damage(streams);
        const ReadResult r = readScheduleBytes(compoundFile(streams), ReadOptions::everything());
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error.description;
        ASSERT_EQ(r.schedule->tasks.size(), 2u) << c.what;
        // Tasks always come through; the two links can give at most two predecessors between them.
        EXPECT_LE(
            r.schedule->tasks[0].predecessors.size() + r.schedule->tasks[1].predecessors.size(), 2u)
            << c.what;
    }
}

// Work resources by name and units, material resources with their label,
// cost resources with the assignment's cost in the file's currency; an
// assignment without a resource, a deleted one and a second one of the same
// resource give nothing.
TEST(MppAssignments, WorkMaterialAndCostResources)
{
    const struct
    {
        Version version;
        const char* application; // or the version's usual one
        bool costResources;      // Project 2007 brought them
    } cases[] = {
        {Version::Mpp9, nullptr, false},
        {Version::Mpp12, nullptr, true},
        {Version::Mpp14, "Microsoft.Project 14.0", true},
        {Version::Mpp14, "Microsoft.Project 16.0", true},
    };
    for (const auto& c : cases) {
        FixtureProject p = project(c.version);
        if (c.application)
            p.application = c.application;
        p.poundsSterling = true;
        p.tasks = {task(1, 1, "Dig"), task(2, 2, "Lay"), task(3, 3, "Travel")};
        p.resources = {{1, "Crew", FixtureResourceType::Work, ""},
                       {2, "Cable", FixtureResourceType::Material, "metre"},
                       {3, "Paper", FixtureResourceType::Material, ""},
                       {4, "Fare", FixtureResourceType::Cost, ""}};
        // Units are hundredths of a percent or of a unit (10000 is 100%, 100000 is 10 units) and
        // cost is in hundredths, so 9000 is 90.00.
        p.assignments = {
            {10, 1, 1, 10000, 0},                 // Crew at 100%
            {11, 2, 2, 100000, 0},                // 10 metres
            {12, 2, 1, 5000, 0},                  // Crew at 50%
            {13, 2, 3, 10000, 0},                 // 1 unit without a label
            {14, 3, 4, 0, 9000},                  // £90.00
            {15, 3, std::uint32_t(-65535), 0, 0}, // no resource
            {16, 3, 1, 10000, 0, true},           // deleted
            {17, 2, 2, 10000, 0},                 // the same resource again
            {18, 99, 1, 10000, 0},                // a task the file no longer has
        };
        std::string travel = "Travel\tFare[£90.00]\n";
        if (!c.costResources) {
            // MPP9 gets no cost resource, so assignment 14 names a missing resource and Travel has
            // no resource name.
            p.resources.pop_back();
            travel = "Travel\t\n";
        }
        const std::string label = p.application;
        const ReadResult r = readScheduleBytes(projectFile(p), ReadOptions::everything());
        ASSERT_TRUE(r.ok()) << label << ": " << r.error.description;
        const Field fields[] = {Field::Name, Field::ResourceNames};
        EXPECT_EQ(canonicalRows(*r.schedule, fields),
                  "Dig\tCrew\nLay\tCable[10 metre],Crew[50%],Paper[1]\n" + travel)
            << label;
        const ReadResult plain = read(projectFile(p));
        ASSERT_TRUE(plain.ok()) << label;
        EXPECT_EQ(canonicalRows(*plain.schedule, fields), "Dig\t\nLay\t\nTravel\t\n") << label;
    }
}
