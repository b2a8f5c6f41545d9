// The shipped sample schedules are the first files a new user converts:
// each must read cleanly and give exactly its expected rows.
#include "schedule/reader.h"
#include "schedule/rows.h"
#include "support/commalocale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each sample file X is paired with an expected file X.tsv in kExpected.
const fs::path kSamples = fs::path(TASKGRID_SOURCE_DIR) / "data/program/Samples";
const fs::path kExpected = fs::path(TASKGRID_SOURCE_DIR) / "tests/extras/expected";

// Lists the plain entries of one folder, not recursing, and drops a trailing strip when present,
// so "a.xml.tsv" with ".tsv" gives "a.xml".
std::set<std::string> namesIn(const fs::path& folder, const std::string& strip = {})
{
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (!strip.empty() && name.ends_with(strip))
            name.resize(name.size() - strip.size());
        names.insert(name);
    }
    return names;
}

std::string contents(const fs::path& path)
{
    // Read in binary, so the rows are compared byte for byte, line endings included.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void expectRowsOfEverySample()
{
    const std::set<std::string> samples = namesIn(kSamples);
    // Equal sets mean each sample has exactly one expected file and there is no stray expected
    // file.
    EXPECT_EQ(samples, namesIn(kExpected, ".tsv"));
    // Requires at least four samples, so an empty or missing folder cannot pass by comparing two
    // empty sets.
    EXPECT_GE(samples.size(), 4u);
    for (const std::string& name : samples) {
        SCOPED_TRACE(name);
        const taskgrid::schedule::ReadResult result =
            taskgrid::schedule::readScheduleFile((kSamples / name).string());
        ASSERT_TRUE(result.ok()) << result.error.description;
        // The whole canonical text is compared with the file's contents in a single check.
        EXPECT_EQ(taskgrid::schedule::canonicalRows(*result.schedule),
                  contents(kExpected / (name + ".tsv")));
    }
}

TEST(SampleSchedules, EveryOneHasItsExpectedRows)
{
    expectRowsOfEverySample();
}

// "12.5 days" of the moving sample, in a German user's window as well.
TEST(SampleSchedules, TheSameRowsUnderADecimalCommaLocale)
{
    taskgrid::test::CommaDecimalLocale comma;
    // Skips rather than fails where the comma locale cannot be switched on.
    if (!comma.active())
        GTEST_SKIP() << comma.kMissing;
    expectRowsOfEverySample();
}

} // namespace
