/*
 * Tests the two start-up checks through ScriptedDialogs. CheckExcelInstance shows one OK-only
 * explanation and returns false when the ConversionTools have no workbook writer. It returns true
 * without any dialog for default tools, and still returns false when the dialog call itself fails.
 * CheckProjectInstalled shows one OK-only warning only when the tools have no schedule reader.
 */
#include "convert/readiness.h"

#include "support/fakes.h"
#include "support/qstringprinter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace taskgrid::test {
namespace {

using ::testing::ElementsAre;

TEST(Readiness, CheckExcelInstanceExplainsAndAsksToEndWhenNoWorkbookCanBeWritten)
{
    const QString message = QStringLiteral(
        "Error 842001. A normal instance of Excel could not be created.\r\n\r\n"
        "1. Please make sure Excel is installed on this computer.\r\n\r\n"
        "2. Please open Excel normally and make sure a blank spreadsheet opens immediately "
        "without any interrupting window (such as an Excel file recovery window).\r\n\r\n"
        "3. Please make sure that when you double-click on a XLS or XLSX file that Excel opens "
        "normally without any interrupting messages.\r\n\r\n"
        "4. All versions of Excel are supported by this software except for the rare Excel "
        "Starter and Student editions.");
    // Default ConversionTools pass both checks, as the quiet cases show, so clearing one flag
    // isolates the case under test.
    convert::ConversionTools none;
    none.workbookWriter = false;
    ScriptedDialogs d;
    EXPECT_FALSE(convert::CheckExcelInstance(none, d));
    EXPECT_THAT(d.messages(), ElementsAre(message));
    EXPECT_EQ(d.calls.at(0).style, shell::OkOnly);

    ScriptedDialogs quiet;
    EXPECT_TRUE(convert::CheckExcelInstance(convert::ConversionTools{}, quiet));
    EXPECT_TRUE(quiet.calls.empty());
    // A failing message box must not keep the program from ending.
    ScriptedDialogs failing;
    // Arms the scripted dialogs to fail with number 5, so the check's own message box throws
    // inside it.
    failing.fail(5, QStringLiteral("Invalid procedure call or argument"));
    // A failure escaping here would abort the test rather than let EXPECT_FALSE pass, so the check
    // must catch it and still report false.
    EXPECT_FALSE(convert::CheckExcelInstance(none, failing));
}

TEST(Readiness, CheckProjectInstalledWarnsOnlyWithoutAReader)
{
    convert::ConversionTools none;
    none.scheduleReader = false;
    ScriptedDialogs d;
    // CheckProjectInstalled returns nothing, so the recorded dialog calls are the only sign of its
    // outcome.
    convert::CheckProjectInstalled(none, d);
    EXPECT_THAT(d.messages(),
                ElementsAre(QStringLiteral("Project is not installed on this computer. You need "
                                           "to have it installed to use this software without "
                                           "error.")));
    EXPECT_EQ(d.calls.at(0).style, shell::OkOnly);

    ScriptedDialogs quiet;
    convert::CheckProjectInstalled(convert::ConversionTools{}, quiet);
    EXPECT_TRUE(quiet.calls.empty());
}

} // namespace
} // namespace taskgrid::test
