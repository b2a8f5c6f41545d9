// The direct compound reader must read every layout the format allows: it is
// the only reader where there is no libgsf (Windows).
#include "compoundwriter.h"
#include "mpp_fixture.h"

#include "schedule/compound/compound_reader.h"
#include "schedule/formats.h"
#include "schedule/rows.h"

#include <gtest/gtest.h>

using namespace taskgrid::schedule;
using namespace taskgrid::test;

namespace {

// Builds the streams of one fixture project with 60 tasks, enough that some tables reach 4096
// bytes or more.
std::map<std::string, Blob> sampleStreams()
{
    FixtureProject p;
    p.version = Version::Mpp14;
    for (std::uint32_t i = 1; i <= 60; ++i) { // tables past the 4096-byte mini stream cutoff
        FixtureTask t;
        t.uniqueId = t.id = i;
        t.name = "Task " + std::to_string(i);
        t.orderKey = 1.0 + i;
        t.start = stamp(2020, 1, 6, 8);
        t.finish = stamp(2020, 1, 6, 17);
        p.tasks.push_back(t);
    }
    return projectStreams(p);
}

std::string answer(const ReadResult& r)
{
    // Gives rows on success or the error text, so two layouts compare equal only if they succeed
    // or fail alike.
    return r.ok() ? canonicalRows(*r.schedule) : "error: " + r.error.description;
}

} // namespace

TEST(CompoundLayouts, EveryValidLayoutReadsTheSame)
{
    const auto streams = sampleStreams();
    // Counts streams at or above the cutoff, so that regular-sector chains are exercised and not
    // just the mini stream.
    std::size_t big = 0;
    for (const auto& [path, data] : streams)
        big += data.size() >= 4096;
    ASSERT_GT(big, 0u) << "the sample must have streams outside the mini stream";

    // The default layout, version 3 in creation order, sets the rows that every other layout must
    // match.
    const std::string expected = answer(readCompoundFile(writeCompound(streams)));
    ASSERT_EQ(expected.find("error"), std::string::npos) << expected;
    ASSERT_NE(expected.find("Task 60\t"), std::string::npos);
    // All four combinations of sector size and order, each also read through libgsf where it is
    // built.
    for (const int version : {3, 4}) {
        for (const bool reversed : {false, true}) {
            const Blob file = writeCompound(streams, {version, reversed});
            const std::string what =
                "version " + std::to_string(version) + (reversed ? ", reversed" : "");
            EXPECT_EQ(answer(readCompoundFile(file)), expected) << what;
#ifndef _WIN32
            EXPECT_EQ(answer(readCompoundFileWithLibgsf(file)), expected) << what;
#endif
        }
    }
}

// Broken structures are refused, never read as something else.
TEST(CompoundLayouts, BrokenStructuresAreRefused)
{
    // Each case patches one header byte of a valid version 4 file.
    const Blob good = writeCompound(sampleStreams(), {4, false});
    const struct
    {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    } cases[] = {
        {"sector size neither 512 nor 4096", 0x1E, 10},
        {"directory beyond the end", 0x33, 0x7F},
        {"FAT sector beyond the end", 0x4F, 0x7F},
    };
    // 0x33 and 0x4F are the high bytes of the directory start and of the first header FAT entry;
    // 0x7F there points far beyond the end of the file.
    for (const auto& c : cases) {
        Blob bad = good;
        bad[c.offset] = std::byte(c.value);
        EXPECT_EQ(answer(readCompoundFile(bad)), "error: damaged file") << c.what;
    }
}
