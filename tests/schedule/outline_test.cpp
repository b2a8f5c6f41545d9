/*
 * Checks completeOutline through a small table. complete builds a Schedule of the given format
 * from levels, stored WBS codes and summary flags, runs the completion in place, and reads back
 * each non-blank task as its level, code and Yes or No. Each case names the rule it pins down:
 * numbering under phases, blank rows, level jumps, stored codes, inserted projects, and the XML
 * format keeping a missing code empty.
 */
#include "schedule/outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace taskgrid::schedule;

namespace {

// One task of a case: its outline level (0 for a blank row), a stored WBS
// code, and whether the reader already knows it for a summary.
struct Row
{
    // 0 marks a blank row; negative values are also fed in, and the cases expect them to be read
    // as top level.
    int level;
    const char* wbs = "";
    bool summary = false;
};

// "1.1 No" for each non-blank task after completion.
std::vector<std::string> complete(FileFormat format, const std::vector<Row>& rows)
{
    Schedule s;
    s.format = format;
    for (const Row& r : rows) {
        Task t;
        t.blank = r.level == 0;
        t.outlineLevel = r.level;
        t.wbs = r.wbs;
        t.summary = r.summary;
        s.tasks.push_back(t);
    }
    // The completion changes s in place, and the loop after it leaves blank tasks out of the
    // result.
    completeOutline(s);
    std::vector<std::string> out;
    for (const Task& t : s.tasks) {
        if (!t.blank)
            out.push_back(std::to_string(t.outlineLevel) + " " + t.wbs + " " +
                          (t.summary ? "Yes" : "No"));
    }
    return out;
}

} // namespace

TEST(Outline, SummaryAndWbsFollowTheOutline)
{
    using V = std::vector<std::string>;
    const struct
    {
        const char* what;
        FileFormat format;
        std::vector<Row> rows;
        V expected;
    } cases[] = {
        {"a single task", FileFormat::Mpp14, {{1}}, {"1 1 No"}},
        {"two phases",
         FileFormat::Mpp9,
         {{1}, {2}, {2}, {1}, {2}},
         {"1 1 Yes", "2 1.1 No", "2 1.2 No", "1 2 Yes", "2 2.1 No"}},
        {"blank rows neither count nor end a summary",
         FileFormat::Mpp12,
         {{1}, {0}, {2}, {0}, {2}, {1}},
         {"1 1 Yes", "2 1.1 No", "2 1.2 No", "1 2 No"}},
        {"a level that skips ahead nests one deeper",
         FileFormat::Mpp14,
         {{1}, {3}, {2}},
         {"1 1 Yes", "3 1.1 No", "2 1.2 No"}},
        {"a level below 1 is a top-level task", FileFormat::Mpx, {{1}, {-4}}, {"1 1 No", "1 2 No"}},
        {"a stored code wins and its children build on it",
         FileFormat::Mpp8,
         {{1, "A"}, {2}, {1, "1.3"}, {1}},
         {"1 A Yes", "2 A.1 No", "1 1.3 No", "1 3 No"}},
        {"an inserted project stays a summary",
         FileFormat::Mpp9,
         {{1, "", true}, {1}},
         {"1 1 Yes", "1 2 No"}},
        {"Project XML keeps an absent code empty",
         FileFormat::Mspdi,
         {{1}, {2, "1.1"}},
         {"1  Yes", "2 1.1 No"}},
    };
    // In the blank-row case the level-0 rows are skipped, so the first task keeps both level-2
    // children and the last task is numbered 2. In the skip-ahead case a level 3 straight after
    // level 1 is numbered 1.1 but keeps level 3.
    for (const auto& c : cases)
        EXPECT_EQ(complete(c.format, c.rows), c.expected) << c.what;
}
