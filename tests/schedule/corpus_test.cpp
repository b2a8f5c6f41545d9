// Every corpus file of the checked formats gives exactly its expected rows.
#include "schedule/reader.h"
#include "schedule/rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace taskgrid::schedule;

namespace {

// Formats whose reader is complete; a format joins once all its files pass.
const std::set<std::string> kCheckedFormats = {"mspdi", "mpx", "mpp8", "mpp9", "mpp12", "mpp14"};

// Files whose expected rows we hold to be wrong, with the reason; their rows
// are not compared.
struct Exception
{
    const char* path;
    const char* reason;
};
const std::vector<Exception> kExceptions = {};

struct CorpusFile
{
    std::string path;
    std::string format;
    std::string expected;
    std::string remark;
};

void PrintTo(const CorpusFile& f, std::ostream* os)
{
    *os << f.path;
}

const std::filesystem::path kCorpus = TASKGRID_CORPUS_DIR;

std::vector<CorpusFile> manifest()
{
    std::vector<CorpusFile> files;
    std::ifstream in(kCorpus / "MANIFEST.tsv");
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        CorpusFile f;
        if (std::getline(fields, f.path, '\t') && std::getline(fields, f.format, '\t') &&
            std::getline(fields, f.expected, '\t') && kCheckedFormats.count(f.format) != 0) {
            std::getline(fields, f.remark, '\t');
            files.push_back(f);
        }
    }
    if (files.empty())
        files.push_back({}); // one case that reports the corpus as absent
    return files;
}

std::string readText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "line 3: expected <...> got <...>", or empty when both texts are equal.
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int line = 1;; ++line) {
        const bool he = static_cast<bool>(std::getline(e, le));
        const bool ha = static_cast<bool>(std::getline(a, la));
        if (!he && !ha)
            return expected == actual ? "" : "line endings differ";
        if (!he || !ha || le != la) {
            return "line " + std::to_string(line) + ": expected <" + (he ? le : "(end)") +
                   "> got <" + (ha ? la : "(end)") + ">";
        }
    }
}

class Corpus : public testing::TestWithParam<CorpusFile>
{
};

TEST_P(Corpus, RowsMatchExpected)
{
    const CorpusFile& f = GetParam();
    if (f.path.empty())
        GTEST_SKIP() << "corpus not found at " << kCorpus;
    for (const Exception& x : kExceptions) {
        if (f.path == x.path)
            GTEST_SKIP() << x.reason;
    }
    const ReadResult r = readScheduleFile((kCorpus / "files" / f.path).string());
    if (f.expected == "none") {
        ASSERT_FALSE(r.ok()) << f.path << " opened but should not";
        EXPECT_EQ(r.error.number, 1004) << f.path;
        if (f.remark.starts_with("password-protected")) {
            EXPECT_EQ(r.error.description, "password-protected") << f.path;
        }
        return;
    }
    ASSERT_TRUE(r.ok()) << f.path << ": " << r.error.description;
    const std::string expected = readText(kCorpus / "expected" / (f.path + ".tsv"));
    const std::string diff = firstDifference(expected, canonicalRows(*r.schedule));
    EXPECT_EQ(diff, "") << f.path;
}

std::string caseName(const testing::TestParamInfo<CorpusFile>& info)
{
    std::string name = info.param.path.empty() ? "absent" : info.param.path;
    for (char& c : name) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum)
            c = '_';
    }
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, testing::ValuesIn(manifest()), caseName);

} // namespace
