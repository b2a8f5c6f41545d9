// Damaged copies of real files: every truncation and byte flip must give rows
// or a clean open failure, never a crash, a hang or a sanitizer report.
#include "corpus_sample.h"
#include "schedule/reader.h"
#include "schedule/rows.h"

#include <gtest/gtest.h>

#include <random>

using namespace taskgrid;
using namespace taskgrid::schedule;

namespace {

void expectCleanResult(std::span<const std::byte> bytes, const std::string& what)
{
    const ReadResult r = readScheduleBytes(bytes);
    if (r.ok()) {
        const std::string rows = canonicalRows(*r.schedule, kAllFields);
        EXPECT_TRUE(rows.empty() || rows.back() == '\n') << what;
    } else {
        EXPECT_EQ(r.error.number, kOpenFailed) << what;
        EXPECT_FALSE(r.error.description.empty()) << what;
    }
}

class Mutation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(test::corpusDir() / "MANIFEST.tsv"))
            GTEST_SKIP() << "corpus not present";
    }
};

} // namespace

TEST_F(Mutation, TruncationsGiveRowsOrOpenFailure)
{
    for (const std::string& path : test::corpusSample(3)) {
        const auto bytes = test::readBytes(test::corpusDir() / "files" / path);
        // Every short prefix, then prefixes spread over the whole file.
        std::vector<std::size_t> lengths;
        for (std::size_t n = 0; n < std::min<std::size_t>(bytes.size(), 64); ++n)
            lengths.push_back(n);
        for (std::size_t k = 1; k < 64; ++k)
            lengths.push_back(bytes.size() * k / 64);
        for (std::size_t n : lengths)
            expectCleanResult(std::span(bytes).first(n), path + " cut at " + std::to_string(n));
    }
}

TEST_F(Mutation, ByteFlipsGiveRowsOrOpenFailure)
{
    std::mt19937 rng(20261213); // fixed: a failure must reproduce
    for (const std::string& path : test::corpusSample(3)) {
        const auto original = test::readBytes(test::corpusDir() / "files" / path);
        if (original.empty())
            continue;
        std::uniform_int_distribution<std::size_t> pos(0, original.size() - 1);
        std::uniform_int_distribution<int> value(0, 255);
        for (int round = 0; round < 150; ++round) {
            auto bytes = original;
            // A few bytes at once, some set to the extremes that offsets and
            // counts are most sensitive to.
            const int flips = 1 + round % 4;
            for (int i = 0; i < flips; ++i) {
                const std::size_t at = pos(rng);
                const int v = round % 3 == 0 ? (i % 2 ? 0xFF : 0x00) : value(rng);
                bytes[at] = std::byte(v);
            }
            expectCleanResult(bytes, path + " flip round " + std::to_string(round));
        }
    }
}
