// Reading never changes an input file: same bytes, same modification time.
#include "corpus_sample.h"
#include "schedule/reader.h"

#include <gtest/gtest.h>

using namespace taskgrid;

TEST(InputUntouched, EveryCorpusFileKeepsItsBytesAndTime)
{
    if (!std::filesystem::exists(test::corpusDir() / "MANIFEST.tsv"))
        GTEST_SKIP() << "corpus not present";
    int checked = 0;
    for (const auto& [path, format] : test::corpusManifest()) {
        const auto file = test::corpusDir() / "files" / path;
        std::error_code ec;
        // Files whose time cannot be read are skipped and not counted.
        const auto before = std::filesystem::last_write_time(file, ec);
        if (ec)
            continue;
        // Bytes and time are taken before the read, so any write by the reader shows up as a
        // difference.
        const auto bytes = test::readBytes(file);
        (void)schedule::readScheduleFile(file.string());
        // Without an error code this call throws if the file has gone.
        EXPECT_EQ(std::filesystem::last_write_time(file), before) << path;
        EXPECT_EQ(test::readBytes(file), bytes) << path;
        ++checked;
    }
    // Keeps the test from passing when no file could be checked.
    EXPECT_GT(checked, 0);
}
