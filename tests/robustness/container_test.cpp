// Compound files are read directly when their layout is plain and by libgsf
// otherwise; damage to the container's own structures must never make the two
// answer differently.
#include "corpus_sample.h"
#include "schedule/compound/compound_reader.h"
#include "schedule/formats.h"
#include "schedule/rows.h"

#include <gtest/gtest.h>

#include <random>

using namespace taskgrid;
using namespace taskgrid::schedule;

namespace {

std::string answer(const ReadResult& r)
{
    return r.ok() ? "rows:\n" + canonicalRows(*r.schedule) : "error: " + r.error.description;
}

void expectSameAnswer(std::span<const std::byte> bytes, const std::string& what)
{
    EXPECT_EQ(answer(readCompoundFile(bytes)), answer(readCompoundFileWithLibgsf(bytes))) << what;
}

// Where the directory entries of a file lie: each starts with a UTF-16 name.
std::vector<std::size_t> entriesNamed(const std::vector<std::byte>& bytes,
                                      std::initializer_list<std::string_view> names)
{
    std::vector<std::size_t> out;
    for (std::string_view name : names) {
        std::vector<std::byte> wide;
        for (char c : name) {
            wide.push_back(std::byte(c));
            wide.push_back(std::byte{0});
        }
        for (auto it = bytes.begin();
             (it = std::search(it, bytes.end(), wide.begin(), wide.end())) != bytes.end(); ++it) {
            const auto at = static_cast<std::size_t>(it - bytes.begin());
            if (at % 128 == 0 && at + 128 <= bytes.size())
                out.push_back(at);
        }
    }
    return out;
}

// The smallest file of each binary version: damage to the container
// does not depend on the size of the project inside.
std::vector<std::string> compoundSample()
{
    std::map<std::string, std::vector<std::pair<std::uintmax_t, std::string>>> byFormat;
    for (const auto& [path, format] : test::corpusManifest()) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(test::corpusDir() / "files" / path, ec);
        if (!ec && format.starts_with("mpp"))
            byFormat[format].emplace_back(size, path);
    }
    std::vector<std::string> out;
    for (auto& [format, files] : byFormat)
        out.push_back(std::min_element(files.begin(), files.end())->second);
    return out;
}

} // namespace

TEST(CompoundContainer, DamagedStructuresGetTheSameAnswerEitherWay)
{
    if (!std::filesystem::exists(test::corpusDir() / "MANIFEST.tsv"))
        GTEST_SKIP() << "corpus not present";
    const std::vector<std::string> sample = compoundSample();
    ASSERT_FALSE(sample.empty());
    std::mt19937 rng(1213); // fixed: a failure must reproduce
    std::uniform_int_distribution<int> value(0, 255);
    for (const std::string& path : sample) {
        const auto original = test::readBytes(test::corpusDir() / "files" / path);
        expectSameAnswer(original, path);
        for (std::size_t n : {std::size_t(512), original.size() / 3, original.size() - 1})
            expectSameAnswer(std::span(original).first(n), path + " cut at " + std::to_string(n));

        // The signature, the header's sizes, counts and first sectors, and the directory
        // entries' names, types, links, first sectors and sizes.
        std::vector<std::pair<std::size_t, std::size_t>> regions{
            {0x00, 0x08}, {0x1C, 0x4C}, {0x4C, 0x200}};
        // The first sector of the allocation table.
        const std::size_t sector = std::size_t(1) << std::to_integer<int>(original[0x1E]);
        const std::size_t fat = (std::to_integer<std::size_t>(original[0x4C]) |
                                 std::to_integer<std::size_t>(original[0x4D]) << 8) +
                                1;
        if ((fat + 1) * sector <= original.size())
            regions.emplace_back(fat * sector, (fat + 1) * sector);
        for (std::size_t at :
             entriesNamed(original, {"Root Entry",
                                     "\x01"
                                     "CompObj",
                                     "TBkndTask", "FixedData", "Var2Data", "Props"}))
            regions.emplace_back(at, at + 128);
        for (const auto& [from, to] : regions) {
            std::uniform_int_distribution<std::size_t> pos(from, to - 1);
            for (int round = 0; round < 24; ++round) {
                auto bytes = original;
                const std::size_t at = pos(rng);
                // Extremes first: they turn counts and links into the values
                // the readers treat as special.
                bytes[at] = round % 3 == 0   ? std::byte{0xFF}
                            : round % 3 == 1 ? std::byte{0x00}
                                             : std::byte(value(rng));
                if (round % 5 == 4)
                    bytes[pos(rng)] = std::byte(value(rng));
                expectSameAnswer(bytes, path + " byte " + std::to_string(at) + " round " +
                                            std::to_string(round));
            }
        }
    }
}
