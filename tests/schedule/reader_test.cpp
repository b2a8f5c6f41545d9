/*
 * Reads schedules from real paths with readScheduleFile. TempDir makes a folder under the system
 * temporary directory with a random number in its name, and removes it with everything inside when
 * it goes out of scope, even after a failed ASSERT. fromUtf8 and toUtf8 move UTF-8 text into and
 * out of a path through u8string, so the test controls the exact bytes of non-ASCII names. One
 * test checks that a missing file, a directory, a pipe and an endless device are refused with
 * their description; the other writes a small MPX file into a non-ASCII folder and reads it back.
 */
#include "schedule/reader.h"
#include "schedule/rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace taskgrid::schedule;

namespace {

std::filesystem::path fromUtf8(const std::string& s)
{
    return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

std::string toUtf8(const std::filesystem::path& p)
{
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

struct TempDir
{
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("taskgrid-reader-" + std::to_string(std::random_device{}()));
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
};

} // namespace

TEST(Reader, PathsThatAreNoRegularFileFailToOpen)
{
    const TempDir dir;
    struct Case
    {
        std::string path;
        const char* description;
    };
    std::vector<Case> cases = {
        {"/nonexistent/plan.mpp", "file not found or not readable"},
        {toUtf8(dir.path), "not a schedule file"},
    };
#ifndef _WIN32
    // POSIX only: a named pipe must not block the reader waiting for a writer.
    const auto fifo = dir.path / "plan.mpp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo.string(), "not a schedule file"});
    // /dev/zero never ends, so it too must be refused rather than read through.
    cases.push_back({"/dev/zero", "not a schedule file"});
#endif
    for (const Case& c : cases) {
        const ReadResult r = readScheduleFile(c.path);
        ASSERT_FALSE(r.ok()) << c.path;
        EXPECT_EQ(r.error.number, 1004) << c.path;
        EXPECT_EQ(r.error.description, c.description) << c.path;
    }
}

// Paths are UTF-8 on every platform (Windows takes them as UTF-16, never in
// its ANSI code page).
TEST(Reader, PathsOutsideAsciiOpen)
{
    const TempDir dir;
    const std::string folder =
        toUtf8(dir.path) + "/\xC5\x81\xC3\xB3\x64\xC5\xBA \xE8\xAE\xA1\xE5\x88\x92";
    const std::string file = folder + "/\xE8\xAE\xA1\xE5\x88\x92.mpx";
    std::filesystem::create_directories(fromUtf8(folder));
    // The temporary stream is flushed and closed at the end of this statement, before the file is
    // read.
    std::ofstream(fromUtf8(file), std::ios::binary) << "MPX,x,4.0,ANSI\n61,1\n70,Plan\n";
    const ReadResult r = readScheduleFile(file);
    ASSERT_TRUE(r.ok()) << r.error.description;
    // The one task's name, followed by three empty default cells.
    EXPECT_EQ(canonicalRows(*r.schedule), "Plan\t\t\t\n");
}
