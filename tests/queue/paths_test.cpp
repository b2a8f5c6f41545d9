/*
 * Tests CleanPath, which collapses doubled separators pairwise while treating a leading run as the
 * root, and IsInList, which matches whole entries exactly.
 */
#include "app/ui/filelist.h"
#include "queue/paths.h"

#include <gtest/gtest.h>

using namespace taskgrid::queue;

#ifndef _WIN32
// Pairs are taken left to right: in "a/////b", slashes one and two become one, three and four
// become one, and the fifth stays, giving three. A leading run becomes a single "/".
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
#else
// Windows: any leading run of backslashes names a network path and becomes two.
TEST(CleanPath, CollapsesPairsLeftToRightAndKeepsNetworkPaths)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"C:\\plans\\\\site.mpp", "C:\\plans\\site.mpp"},
        {"C:\\\\site.mpp", "C:\\site.mpp"},
        {"a\\\\\\b", "a\\\\b"},
        {"a\\\\\\\\b", "a\\\\b"},
        {"a\\\\\\\\\\b", "a\\\\\\b"},
        {"\\\\server\\\\share\\x.mpp", "\\\\server\\share\\x.mpp"},
        {"\\x.mpp", "\\\\x.mpp"},
        {"\\\\\\\\a\\\\b", "\\\\a\\b"},
        {"\\", "\\\\"},
        {"", ""},
        {"plans\\\\", "plans\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanPath(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
#endif

// Matching is case-sensitive and needs the whole text, and an empty list never matches.
TEST(IsInList, ComparesWholeTextExactly)
{
    taskgrid::app::FileList list;
    EXPECT_FALSE(IsInList(list, QStringLiteral("a")));
    list.append(QStringLiteral("/x/Plan.mpp"));
    EXPECT_FALSE(IsInList(list, QStringLiteral("/x/plan.mpp")));
    EXPECT_TRUE(IsInList(list, QStringLiteral("/x/Plan.mpp")));
}
