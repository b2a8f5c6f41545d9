#include "app/ui/listview1.h"
#include "queue/paths.h"

#include <gtest/gtest.h>

using namespace taskgrid::queue;

TEST(CleanPath, CollapsesPairsLeftToRight)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"/plans//site.mpp", "/plans/site.mpp"},
        {"/plans/site.mpp", "/plans/site.mpp"},
        {"a///b", "a//b"},
        {"a////b", "a//b"},
        {"a/////b", "a///b"},
        {"//server//share/x.mpp", "/server/share/x.mpp"},
        {"///", "/"},
        {"", ""},
        // The root folder joined with a name: the doubled separator goes.
        {"//x.mpp", "/x.mpp"},
        {"/", "/"},
        // Any leading run is the root; the rest is cleaned pairwise.
        {"////a//b", "/a/b"},
        {"/////a///b", "/a//b"},
        {"a//b", "a/b"},
        {"plans//", "plans/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanPath(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(IsInList, ComparesWholeTextExactly)
{
    taskgrid::app::ListView1 list;
    EXPECT_FALSE(IsInList(list, QStringLiteral("a")));
    list.append(QStringLiteral("/x/Plan.mpp"));
    EXPECT_FALSE(IsInList(list, QStringLiteral("/x/plan.mpp")));
    EXPECT_TRUE(IsInList(list, QStringLiteral("/x/Plan.mpp")));
}
