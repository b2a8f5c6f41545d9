/*
 * These tests run convert::runConversion against in-memory schedules and check what the observer
 * hears, what the dialogs report and what the saved xlsx holds. The Conversion fixture maps each
 * added path to a schedule; any queued path that was not added reads as a failure with "not a
 * schedule file". RecordingObserver turns each callback into one log line so whole event sequences
 * can be compared. reportedSteps pulls the step number out of each error dialog. Workbook contents
 * are read through openpyxl, and tests skip when it is missing.
 */
#include "convert/conversion.h"

#include "../workbook/readback.h"
#include "support/fakes.h"
#include "support/qstringprinter.h"
#include "workbook/celltext.h"
#include "workbook/writer.h"

#include <QDir>
#include <QMap>

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace taskgrid::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Only the start varies, so a test can give one task a date no cell can hold.
schedule::Task task(std::string name, schedule::DateTime start = {2024, 1, 2, 8, 0, 0})
{
    schedule::Task t;
    t.name = std::move(name);
    t.duration = schedule::Duration{1, schedule::DurationUnit::Days, false};
    t.start = start;
    t.finish = schedule::DateTime{2024, 1, 2, 17, 0, 0};
    return t;
}

// A blank task writes no row, so the next task moves up.
schedule::Task blank()
{
    schedule::Task t;
    t.blank = true;
    return t;
}

// What the run told, one line an event.
class RecordingObserver : public convert::ConversionObserver
{
public:
    void setBusy() override { log.push_back("busy"); }
    // The progress value is truncated to an int, so 50.0 logs as "progress=50".
    void showProgress(double v) override { log.push_back("progress=" + std::to_string(int(v))); }
    void showStatus(const QString& t) override { log.push_back("status=" + t.toStdString()); }
    void yield() override { log.push_back("yield"); }
    void fileNotImported(const convert::NotImported& f) override
    {
        log.push_back("not imported=" + f.line().toStdString());
    }
    void workbookSaved(const QString& path) override
    {
        // Logging the saved path relative to the output folder keeps expectations free of the
        // temporary folder's name.
        log.push_back("saved=" + QDir(folder).relativeFilePath(path).toStdString());
    }
    std::vector<std::string> log;
    QString folder;
};

class Conversion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        request.outputFolder = QString::fromStdString(output.path());
        observer.folder = request.outputFolder;
        // Lookup is by exact path string, so a queued path that was never added, such as
        // "broken.mpp", fails to read.
        request.read = [this](const std::string& path) {
            const auto it = files.find(QString::fromStdString(path));
            if (it == files.end())
                return schedule::ReadResult::failure("not a schedule file");
            return schedule::ReadResult::success(*it);
        };
    }
    // The path is both registered and queued. Queuing the same path again reads the same schedule
    // again.
    void add(const QString& path, std::vector<schedule::Task> tasks)
    {
        schedule::Schedule s;
        s.tasks = std::move(tasks);
        files.insert(path, s);
        queue << path;
    }
    convert::ConversionOutcome run()
    {
        convert::ListQueue list(queue);
        return convert::runConversion(request, list, observer, dialogs);
    }
    std::vector<int> reportedSteps() const
    {
        std::vector<int> steps;
        for (const DialogCall& c : dialogs.calls) {
            const qsizetype at = c.text.indexOf(QStringLiteral(" at line "));
            if (c.title == QStringLiteral("Application Error") && at >= 0) {
                QString digits = c.text.mid(at + 9);
                qsizetype end = 0;
                while (end < digits.size() && digits[end].isDigit())
                    ++end;
                steps.push_back(digits.left(end).toInt());
            }
        }
        return steps;
    }
    std::string dump(const QString& path)
    {
        // Returning an empty string when openpyxl is missing is what callers test to skip.
        const auto python = openpyxlPython();
        if (!python)
            return {};
        return dumpXlsx(*python, path.toStdString()).value_or("unreadable");
    }

    TempFolder output;
    QMap<QString, schedule::Schedule> files;
    QStringList queue;
    convert::ConversionRequest request;
    RecordingObserver observer;
    ScriptedDialogs dialogs;
};

