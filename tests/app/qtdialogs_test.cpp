#include "app/failure.h"
#include "app/ui/qtdialogs.h"

#include <gtest/gtest.h>

using namespace taskgrid;

TEST(QtDialogs, FilterBecomesQtNameFilters)
{
    EXPECT_EQ(app::nameFiltersFromFilter(QStringLiteral("MS Project Files (*.mpp)|*.mpp|")),
              QStringList{QStringLiteral("MS Project Files (*.mpp)")});
    EXPECT_EQ(app::nameFiltersFromFilter(QStringLiteral("Plans|*.mpp;*.mpt|All|*.*")),
              (QStringList{QStringLiteral("Plans (*.mpp *.mpt)"), QStringLiteral("All (*.*)")}));
    EXPECT_TRUE(app::nameFiltersFromFilter(QString()).isEmpty());
}

TEST(QtDialogs, OpenFileResultKeepsTheControlsForm)
{
    EXPECT_EQ(app::openFileResult({}, 30000), QString());
    EXPECT_EQ(app::openFileResult({QStringLiteral("/p/a.mpp")}, 30000), QStringLiteral("/p/a.mpp"));
    const QChar nul(0);
    EXPECT_EQ(
        app::openFileResult({QStringLiteral("/p/a.mpp"), QStringLiteral("/p/b c.mpp")}, 30000),
        QStringLiteral("/p") + nul + QStringLiteral("a.mpp") + nul + QStringLiteral("b c.mpp"));
    EXPECT_EQ(app::openFileResult({QStringLiteral("/a.mpp"), QStringLiteral("/b.mpp")}, 30000),
              QStringLiteral("/") + nul + QStringLiteral("a.mpp") + nul + QStringLiteral("b.mpp"));

    // Just fitting (with the closing NUL) and one character too many.
    QStringList names;
    const QString folder = QStringLiteral("/p");
    for (int i = 0; i < 2; ++i)
        names << folder + QLatin1Char('/') + QString(10, QLatin1Char('a' + i));
    const int needed = 2 + 2 * 11; // "/p", then NUL + ten characters twice
    EXPECT_EQ(app::openFileResult(names, needed + 1).size(), needed);
    try {
        app::openFileResult(names, needed);
        ADD_FAILURE() << "no failure";
    } catch (const app::Failure& f) {
        EXPECT_EQ(f.number(), 20476);
    }
}

TEST(QtDialogs, FolderResultKeepsOnlyTheRootsSeparator)
{
    EXPECT_EQ(app::folderResult(QString()), QString());
    EXPECT_EQ(app::folderResult(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(app::folderResult(QStringLiteral("/home/plans/")), QStringLiteral("/home/plans"));
    EXPECT_EQ(app::folderResult(QStringLiteral("/home/plans")), QStringLiteral("/home/plans"));
}
