#include "app/failure.h"
#include "app/ui/qtdialogs.h"

#include <gtest/gtest.h>

using namespace taskgrid;

TEST(QtDialogs, FolderResultKeepsOnlyTheRootsSeparator)
{
    EXPECT_EQ(app::folderResult(QString()), QString());
    EXPECT_EQ(app::folderResult(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(app::folderResult(QStringLiteral("/home/plans/")), QStringLiteral("/home/plans"));
    EXPECT_EQ(app::folderResult(QStringLiteral("/home/plans")), QStringLiteral("/home/plans"));
}
