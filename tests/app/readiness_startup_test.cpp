/*
 * Checks how start-up reacts when a tool in the import setup is switched off. Without a workbook
 * writer, load fails with "Error 842001." before any pause runs and leaves the window hidden.
 * Without a schedule reader, a single message is shown and load goes on to the end.
 */
#include "windowfixture.h"

using namespace taskgrid;
using taskgrid::test::WindowTest;

TEST_F(WindowTest, NoSpreadsheetApplicationEndsTheProgramBeforeTheWindowShows)
{
    commands::ImportSetup setup = importSetup();
    setup.tools.workbookWriter = false;
    app::MainWindow w(dialogs, settings, desktop, setup);
    w.setPause([this](double s) { pauses.push_back(s); });
    w.setRandomSource([] { return 0.5; });
    EXPECT_FALSE(w.load());
    const auto messages = dialogs.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().startsWith(QStringLiteral("Error 842001.")));
    EXPECT_TRUE(pauses.empty()); // no further step ran
    EXPECT_FALSE(w.isVisible());
}

TEST_F(WindowTest, NoProjectApplicationIsSaidAndStartUpGoesOn)
{
    commands::ImportSetup setup = importSetup();
    setup.tools.scheduleReader = false;
    app::MainWindow w(dialogs, settings, desktop, setup);
    w.setPause([this](double s) { pauses.push_back(s); });
    w.setRandomSource([] { return 0.5; });
    // Option3 "1" with Option4 "0" restores as Option3 checked, so oneSheetSelected being false
    // proves the option restore ran after the reader check.
    settings.values.insert(shell::Settings::kOption3.key, QStringLiteral("1"));
    settings.values.insert(shell::Settings::kOption4.key, QStringLiteral("0"));
    EXPECT_TRUE(w.load());
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Project is not installed")));
    EXPECT_EQ(pauses, std::vector<double>{1});
    EXPECT_FALSE(w.oneSheetSelected()); // the restore after the check still ran
}