TEST_F(Conversion, EachFileIsAnnouncedAndWhatCannotBeReadIsListed)
{
    const QString sep = QDir::separator();
    add("plans" + sep + "a.mpp", {task("A1"), blank(), task("A2")});
    queue << QStringLiteral("b.mpp"); // not a schedule file
    // One-sheet mode shows the busy pointer again after each file.
    const std::vector<std::string> oneSheet = {
        "yield",        "busy",
        "progress=50",  "status=Processing: a.mpp",
        "yield",        "busy",
        "yield",        "busy",
        "progress=100", "status=Processing: b.mpp",
        "yield",        "not imported=b.mpp: not a schedule file",
        "busy",         "saved=Book1.xlsx"};
    const std::vector<std::string> multiSheet = {"yield",
                                                 "busy",
                                                 "progress=50",
                                                 "status=Processing: a.mpp",
                                                 "yield",
                                                 "yield",
                                                 "busy",
                                                 "progress=100",
                                                 "status=Processing: b.mpp",
                                                 "yield",
                                                 "not imported=b.mpp: not a schedule file",
                                                 "saved=Book2.xlsx"};
    // Two queued entries give progress 50 and then 100. The one-sheet pass runs first and saves
    // Book1.xlsx. The multi-sheet pass writes to the same output folder and saves Book2.xlsx,
    // since Book1.xlsx is already there. In both passes the unreadable b.mpp is listed with the
    // reader's reason, and no step is reported.
    for (const auto mode : {convert::CombineMode::OneSheet, convert::CombineMode::MultiSheet}) {
        observer.log.clear();
        request.mode = mode;
        const convert::ConversionOutcome outcome = run();
        EXPECT_THAT(
            observer.log,
            ElementsAreArray(mode == convert::CombineMode::OneSheet ? oneSheet : multiSheet));
        EXPECT_THAT(outcome.notImported,
                    ElementsAre(convert::NotImported{"b.mpp", "not a schedule file"}));
        EXPECT_TRUE(reportedSteps().empty());
        EXPECT_TRUE(outcome.cutCells.isEmpty());
    }
}

TEST_F(Conversion, OneSheetModeWritesAllFilesBelowOneHeader)
{
    // The blank entry and the unreadable broken.mpp give no rows, so B1 lands on row 4 and row 5
    // stays empty.
    add("a.mpp", {task("A1"), blank(), task("A2")});
    queue << QStringLiteral("broken.mpp");
    add("b.mpp", {task("B1")});
    const convert::ConversionOutcome outcome = run();
    const std::string read = dump(outcome.savedAs);
    if (read.empty())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    for (const char* line :
         {// A1, selected, is what a sheet shows when the file names no selection.
          "sheets Sheet1|Sheet2|Sheet3\n", "active Sheet1\n", "A1 text 'Task Name'\n",
          "A2 text 'A1'\n", "A3 text 'A2'\n", "A4 text 'B1'\n", "B4 text '1 day'\n",
          "C4 date m/d/yy h:mm 2024-01-02 08:00:00\n", "width A", "width D"})
        EXPECT_NE(read.find(line), std::string::npos) << line << "\n" << read;
    EXPECT_EQ(read.find("A5 "), std::string::npos) << read;
    // The listing shows only the one saved workbook, in the form "name ".
    EXPECT_EQ(output.listing(), "Book1.xlsx ");
}

TEST_F(Conversion, MultiSheetModeGivesEachReadFileAFittedSheet)
{
    request.mode = convert::CombineMode::MultiSheet;
    // a, b and c are read into Sheet4, Sheet5 and Sheet6, and the starting sheets are removed. b
    // has no tasks but still gets a sheet.
    add("a.mpp", {task("A1")});
    queue << QStringLiteral("broken.mpp");
    add("b.mpp", {});
    add("c.mpp", {task("A task with a rather long name")});
    const std::string read = dump(run().savedAs);
    if (read.empty())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    EXPECT_NE(read.find("sheets Sheet4|Sheet5|Sheet6\nactive Sheet4\n"), std::string::npos) << read;
    // Every sheet's columns are fitted, a sheet with the header row only too.
    std::size_t fitted = 0;
    // Each sheet has one "width D" line in the dump, so three fitted sheets give a count of 3.
    for (std::size_t at = read.find("width D"); at != std::string::npos;
         at = read.find("width D", at + 1))
        ++fitted;
    EXPECT_EQ(fitted, 3u) << read;

    // No file read: the third temporary sheet is what is left.
    queue = {QStringLiteral("broken.mpp")};
    const std::string empty = dump(run().savedAs);
    EXPECT_NE(empty.find("sheets Temp Sheet xx3\n"), std::string::npos) << empty;
}

