#include "readback.h"
#include "support/filetext.h"
#include "workbook/outputfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace taskgrid::workbook;
using taskgrid::test::contents;
using taskgrid::test::TempFolder;
using taskgrid::test::writeFile;

namespace {

unsigned long long ownProcess()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long long>(::getpid());
#endif
}

} // namespace

// A save stopped by a kill leaves its temporary file; the next save into the
// folder removes it once the process that wrote it is gone, and touches
// nothing else.
TEST(OutputFiles, StaleTemporariesOfEndedProcessesAreRemovedAtTheNextSave)
{
    TempFolder folder;
    // No process has this number: far above any system's limit.
    const unsigned long long ended = 2147483600ull;
    const std::string stale = temporaryName(ended, 0x0123456789abcdefull);
    const std::string running = temporaryName(ownProcess(), 0x0123456789abcdefull);
    // Another computer's process (a shared folder) cannot be asked whether it runs.
    std::string otherComputer = stale;
    otherComputer[10] = otherComputer[10] == '0' ? '1' : '0';
    const std::string kept[] = {running, otherComputer, ".taskgrid-0123456789abcdef.tmp",
                                stale + ".xlsx", "notes.txt"};
    writeFile(folder.file(stale), "left by a kill");
    for (const std::string& name : kept)
        writeFile(folder.file(name), "keep");
    std::filesystem::create_directory(folder.file(temporaryName(ended, 1)));

    // Every save starts by asking for its temporary file.
    OutputFiles& files = systemOutputFiles();
    std::string temporary;
    ASSERT_EQ(files.createTemporary(folder.path(), temporary), 0);
    files.discard(temporary);

    EXPECT_FALSE(std::filesystem::exists(folder.file(stale)));
    for (const std::string& name : kept)
        EXPECT_EQ(contents(folder.file(name)), "keep") << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder.file(temporaryName(ended, 1))));
}

TEST(OutputFiles, TemporaryNamesCarryTheProcess)
{
    TempFolder folder;
    const std::string name =
        std::filesystem::path(temporaryCandidate(folder.path())).filename().string();
    EXPECT_EQ(name.rfind(".taskgrid-", 0), 0u) << name;
    EXPECT_NE(name.find("-" + std::to_string(ownProcess()) + "-"), std::string::npos) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
}

#ifndef _WIN32
// Linux: the file being written has no name at all until it is complete, so
// a kill at any moment leaves nothing behind. Elsewhere (or on a file system
// without unnamed files) the named temporary of the test above is used.
TEST(OutputFiles, ATemporaryHasNoNameUntilItIsPublished)
{
    TempFolder folder;
    OutputFiles& files = systemOutputFiles();
    std::string temporary;
    ASSERT_EQ(files.createTemporary(folder.path(), temporary), 0);
    if (temporary.rfind("/proc/self/fd/", 0) != 0) {
        files.discard(temporary);
        GTEST_SKIP() << "no unnamed files on this file system";
    }
    EXPECT_EQ(folder.listing(), "");
    writeFile(temporary, "whole");
    EXPECT_EQ(files.flush(temporary), 0);
    EXPECT_EQ(folder.listing(), "");
    writeFile(folder.file("taken"), "old");
    EXPECT_EQ(files.publish(temporary, folder.file("taken"), false), EEXIST);
    EXPECT_EQ(files.publish(temporary, folder.file("new"), false), 0);
    EXPECT_EQ(contents(folder.file("new")), "whole");

    // Replacing: named beside the target only once complete, then renamed over it.
    ASSERT_EQ(files.createTemporary(folder.path(), temporary), 0);
    writeFile(temporary, "replacement");
    EXPECT_EQ(files.publish(temporary, folder.file("taken"), true), 0);
    EXPECT_EQ(contents(folder.file("taken")), "replacement");

    // Discarded, it was never there.
    ASSERT_EQ(files.createTemporary(folder.path(), temporary), 0);
    writeFile(temporary, "abandoned");
    files.discard(temporary);
    EXPECT_EQ(folder.listing(), "new taken ");
}

// Replacing renames over the name: only a regular file may be replaced that
// way, never a pipe, a link or a folder (a device is refused the same way; the
// converter's tests check one without risking the system's).
TEST(OutputFiles, OnlyARegularFileIsReplaced)
{
    TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
    writeFile(folder.file("target"), "target");
    std::filesystem::create_symlink(folder.file("target"), folder.file("link"));
    std::filesystem::create_directory(folder.file("dir"));
    OutputFiles& files = systemOutputFiles();
    for (const char* name : {"pipe", "link", "dir"}) {
        std::string temporary;
        ASSERT_EQ(files.createTemporary(folder.path(), temporary), 0);
        writeFile(temporary, "x");
        EXPECT_EQ(files.publish(temporary, folder.file(name), true), EEXIST) << name;
        files.discard(temporary);
    }
    struct stat st;
    ASSERT_EQ(::lstat(folder.file("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link")));
    EXPECT_EQ(contents(folder.file("target")), "target");
    EXPECT_EQ(folder.listing(), "dir link pipe target ");
}
#endif
