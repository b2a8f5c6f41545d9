/*
 * Checks the Start command, which reads each queued file, writes one Excel workbook to the output
 * folder and reports what failed. ImportViewStub records progress and lets a test run code on each
 * yield. The fixture gives the command a temporary output folder, plus a reader that either fails
 * or returns two tasks depending on the path. Tests check the files written, what the desktop was
 * asked to open, the dialogs and the pointer.
 */
#include "app/commands/startimport.h"

#include "support/commandwindow.h"
#include "support/qstringprinter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace taskgrid::commands {
namespace {

using ::testing::ElementsAre;

class ImportViewStub : public ImportView
{
public:
    // Records every progress value in order, as it does for texts below.
    void setProgressValue(double value) override { values.push_back(value); }
    void setProgressText(const QString& text) override { texts.push_back(text); }
    // Each yield runs onYield when set, so a test can act as if events ran in the middle of an
    // import.
    void yield() override
    {
        if (onYield)
            onYield();
    }
    bool oneSheetSelected() override { return oneSheet; }

    std::vector<double> values;
    std::vector<QString> texts;
    std::function<void()> onYield;
    bool oneSheet = true;
};

schedule::ReadResult readTwoTasksOrNothing(const std::string& path)
{
    // Reading any path that contains "broken" fails with this reason.
    if (path.find("broken") != std::string::npos)
        return schedule::ReadResult::failure("not a schedule file");
    schedule::Schedule s;
    schedule::Task a;
    // A path containing "long" gets 40000-character names. That is above the 32,767 characters a
    // cell holds, so both tasks' names are cut.
    a.name = path.find("long") != std::string::npos ? std::string(40000, 'x') : "A";
    s.tasks = {a, a};
    return schedule::ReadResult::success(s);
}

class StartImport : public testing::Test, protected test::CommandWindow
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_output.isValid());
        setup.outputFolder = m_output.path();
        setup.read = readTwoTasksOrNothing;
    }
    // Lists only files, so the result is exactly the workbooks written.
    QStringList written() const { return QDir(m_output.path()).entryList(QDir::Files); }
    QString book(int n) const
    {
        // Returns the native-separator path the command reports for workbook n.
        return QDir::toNativeSeparators(m_output.filePath(QStringLiteral("Book%1.xlsx").arg(n)));
    }

    QTemporaryDir m_output;
    ImportSetup setup;
    ImportViewStub view;
};

TEST_F(StartImport, AnEmptyQueueIsSaidAndNothingIsWritten)
{
    startImport(ctx, view, setup);
    EXPECT_THAT(dialogs.messages(), ElementsAre(QStringLiteral("No files added.")));
    EXPECT_TRUE(written().isEmpty());
    // An empty queue ends before the busy pointer is ever shown.
    EXPECT_TRUE(pointer.history.empty());
}

TEST_F(StartImport, APathWithALineBreakStaysOneLineOfTheDoneText)
{
    list.append(QStringLiteral("broken\nplan.mpp"));
    startImport(ctx, view, setup);

    ASSERT_EQ(dialogs.calls.size(), 1u);
    // The line break inside the path appears as a backslash and n, so the path stays on one line.
    EXPECT_EQ(dialogs.calls[0].text,
              QStringLiteral("Done.\r\nThese files could not be imported:\r\nbroken\\nplan.mpp"));
}

TEST_F(StartImport, DoneListsTheFilesNotImportedAndTheDetailsSayWhy)
{
    list.append(QStringLiteral("plan.xml"));
    list.append(QStringLiteral("broken.mpp"));
    list.append(QStringLiteral("long.xml"));
    startImport(ctx, view, setup);

    // "broken.mpp" failed, yet the other files still produce one workbook, and the desktop is
    // asked to open it.
    EXPECT_EQ(written(), QStringList{"Book1.xlsx"});
    EXPECT_THAT(desktop.opened, ElementsAre(QUrl::fromLocalFile(m_output.filePath("Book1.xlsx"))));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text,
              QStringLiteral("Done.\r\nThese files could not be imported:\r\nbroken.mpp"));
    // Cut cells are told once for the run, file by file.
    EXPECT_EQ(dialogs.calls[0].details,
              "Saved: " + book(1) +
                  "\nbroken.mpp: not a schedule file\n"
                  "long.xml: 2 cells cut to the first 32,767 characters a cell holds");
    EXPECT_EQ(pointer.history.back(), shell::DefaultPointer);
    // The progress bar returns to 0, and its text names the saved workbook.
    EXPECT_EQ(view.values.back(), 0);
    EXPECT_TRUE(view.texts.back().startsWith(QStringLiteral("Saved: Book1.xlsx in ")));
}

// A click on Start while the run yields does not start a second run.
TEST_F(StartImport, AClickDuringARunDoesNothing)
{
    list.append(QStringLiteral("a.xml"));
    list.append(QStringLiteral("b.xml"));
    int clicks = 0;
    // Each yield acts as a click on Start while the run is still in progress.
    view.onYield = [&] {
        ++clicks;
        startImport(ctx, view, setup);
    };
    startImport(ctx, view, setup);
    EXPECT_EQ(clicks, 4); // two yields a file
    // All four clicks fall within the first run, so only one workbook and one Done message follow.
    EXPECT_EQ(written(), QStringList{"Book1.xlsx"});
    EXPECT_EQ(dialogs.messages().size(), 1u);
    // Once the run is over, Start works again.
    view.onYield = nullptr;
    // A later run writes the next workbook number.
    startImport(ctx, view, setup);
    EXPECT_EQ(written(), (QStringList{"Book1.xlsx", "Book2.xlsx"}));
}

// Without a program for .xlsx files the user is told where the workbook is and
// may open its folder: nothing failed, so no error report.
TEST_F(StartImport, AWorkbookNoProgramOpensIsNamedWithItsFolder)
{
    list.append(QStringLiteral("plan.xml"));
    // The desktop reports that it failed to open the workbook.
    desktop.result = false;
    // Answers Yes to the offer to open the workbook's folder.
    dialogs.answer(shell::AnswerYes);
    startImport(ctx, view, setup);
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].text,
              "The workbook was saved as " + book(1) +
                  ".\r\n\r\nNo program opened it: there may be none for .xlsx files on this "
                  "computer. Would you like to open its folder?");
    EXPECT_EQ(dialogs.calls[0].style, shell::YesNo);
    EXPECT_TRUE(dialogs.calls[0].title.isEmpty());
    // The Done message still follows.
    EXPECT_EQ(dialogs.calls[1].text, QStringLiteral("Done."));
    // The workbook is opened first, then, after Yes, its folder.
    EXPECT_THAT(desktop.opened, ElementsAre(QUrl::fromLocalFile(m_output.filePath("Book1.xlsx")),
                                            QUrl::fromLocalFile(m_output.path())));
}

} // namespace
} // namespace taskgrid::commands