// A text longer than a cell holds is cut, the file still imported, and the
// run says how many cells of which file were cut, without a report for each.
TEST_F(Conversion, TextsTooLongForACellAreCutAndCountedPerFile)
{
    std::vector<schedule::Task> tasks;
    // Each name is 5 characters over what a cell holds. All 20 cells are counted under long.xml in
    // one entry, and no dialog is shown.
    for (int i = 0; i < 20; ++i)
        tasks.push_back(task(std::string(workbook::kMaxCellText + 5, 'x')));
    add("long.xml", tasks);
    add("short.xml", {task("fine")});
    const convert::ConversionOutcome outcome = run();
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_TRUE(outcome.notImported.isEmpty());
    EXPECT_THAT(outcome.cutCells, ElementsAre(convert::CutCells{"long.xml", 20}));
    EXPECT_EQ(outcome.cutCells.front().line(),
              QStringLiteral("long.xml: 20 cells cut to the first 32,767 characters a cell holds"));
}

// The failures that can really happen natively are reported with their steps.
TEST_F(Conversion, WhatCannotBeWrittenIsReportedWithItsStep)
{
    // A date no cell can hold: the cell stays empty, the rest is written.
    add("old.mpp", {task("Early", {1800, 1, 1, 8, 0, 0})});
    // 32768 tasks is one more than the 32,767 allowed, so huge.mpp is listed. Reports come in
    // queue order: old.mpp's date first, then huge.mpp's count. The steps are 164 and 154 in
    // one-sheet mode, and 270 and 260 in multi-sheet mode.
    std::vector<schedule::Task> many(32768, task("t"));
    add("huge.mpp", many);
    for (const auto mode : {convert::CombineMode::OneSheet, convert::CombineMode::MultiSheet}) {
        dialogs.calls.clear();
        request.mode = mode;
        const convert::ConversionOutcome outcome = run();
        if (mode == convert::CombineMode::OneSheet)
            EXPECT_THAT(reportedSteps(), ElementsAre(164, 154));
        else
            EXPECT_THAT(reportedSteps(), ElementsAre(270, 260));
        EXPECT_THAT(outcome.notImported,
                    ElementsAre(convert::NotImported{"huge.mpp", "more than 32,767 tasks"}));
        EXPECT_FALSE(outcome.savedAs.isEmpty());
    }
}

TEST_F(Conversion, AWorkbookThatCannotBeWrittenIsReportedOnceWhereItIsSaved)
{
    add("a.mpp", {task("A1")});
    queue << QStringLiteral("broken.mpp");
    // A file where the folder should be.
    std::ofstream(output.file("blocked")) << "x";
    // The output folder path names a file, so saving fails with "Path not found". Nothing is saved
    // and the failure is reported once, at step 212 or 326 depending on the mode.
    request.outputFolder = QString::fromStdString(output.file("blocked"));
    for (const auto mode : {convert::CombineMode::OneSheet, convert::CombineMode::MultiSheet}) {
        dialogs.calls.clear();
        observer.log.clear();
        request.mode = mode;
        const convert::ConversionOutcome outcome = run();
        EXPECT_THAT(reportedSteps(),
                    ElementsAre(mode == convert::CombineMode::OneSheet ? 212 : 326));
        EXPECT_NE(dialogs.calls.at(0).text.indexOf(QStringLiteral("Path not found")), -1)
            << dialogs.calls.at(0).text.toStdString();
        EXPECT_TRUE(outcome.savedAs.isEmpty());
        EXPECT_THAT(outcome.notImported,
                    ElementsAre(convert::NotImported{"broken.mpp", "not a schedule file"}));
    }
    EXPECT_EQ(output.listing(), "blocked ");
}

// Every row the one sheet holds is used; the file that no longer fits and
// all after it are listed, and the full sheet is reported once.
TEST_F(Conversion, AFullSheetIsReportedOnceAndTheRemainingFilesAreListed)
{
    // One column keeps the million rows quick to write.
    request.columns = {schedule::Field::Name};
    // Each file has 32767 tasks and 34 are queued. Below the header a sheet has 1,048,575 rows. 32
    // × 32767 = 1,048,544 leaves 31 rows, so the 33rd file does not fit. The 33rd and 34th files
    // are the two listed, the first with kSheetFull. The full sheet is reported once, at step 160.
    std::vector<schedule::Task> tasks(32767, task("t"));
    const QString full = QStringLiteral("full.mpp");
    add(full, tasks);
    queue.clear();
    // 32 files fill 1,048,544 rows below the header; the 33rd does not fit.
    for (int i = 0; i < 34; ++i)
        queue << full;
    const convert::ConversionOutcome outcome = run();
    EXPECT_THAT(reportedSteps(), ElementsAre(160));
    EXPECT_EQ(outcome.notImported.size(), 2);
    EXPECT_EQ(outcome.notImported.front().reason, convert::kSheetFull);
    EXPECT_FALSE(outcome.savedAs.isEmpty());
}

} // namespace
} // namespace taskgrid::test
