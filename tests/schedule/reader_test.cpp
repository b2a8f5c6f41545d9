#include "schedule/reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace taskgrid::schedule;

TEST(Reader, PathsThatAreNoRegularFileFailToOpen)
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("taskgrid-reader-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto fifo = dir / "plan.mpp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case
    {
        std::string path;
        const char* description;
    };
    // A named pipe must not block the reader waiting for a writer.
    const Case cases[] = {
        {"/nonexistent/plan.mpp", "file not found or not readable"},
        {dir.string(), "not a schedule file"},
        {fifo.string(), "not a schedule file"},
        {"/dev/zero", "not a schedule file"},
    };
    for (const Case& c : cases) {
        const ReadResult r = readScheduleFile(c.path);
        ASSERT_FALSE(r.ok()) << c.path;
        EXPECT_EQ(r.error.number, 1004) << c.path;
        EXPECT_EQ(r.error.description, c.description) << c.path;
    }
    std::filesystem::remove_all(dir);
}
