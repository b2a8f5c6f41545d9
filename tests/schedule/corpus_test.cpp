// Every corpus file of the checked formats gives exactly its expected rows,
// and the same rows when the process locale writes numbers with a comma.
#include "schedule/reader.h"
#include "schedule/rows.h"
#include "support/commalocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

using namespace taskgrid::schedule;

namespace {

// Formats whose reader is complete; a format joins once all its files pass.
const std::set<std::string> kCheckedFormats = {"mspdi", "mpx", "mpp8", "mpp9", "mpp12", "mpp14"};

// Files whose expected rows we hold to be wrong, with the reason, listed in
// corpus-exceptions.tsv beside this file (the Windows build's corpus check
// reads the same list). Their rows are compared without the times of day, and
// in full with the rows of the same project saved by the same Project version
// where there is one.
struct Exception
{
    std::string path;
    std::string twin; // or empty
    std::string reason;
};

std::vector<Exception> exceptions()
{
    std::vector<Exception> out;
    std::ifstream in(std::filesystem::path(TASKGRID_SOURCE_DIR) /
                     "tests/schedule/corpus-exceptions.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        std::istringstream fields(line);
        Exception e;
        std::getline(fields, e.path, '\t');
        std::getline(fields, e.twin, '\t');
        std::getline(fields, e.reason, '\t');
        out.push_back(e);
    }
    return out;
}

const std::vector<Exception> kExceptions = exceptions();

// The fields each format's reader delivers, compared with expected-fields2/;
// a format's other columns are left out of the comparison until its reader
// gives them.
const std::vector<Field> kAllTwentyTwo(std::begin(kAllFields), std::end(kAllFields));
const std::map<std::string, std::vector<Field>> kDeliveredFields = {
    {"mspdi", kAllTwentyTwo}, {"mpx", kAllTwentyTwo},   {"mpp8", kAllTwentyTwo},
    {"mpp9", kAllTwentyTwo},  {"mpp12", kAllTwentyTwo}, {"mpp14", kAllTwentyTwo},
};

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

// The columns of TAB-separated rows at the positions given, in that order.
std::string columns(const std::string& rows, const std::vector<std::size_t>& positions)
{
    std::string out;
    std::istringstream in(rows);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string_view> cells;
        std::size_t from = 0;
        while (true) {
            const std::size_t tab = line.find('\t', from);
            cells.push_back(std::string_view(line).substr(from, tab - from));
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (i > 0)
                out += '\t';
            if (positions[i] < cells.size())
                out += cells[positions[i]];
        }
        out += '\n';
    }
    return out;
}

// The rows with " HH:MM" removed from every date.
std::string withoutTimes(const std::string& rows)
{
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool time = i + 6 <= rows.size() && rows[i] == ' ' && rows[i + 3] == ':' && i >= 10 &&
                          rows[i - 3] == '-' &&
                          (i + 6 == rows.size() || rows[i + 6] == '\t' || rows[i + 6] == '\n');
        if (time) {
            i += 5;
            continue;
        }
        out += rows[i];
    }
    return out;
}

class Corpus : public testing::TestWithParam<CorpusFile>
{
};

TEST_P(Corpus, RowsMatchExpected)
{
    const CorpusFile& f = GetParam();
    if (f.path.empty())
        GTEST_SKIP() << "corpus not found at " << kCorpus;
    const std::string path = (kCorpus / "files" / f.path).string();
    const ReadResult r = readScheduleFile(path, ReadOptions::everything());
    if (f.expected == "none") {
        ASSERT_FALSE(r.ok()) << f.path << " opened but should not";
        EXPECT_EQ(r.error.number, 1004) << f.path;
        if (f.remark.starts_with("password-protected")) {
            EXPECT_EQ(r.error.description, "password-protected") << f.path;
        }
        return;
    }
    ASSERT_TRUE(r.ok()) << f.path << ": " << r.error.description;
    {
        // A read that does not ask for the links, assignments and notes gives
        // every other field the same.
        static constexpr Field kTaskTableFields[] = {Field::Name,
                                                     Field::Duration,
                                                     Field::Start,
                                                     Field::Finish,
                                                     Field::Id,
                                                     Field::UniqueId,
                                                     Field::OutlineLevel,
                                                     Field::Wbs,
                                                     Field::PercentComplete,
                                                     Field::Summary,
                                                     Field::Milestone,
                                                     Field::TaskMode,
                                                     Field::Active,
                                                     Field::BaselineStart,
                                                     Field::BaselineFinish,
                                                     Field::ActualStart,
                                                     Field::ActualFinish,
                                                     Field::Work,
                                                     Field::Cost};
        const ReadResult plain = readScheduleFile(path);
        ASSERT_TRUE(plain.ok()) << f.path << ": " << plain.error.description;
        EXPECT_EQ(firstDifference(canonicalRows(*r.schedule, kTaskTableFields),
                                  canonicalRows(*plain.schedule, kTaskTableFields)),
                  "")
            << f.path << " read without links, assignments and notes";
    }
    // The four fields, then all eleven, then those of the 22 the format's
    // reader delivers, against the rows with more fields.
    const std::vector<Field>& delivered = kDeliveredFields.at(f.format);
    std::vector<std::size_t> positions;
    for (const Field field : delivered) {
        positions.push_back(static_cast<std::size_t>(
            std::find(std::begin(kAllFields), std::end(kAllFields), field) -
            std::begin(kAllFields)));
    }
    const struct
    {
        const char* folder;
        std::span<const Field> fields;
        bool someColumns;
    } forms[] = {{"expected", kFourFields, false},
                 {"expected-fields", kElevenFields, false},
                 {"expected-fields2", delivered, true}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.folder);
        std::string expected = readText(kCorpus / form.folder / (f.path + ".tsv"));
        if (form.someColumns)
            expected = columns(expected, positions);
        const std::string rows = canonicalRows(*r.schedule, form.fields);
        const auto x = std::find_if(kExceptions.begin(), kExceptions.end(),
                                    [&](const Exception& e) { return f.path == e.path; });
        if (x == kExceptions.end()) {
            EXPECT_EQ(firstDifference(expected, rows), "") << f.path;
            continue;
        }
        EXPECT_EQ(firstDifference(withoutTimes(expected), withoutTimes(rows)), "") << f.path;
        if (!x->twin.empty()) {
            std::string twin = readText(kCorpus / form.folder / (x->twin + ".tsv"));
            if (form.someColumns)
                twin = columns(twin, positions);
            ASSERT_FALSE(twin.empty()) << x->twin;
            EXPECT_EQ(firstDifference(twin, rows), "") << f.path << " against " << x->twin;
        }
    }
}

// The window and the batch converter run in the user's locale: a German one
// must not lose "12.5d" or turn it into another number.
TEST_P(Corpus, SameRowsUnderADecimalCommaLocale)
{
    const CorpusFile& f = GetParam();
    if (f.path.empty())
        GTEST_SKIP() << "corpus not found at " << kCorpus;
    const std::string path = (kCorpus / "files" / f.path).string();
    const ReadResult plain = readScheduleFile(path);
    taskgrid::test::CommaDecimalLocale comma;
    if (!comma.active())
        GTEST_SKIP() << comma.kMissing;
    const ReadResult r = readScheduleFile(path);
    ASSERT_EQ(r.ok(), plain.ok()) << f.path << ": " << r.error.description;
    if (!r.ok()) {
        EXPECT_EQ(r.error.description, plain.error.description) << f.path;
        return;
    }
    EXPECT_EQ(firstDifference(canonicalRows(*plain.schedule), canonicalRows(*r.schedule)), "")
        << f.path;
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
