/*
 * These tests drive convert::PushButton2_Click through fakes that share one Recorder. The view,
 * the project factory and the spreadsheet factory log entries prefixed "view:", "proj:" and "xl:"
 * into rec.log, so tests compare exact call sequences or their interleaving. rec.only(prefix)
 * keeps one prefix's entries without it. rec.fail marks an entry whose call then fails, optionally
 * with an error number and text. ScriptedDialogs records each dialog shown and can script answers
 * or a failure. Error reports quote a step after "at line".
 */
#include "convert/conversionrun.h"

#include "recording.h"
#include "shell/errorreport.h"
#include "support/fakes.h"

#include <QDir>
#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace taskgrid::test {
namespace {

using convert::RunOutcome;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Rows = std::vector<std::vector<std::string>>;

// Tests pass this location text, with the message and step, to app::errorReportText to build the
// exact report they expect.
const QString kLocation = QStringLiteral("in Tessera2021/08/31.Form1.PushButton2_Click ");

// The finish carries 30 seconds, so rows show that the seconds are kept ("17:00:30").
FakeTask task(const std::string& name)
{
    return {name, "1 day", {2024, 3, 4, 8, 0, 0}, {2024, 3, 4, 17, 0, 30}};
}

std::vector<std::string> header()
{
    return {"Task Name", "Duration", "Start Date", "Finish Date"};
}

std::vector<std::string> row(const std::string& name)
{
    // Dates appear in the fake sheet as "YYYY-MM-DD hh:mm:ss" text.
    return {name, "1 day", "2024-03-04 08:00:00", "2024-03-04 17:00:30"};
}

// A nullopt element is an entry without a task: it is fetched by Tasks.Item, but no field is read
// and no row is written.
FakeFile fileOf(std::initializer_list<std::optional<FakeTask>> tasks)
{
    FakeFile f;
    f.tasks = tasks;
    return f;
}

// The file's open fails with this error number. Tests use 1004 to list the file silently; another
// number, such as 53, is reported.
FakeFile opening(int error)
{
    FakeFile f;
    f.openError = error;
    return f;
}

// Projects.count returns 0 after the open, so the run finds nothing open.
FakeFile nothingOpen()
{
    FakeFile f;
    f.projectsCount = 0;
    return f;
}

// A project is open but none is active after opening.
FakeFile noActiveProject()
{
    FakeFile f;
    f.active = false;
    return f;
}

class ConversionRun : public ::testing::Test
{
protected:
    void add(const QString& path, FakeFile file = {})
    {
        view.queue << path;
        projects.files[path] = std::move(file);
    }

    RunOutcome run() { return convert::PushButton2_Click(view, dialogs, projects, spreadsheets); }

    // The step numbers quoted by the error reports, in order.
    std::vector<int> reportedSteps() const
    {
        // Without a match, captured(1) is empty and toInt gives 0.
        static const QRegularExpression line(QStringLiteral("at line (\\d+)"));
        std::vector<int> steps;
        for (const DialogCall& c : dialogs.calls) {
            if (c.title == QStringLiteral("Application Error"))
                steps.push_back(line.match(c.text).captured(1).toInt());
        }
        return steps;
    }

    // Every message other than an error report.
    std::vector<QString> messages() const
    {
        std::vector<QString> out;
        for (const DialogCall& c : dialogs.calls) {
            if (c.kind == DialogCall::Message && c.title != QStringLiteral("Application Error"))
                out.push_back(c.text);
        }
        return out;
    }

    // called matches a whole prefixed entry, such as "proj:quit", anywhere in the log.
    bool called(const std::string& entry) const
    {
        return std::find(rec.log.begin(), rec.log.end(), entry) != rec.log.end();
    }

    // at(0) throws when no workbook was created, so a test that expects one fails instead of
    // reading stale data.
    FakeBook& book() { return *spreadsheets.books.at(0); }
    // A missing sheet throws, making the test fail with the name instead of checking the wrong
    // sheet.
    const FakeBook::SheetData& sheet(const std::string& name)
    {
        for (const auto& s : book().sheets) {
            if (s->name == name)
                return *s;
        }
        throw std::runtime_error("no sheet " + name);
    }

    Recorder rec;
    RecordingView view{rec};
    ScriptedDialogs dialogs;
    FakeProjectFactory projects{rec};
    FakeSpreadsheetFactory spreadsheets{rec};
};

// ---- call sequences ---------------------------------------------------------

TEST_F(ConversionRun, ProjectCallsOfBothModesFollowEachFilesPath)
{
    // a: two tasks around an empty entry; b: cannot be opened; c: nothing open
    // after the open; d: open but no active project.
    const QString a = QStringLiteral("C:\\plans\\a.mpp");
    add(a, fileOf({task("A1"), std::nullopt, task("A2")}));
    add(QStringLiteral("b.mpp"), opening(1004));
    add(QStringLiteral("c.mpp"), nothingOpen());
    add(QStringLiteral("d.mpp"), noActiveProject());

    for (const bool oneSheet : {true, false}) {
        SCOPED_TRACE(oneSheet ? "one-sheet" : "multi-sheet");
        rec.log.clear();
        dialogs.calls.clear();
        // Setting option4 to true selects one-sheet mode. Only that mode makes the project
        // application visible after each open.
        view.option4 = oneSheet;
        const std::vector<std::string> visible =
            oneSheet ? std::vector<std::string>{"Visible=True"} : std::vector<std::string>{};

        // Each file gets its own create … quit pair. For a, Tasks.Item(2) is the empty entry, so
        // no fields are read for it. b's failed open goes straight to quit. c finds a count of 0
        // and quits without a close. d asks ActiveProject, then closes and quits.
        std::vector<std::string> expected = {"create", "FileOpen(C:\\plans\\a.mpp,ReadOnly)"};
        expected.insert(expected.end(), visible.begin(), visible.end());
        for (const char* s : {"Projects.count", "ActiveProject", "Tasks.count",
                              "Tasks.Item(1)",  "name[A1]",      "duration[A1]",
                              "Start[A1]",      "Finish[A1]",    "Tasks.Item(2)",
                              "Tasks.Item(3)",  "name[A2]",      "duration[A2]",
                              "Start[A2]",      "Finish[A2]",    "FileClose(0)",
                              "quit",           "create",        "FileOpen(b.mpp,ReadOnly)",
                              "quit",           "create",        "FileOpen(c.mpp,ReadOnly)"})
            expected.push_back(s);
        expected.insert(expected.end(), visible.begin(), visible.end());
        for (const char* s : {"Projects.count", "quit", "create", "FileOpen(d.mpp,ReadOnly)"})
            expected.push_back(s);
        expected.insert(expected.end(), visible.begin(), visible.end());
        for (const char* s : {"Projects.count", "ActiveProject", "FileClose(0)", "quit"})
            expected.push_back(s);

        const RunOutcome outcome = run();

        EXPECT_THAT(rec.only("proj"), ElementsAreArray(expected));
        EXPECT_THAT(reportedSteps(), ElementsAre());
        // Each file with its reason: what the open said, or what the run found.
        const std::vector<convert::NotImported> listed = {
            {"b.mpp", "cannot open"},
            {"c.mpp", "no project is open after opening the file"},
            {"d.mpp", "no project is active after opening the file"}};
        EXPECT_THAT(outcome.notImported, ElementsAreArray(listed));
        // The box lists the paths joined by "\r\n". Its details give "path: reason" lines joined
        // by "\n".
        EXPECT_THAT(messages(),
                    ElementsAre(QStringLiteral("Done.\r\nThese files could not be imported:\r\n"
                                               "b.mpp\r\nc.mpp\r\nd.mpp")));
        EXPECT_EQ(dialogs.calls.back().details,
                  QStringLiteral("b.mpp: cannot open\n"
                                 "c.mpp: no project is open after opening the file\n"
                                 "d.mpp: no project is active after opening the file"));
    }
}

TEST_F(ConversionRun, ViewSeesTwoYieldsPerFileAndBusyOnlyWhileFilesAreWorked)
{
    add(QStringLiteral("a.mpp"), fileOf({task("A1")}));
    struct Case
    {
        bool oneSheet;
        std::vector<std::string> view;
    };
    const std::vector<std::string> perFile = {"yield",        "pointer=11",
                                              "queueCount",   "progress=100",
                                              "queueText(1)", "text=Processing: a.mpp",
                                              "yield"};
    // The queue count is read twice, around option4, before any file. Each file then has the
    // per-file steps, with two yields.
    std::vector<std::string> one = {"queueCount", "option4", "queueCount"};
    one.insert(one.end(), perFile.begin(), perFile.end());
    std::vector<std::string> multi = one;
    // This is pushed after multi was copied, so only the one-sheet sequence has the extra busy
    // pointer.
    one.push_back("pointer=11"); // the one-sheet loop sets it again after each file
    for (auto* v : {&one, &multi}) {
        // Both modes end by resetting the pointer, the progress and the status text.
        for (const char* s : {"pointer=0", "progress=0", "text=Progress Bar"})
            v->push_back(s);
    }

    for (const Case& c : {Case{true, one}, Case{false, multi}}) {
        SCOPED_TRACE(c.oneSheet ? "one-sheet" : "multi-sheet");
        rec.log.clear();
        view.option4 = c.oneSheet;
        run();
        EXPECT_THAT(rec.only("view"), ElementsAreArray(c.view));

        // The spreadsheet is set up before the busy pointer shows; the project
        // application only after both yields; the pointer returns after the
        // workbook is handed over.
        std::vector<std::string> order;
        // Only the set-up and pointer points are kept, so their relative order can be checked
        // across all three logs.
        for (const std::string& e : rec.log) {
            if (e == "view:yield" || e == "view:pointer=11" || e == "view:pointer=0" ||
                e == "xl:create" || e == "xl:Visible=True" || e == "proj:create")
                order.push_back(e);
        }
        std::vector<std::string> expected = {"xl:create", "view:yield", "view:pointer=11",
                                             "view:yield", "proj:create"};
        if (c.oneSheet)
            expected.push_back("view:pointer=11");
        expected.insert(expected.end(), {"xl:Visible=True", "view:pointer=0"});
        EXPECT_THAT(order, ElementsAreArray(expected));
    }
}

TEST_F(ConversionRun, ProgressCountsTheFileBeingStarted)
{
    struct Case
    {
        int files;
        std::vector<std::string> progress;
    };
    // Progress is the started file's index × 100 / count: with 4 files, file 1 gives 25 and file 4
    // gives 100. The end of the run resets it to 0. Each case uses a fresh recorder.
    for (const Case& c :
         {Case{1, {"progress=100", "progress=0"}},
          Case{4, {"progress=25", "progress=50", "progress=75", "progress=100", "progress=0"}}}) {
        Recorder r;
        RecordingView v(r);
        FakeProjectFactory p(r);
        FakeSpreadsheetFactory s(r);
        for (int i = 1; i <= c.files; ++i)
            v.queue << QStringLiteral("f%1.mpp").arg(i);
        convert::PushButton2_Click(v, dialogs, p, s);
        std::vector<std::string> progress;
        for (const std::string& e : r.only("view")) {
            if (e.rfind("progress=", 0) == 0)
                progress.push_back(e);
        }
        EXPECT_THAT(progress, ElementsAreArray(c.progress)) << c.files << " files";
    }
}

TEST_F(ConversionRun, StatusTextShowsTheNameAfterTheLastSeparator)
{
    const QString sep = QDir::separator();
    struct Case
    {
        QString path;
        QString text;
    };
    const Case cases[] = {
        {sep + "plans" + sep + "site.mpp", "Processing: site.mpp"},
        {"site.mpp", "Processing: site.mpp"},
        {"plans" + sep, "Processing: "},
    };
    for (const Case& c : cases) {
        // "Processing: " is 12 characters, so mid(12) leaves the expected name. A path ending in a
        // separator gives an empty name.
        EXPECT_EQ(convert::FileNameFromPath(c.path), c.text.mid(12));
        Recorder r;
        RecordingView v(r);
        FakeProjectFactory p(r);
        FakeSpreadsheetFactory s(r);
        v.queue << c.path;
        convert::PushButton2_Click(v, dialogs, p, s);
        // count only has to be non-zero: the status text must appear at least once.
        EXPECT_TRUE(std::count(r.log.begin(), r.log.end(), "view:text=" + c.text.toStdString()))
            << c.path.toStdString();
    }
}

// ---- the workbook in each mode ----------------------------------------------

TEST_F(ConversionRun, OneSheetModeWritesAllFilesBelowOneHeader)
{
    // The empty entries give no rows, so the sheet holds the header, then A1–A3 and B1–B2.
    add(QStringLiteral("a.mpp"), fileOf({task("A1"), std::nullopt, task("A2"), task("A3")}));
    add(QStringLiteral("b.mpp"), fileOf({std::nullopt, task("B1"), task("B2")}));

    const RunOutcome outcome = run();

    EXPECT_EQ(outcome.ending, RunOutcome::Ending::Done);
    EXPECT_THAT(messages(), ElementsAre(QStringLiteral("Done.")));
    ASSERT_EQ(spreadsheets.books.size(), 1u);
    EXPECT_THAT(book().names(), ElementsAre("Sheet1", "Sheet2", "Sheet3"));
    const auto& data = sheet("Sheet1");
    EXPECT_THAT(FakeBook::rows(data),
                ElementsAre(header(), row("A1"), row("A2"), row("A3"), row("B1"), row("B2")));
    EXPECT_TRUE(data.autoFitted);
    EXPECT_EQ(data.selectedRange, "A1");
    EXPECT_TRUE(book().visible);
    EXPECT_TRUE(sheet("Sheet2").cells.empty());
}

TEST_F(ConversionRun, MultiSheetModeGivesEachFileASheetAndRemovesTheTemporaryOnes)
{
    // Setting option4 to false selects multi-sheet mode.
    view.option4 = false;
    add(QStringLiteral("a.mpp"), fileOf({task("A1"), std::nullopt, task("A2")}));
    add(QStringLiteral("b.mpp"), fileOf({}));
    add(QStringLiteral("c.mpp"), fileOf({task("C1")}));

    run();

    EXPECT_THAT(reportedSteps(), ElementsAre());
    // The temporary sheets are removed and only the per-file sheets remain. b has no tasks and
    // keeps just its header. In this fake run only Sheet6, the last one added, is fitted.
    EXPECT_THAT(book().names(), ElementsAre("Sheet4", "Sheet5", "Sheet6"));
    EXPECT_THAT(FakeBook::rows(sheet("Sheet4")), ElementsAre(header(), row("A1"), row("A2")));
    EXPECT_THAT(FakeBook::rows(sheet("Sheet5")), ElementsAre(header()));
    EXPECT_THAT(FakeBook::rows(sheet("Sheet6")), ElementsAre(header(), row("C1")));
    EXPECT_FALSE(sheet("Sheet4").autoFitted);
    EXPECT_FALSE(sheet("Sheet5").autoFitted);
    EXPECT_TRUE(sheet("Sheet6").autoFitted);
    EXPECT_EQ(book().selected->name, "Sheet4");
    // Temporary sheets are deleted without any confirmation being asked, and alerts are on again
    // at the end.
    EXPECT_EQ(book().confirmationsAsked, 0);
    EXPECT_TRUE(book().alerts);
    EXPECT_TRUE(book().visible);
    EXPECT_THAT(messages(), ElementsAre(QStringLiteral("Done.")));
}

TEST_F(ConversionRun, MultiSheetModeWithNoFileOpenedKeepsTheThirdTemporarySheet)
{
    view.option4 = false;
    // Both opens fail with 1004, so both files are listed without a report, no sheet is added, and
    // only the third temporary sheet remains.
    add(QStringLiteral("a.mpp"), opening(1004));
    add(QStringLiteral("b.mpp"), opening(1004));

    run();

    EXPECT_THAT(book().names(), ElementsAre("Temp Sheet xx3"));
    EXPECT_THAT(reportedSteps(), ElementsAre());
    EXPECT_THAT(messages(), ElementsAre(QStringLiteral(
                                "Done.\r\nThese files could not be imported:\r\na.mpp\r\nb.mpp")));
}

// One sheet of five rows: the header and four tasks. The file whose task
// finds no row, and every file after it, is listed; the full sheet is said once.
TEST_F(ConversionRun, AFullSheetIsReportedOnceAndTheRemainingFilesAreListed)
{
    add(QStringLiteral("a.mpp"), fileOf({task("A1"), task("A2"), std::nullopt, task("A3")}));
    add(QStringLiteral("b.mpp"), fileOf({task("B1"), task("B2"), task("B3")}));
    add(QStringLiteral("c.mpp"), fileOf({task("C1")}));
    add(QStringLiteral("d.mpp"), opening(1004));
    // The fake sheet holds the header plus four rows. a fills rows 2–4 with A1–A3, and B1 takes
    // row 5. B2 finds no row, so b is listed, and c and d after it. d is never opened, so its
    // reason is the full sheet rather than its open error. It is still announced in the status
    // bar.
    spreadsheets.rowLimit = 5;

    const RunOutcome outcome = run();

    EXPECT_THAT(FakeBook::rows(sheet("Sheet1")),
                ElementsAre(header(), row("A1"), row("A2"), row("A3"), row("B1")));
    ASSERT_THAT(reportedSteps(), ElementsAre(160));
    EXPECT_TRUE(dialogs.calls[0].text.startsWith(QStringLiteral("The sheet is full")))
        << dialogs.calls[0].text.toStdString();
    const std::vector<convert::NotImported> listed = {{"b.mpp", "the sheet is full"},
                                                      {"c.mpp", "the sheet is full"},
                                                      {"d.mpp", "the sheet is full"}};
    EXPECT_THAT(outcome.notImported, ElementsAreArray(listed));
    EXPECT_EQ(messages().back(), QStringLiteral("Done.\r\nThese files could not be imported:\r\n"
                                                "b.mpp\r\nc.mpp\r\nd.mpp"));
    // Nothing more is written, and the files after the full sheet are not even opened.
    for (const std::string& e : rec.only("xl"))
        EXPECT_EQ(e.rfind("Cells(6,", 0), std::string::npos) << e;
    EXPECT_FALSE(called("proj:FileOpen(c.mpp,ReadOnly)"));
    EXPECT_FALSE(called("proj:FileOpen(d.mpp,ReadOnly)"));
    EXPECT_TRUE(book().visible);
    EXPECT_THAT(rec.only("view"), testing::Contains("text=Processing: d.mpp"));
}

// After the hand-over the bar says where the workbook went, and the details
// of the "Done." box give its full path before the files not imported.
TEST_F(ConversionRun, TheSavedWorkbookIsNamedInTheBarAndInTheDetails)
{
    const QString sep = QDir::separator();
    struct Case
    {
        QString folder;
        QString text;
    };
    // On non-Windows systems the home folder prefix is shown as "~". An empty savesIn means
    // nothing was saved: savedAs stays empty, the bar keeps "Progress Bar", and the details have
    // no "Saved:" line.
    const QString documents =
        QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/Documents/Taskgrid"));
#ifdef _WIN32
    // Windows has no "~" for the home folder: the folder is shown as it is.
    const QString shown = documents;
#else
    const QString shown = QStringLiteral("~") + sep + "Documents" + sep + "Taskgrid";
#endif
    const Case cases[] = {
        {documents, "Saved: Book1.xlsx in " + shown},
        {sep + QStringLiteral("srv") + sep + "out",
         "Saved: Book1.xlsx in " + sep + "srv" + sep + "out"},
        {QString(), QStringLiteral("Progress Bar")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Recorder r;
        RecordingView v(r);
        FakeProjectFactory p(r);
        FakeSpreadsheetFactory s(r);
        ScriptedDialogs d;
        // savesIn is the folder the fake reports the workbook was saved in, and the expected
        // savedAs is that folder plus Book1.xlsx.
        s.savesIn = c.folder;
        v.queue << QStringLiteral("a.mpp") << QStringLiteral("b.mpp");
        p.files[QStringLiteral("a.mpp")] = fileOf({task("A1")});
        p.files[QStringLiteral("b.mpp")] = opening(1004);

        const RunOutcome outcome = convert::PushButton2_Click(v, d, p, s);

        const std::vector<std::string> view = r.only("view");
        EXPECT_EQ(view.back(), "text=" + c.text.toStdString());
        const QString saved = c.folder.isEmpty() ? QString() : c.folder + sep + "Book1.xlsx";
        EXPECT_EQ(outcome.savedAs, saved);
        EXPECT_EQ(d.calls.back().text,
                  QStringLiteral("Done.\r\nThese files could not be imported:\r\nb.mpp"));
        EXPECT_EQ(d.calls.back().details,
                  (saved.isEmpty() ? QString() : "Saved: " + saved + "\n") + "b.mpp: cannot open");
    }
}

// ---- failure rules ----------------------------------------------------------

TEST_F(ConversionRun, AFailingFieldLeavesItsCellEmptyAndIsReportedWithItsStep)
{
    struct Case
    {
        bool oneSheet;
        int step;
        std::string sheet;
    };
    // Failing the duration read for A1 reports step 162 in one-sheet mode and 268 in multi-sheet
    // mode. The sheet name also follows the mode.
    for (const Case& c : {Case{true, 162, "Sheet1"}, Case{false, 268, "Sheet4"}}) {
        Recorder r;
        RecordingView v(r);
        FakeProjectFactory p(r);
        FakeSpreadsheetFactory s(r);
        ScriptedDialogs d;
        v.option4 = c.oneSheet;
        v.queue << QStringLiteral("a.mpp");
        p.files[QStringLiteral("a.mpp")] = fileOf({task("A1"), task("A2")});
        // The failure carries an error number and message. The report text is rebuilt from the
        // message, kLocation and the step.
        r.fail("proj:duration[A1]", 438,
               QStringLiteral("Object doesn't support this property or method"));

        convert::PushButton2_Click(v, d, p, s);

        // Exactly two dialogs appear: the exclamation report and the "Done." box.
        ASSERT_EQ(d.calls.size(), 2u);
        EXPECT_EQ(
            d.calls[0].text,
            app::errorReportText(QStringLiteral("Object doesn't support this property or method"),
                                 kLocation, c.step));
        EXPECT_EQ(d.calls[0].style, app::Exclamation);
        EXPECT_EQ(d.calls[1].text, QStringLiteral("Done."));
        const FakeBook::SheetData* data = nullptr;
        for (const auto& sh : s.books.at(0)->sheets) {
            if (sh->name == c.sheet)
                data = sh.get();
        }
        ASSERT_NE(data, nullptr);
        // Only A1's duration cell is empty. A2's row is written in full.
        std::vector<std::string> first = row("A1");
        first[1] = "<empty>";
        EXPECT_THAT(FakeBook::rows(*data), ElementsAre(header(), first, row("A2")));
    }
}

TEST_F(ConversionRun, WithoutASpreadsheetEveryLaterStepIsReportedAndTheRunStillEnds)
{
    struct Case
    {
        bool oneSheet;
        std::vector<int> steps;
    };
    // Step lists are in report order. In multi-sheet mode steps 316, 318 and 320 appear twice
    // each.
    const Case cases[] = {
        {true, {116, 118, 120, 124, 126, 128, 130, 160, 162, 164, 166, 208, 210, 212}},
        // A failed sheet count still tries the deletion it guards.
        {false, {214, 216, 218, 220, 222, 224, 240, 242, 244, 246, 248, 250, 266, 268,
                 270, 272, 312, 314, 316, 316, 318, 318, 320, 320, 322, 324, 326}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oneSheet ? "one-sheet" : "multi-sheet");
        rec.log.clear();
        dialogs.calls.clear();
        view.option4 = c.oneSheet;
        view.queue = {QStringLiteral("a.mpp")};
        projects.files[QStringLiteral("a.mpp")] = fileOf({task("A1")});
        // Creating the spreadsheet fails with error 429. Every later spreadsheet step is then
        // reported in order, while the project side still runs through to quit and the run ends
        // with "Done.".
        rec.fail("xl:create", 429, QStringLiteral("ActiveX component can't create object"));

        const RunOutcome outcome = run();

        EXPECT_THAT(reportedSteps(), ElementsAreArray(c.steps));
        EXPECT_THAT(messages(), ElementsAre(QStringLiteral("Done.")));
        EXPECT_TRUE(outcome.notImported.isEmpty());
        EXPECT_TRUE(called("proj:quit"));
    }
}

// Each case: a queue of one file "a.mpp" with tasks A1 and A2, one change,
// and what the run then reports, lists and writes.
TEST_F(ConversionRun, FailureRulesReportAndGoOn)
{
    // change edits the case's recorder, file, spreadsheet factory, dialogs or view. steps is the
    // expected report order, and listed says whether a.mpp ends in notImported. mustCall and
    // mustNotCall hold whole prefixed log entries.
    struct Case
    {
        const char* what;
        bool oneSheet;
        std::function<void(Recorder&, FakeFile&, FakeSpreadsheetFactory&, ScriptedDialogs&,
                           RecordingView&)>
            change;
        std::vector<int> steps;
        bool listed;
        std::vector<std::string> names; // column A of the data rows
        std::vector<std::string> mustCall = {};
        std::vector<std::string> mustNotCall = {};
    };
    using R = Recorder&;
    using F = FakeFile&;
    using S = FakeSpreadsheetFactory&;
    using D = ScriptedDialogs&;
    using V = RecordingView&;
    // Open errors differ: 1004 lists the file with no report, while 53 is reported at step 142. A
    // failed Projects.count (148) does not stop the run, so both rows are written. A failed
    // ActiveProject (150) lists and closes the file. An unreadable task count (154), or a count of
    // 40000, which is above 32767 (260 in multi-sheet), lists the file before any task is fetched.
    // A failed Tasks.Item(2) (156) leaves only A1.
    const Case cases[] = {
        {"1004 on open lists the file silently",
         true,
         [](R, F f, S, D, V) { f.openError = 1004; },
         {},
         true,
         {},
         {"proj:quit"},
         {"proj:Projects.count", "proj:FileClose(0)"}},
        {"another open failure is reported, then nothing is open",
         true,
         [](R, F f, S, D, V) { f.openError = 53; },
         {142},
         true,
         {},
         {"proj:Projects.count", "proj:quit"},
         {"proj:FileClose(0)"}},
        {"a failed open-project test goes on to the tasks",
         true,
         [](R r, F, S, D, V) { r.fail("proj:Projects.count"); },
         {148},
         false,
         {"A1", "A2"}},
        {"no active project after a failure is listed and closed",
         true,
         [](R r, F, S, D, V) { r.fail("proj:ActiveProject"); },
         {150},
         true,
         {},
         {"proj:FileClose(0)", "proj:quit"}},
        {"an unreadable task count lists the file",
         true,
         [](R r, F, S, D, V) { r.fail("proj:Tasks.count"); },
         {154},
         true,
         {},
         {"proj:FileClose(0)"},
         {"proj:Tasks.Item(1)"}},
        {"a task count beyond 32767 lists the file",
         false,
         [](R, F f, S, D, V) { f.tasksCount = 40000; },
         {260},
         true,
         {},
         {"proj:FileClose(0)"},
         {"proj:Tasks.Item(1)"}},
        {"a failed fetch writes no row for that task",
         true,
         [](R r, F, S, D, V) { r.fail("proj:Tasks.Item(2)"); },
         {156},
         false,
         {"A1"}},
        {"a failed quit is reported and the run goes on",
         true,
         [](R r, F, S, D, V) { r.fail("proj:quit"); },
         {198},
         false,
         {"A1", "A2"}},
        {"no project application: every step that needs it",
         true,
         [](R r, F, S, D, V) { r.fail("proj:create"); },
         {140, 142, 146, 148, 150, 180, 198},
         true,
         {}},
        {"unreadable Option4 selects one-sheet mode",
         true,
         [](R r, F, S, D, V v) {
             // Option4 is set to false, but reading it fails, so the run falls back to one-sheet
             // mode. The case's oneSheet is true for that reason, and no sheet is added after the
             // others.
             v.option4 = false;
             r.fail("view:option4");
         },
         {114},
         false,
         {"A1", "A2"},
         {},
         {"xl:Sheets.add(after)"}},
        {"a failing warning lets the run go on",
         true,
         [](R, F, S s, D d, V) {
             // The may-be-open warning is shown because a running spreadsheet application is
             // reported. Showing it fails with error 5, which is reported at step 106. The run
             // then converts the file as usual.
             s.running = QStringLiteral("Microsoft Excel");
             d.fail(5, QStringLiteral("Invalid procedure call or argument"));
         },
         {106},
         false,
         {"A1", "A2"}},
        {"an unreadable queue count converts nothing",
         true,
         [](R r, F, S, D, V) { r.fail("view:queueCount"); },
         {112, 132},
         false,
         {},
         {"xl:Visible=True"},
         {"proj:create"}},
        {"multi-sheet: nothing open leaves a sheet with the header only",
         false,
         [](R, F f, S, D, V) { f.projectsCount = 0; },
         {},
         true,
         {},
         {"xl:Sheets.add(after)"},
         {"proj:FileClose(0)"}},
    };

    // Each case gets its own Recorder, factories, dialogs and view, so failures marked by one case
    // cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder r;
        RecordingView v(r);
        FakeProjectFactory p(r);
        FakeSpreadsheetFactory s(r);
        ScriptedDialogs d;
        v.option4 = c.oneSheet;
        v.queue << QStringLiteral("a.mpp");
        FakeFile file = fileOf({task("A1"), task("A2")});
        c.change(r, file, s, d, v);
        p.files[QStringLiteral("a.mpp")] = file;

        const RunOutcome outcome = convert::PushButton2_Click(v, d, p, s);

        std::vector<int> steps;
        std::vector<QString> plain;
        for (const DialogCall& call : d.calls) {
            if (call.title == QStringLiteral("Application Error")) {
                steps.push_back(QRegularExpression(QStringLiteral("at line (\\d+)"))
                                    .match(call.text)
                                    .captured(1)
                                    .toInt());
            } else {
                plain.push_back(call.text);
            }
        }
        EXPECT_THAT(steps, ElementsAreArray(c.steps));
        EXPECT_EQ(outcome.ending, RunOutcome::Ending::Done);
        EXPECT_EQ(plain.back().startsWith(QStringLiteral("Done.")), true);
        QStringList listed;
        for (const convert::NotImported& file : outcome.notImported)
            listed << file.path;
        EXPECT_EQ(listed, c.listed ? QStringList{"a.mpp"} : QStringList{});

        std::vector<std::string> names;
        for (const auto& sh : s.books.at(0)->sheets) {
            const Rows rows = FakeBook::rows(*sh);
            // In multi-sheet mode every sheet named "Sheet…" was added for a file, so each one
            // must hold at least the header row, even when its file failed.
            if (!c.oneSheet && sh->name.rfind("Sheet", 0) == 0) {
                EXPECT_FALSE(rows.empty()) << "an added sheet without its header";
            }
            // Starting at row index 1 skips the header, so names holds only column A of the data
            // rows across all sheets.
            for (std::size_t i = 1; i < rows.size(); ++i)
                names.push_back(rows[i][0]);
        }
        EXPECT_THAT(names, ElementsAreArray(c.names));
        for (const std::string& e : c.mustCall)
            EXPECT_TRUE(std::count(r.log.begin(), r.log.end(), e)) << e;
        for (const std::string& e : c.mustNotCall)
            EXPECT_FALSE(std::count(r.log.begin(), r.log.end(), e)) << e;
    }
}

TEST_F(ConversionRun, AFailedDeletionLeavesOnlyThatTemporarySheet)
{
    view.option4 = false;
    add(QStringLiteral("a.mpp"), fileOf({task("A1")}));
    // Deleting Temp Sheet xx2 fails with a report at step 318. That sheet stays before Sheet4 and
    // ends up selected, while the other temporary sheets are removed.
    rec.fail("xl:Delete(Temp Sheet xx2)");
    run();
    EXPECT_THAT(reportedSteps(), ElementsAre(318));
    EXPECT_THAT(book().names(), ElementsAre("Temp Sheet xx2", "Sheet4"));
    EXPECT_EQ(book().selected->name, "Temp Sheet xx2");
}

// ---- before anything is created -----------------------------------------------

TEST_F(ConversionRun, EmptyQueueAndRunningSpreadsheetEndTheRunEarly)
{
    // With a running spreadsheet application, the may-be-open question comes first. Any answer but
    // Yes abandons the run with that one message. Yes carries on: an empty queue still ends with
    // "No files added.", and a single file creates a workbook once.
    struct Case
    {
        const char* what;
        bool running;
        int answer; // to the running-spreadsheet question
        bool withFile;
        int messages;
        bool created;
        RunOutcome::Ending ending;
    };
    const Case cases[] = {
        {"empty queue", false, 0, false, 1, false, RunOutcome::Ending::NoFiles},
        {"running, answered No", true, app::AnswerNo, true, 1, false,
         RunOutcome::Ending::Abandoned},
        {"running, box closed otherwise", true, app::AnswerCancel, true, 1, false,
         RunOutcome::Ending::Abandoned},
        {"running, Yes, empty queue", true, app::AnswerYes, false, 2, false,
         RunOutcome::Ending::NoFiles},
        {"running, Yes, one file", true, app::AnswerYes, true, 2, true, RunOutcome::Ending::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder r;
        RecordingView v(r);
        FakeProjectFactory p(r);
        FakeSpreadsheetFactory s(r);
        ScriptedDialogs d;
        // The answer is scripted only when the question will be asked, so the other cases show no
        // extra dialog.
        if (c.running) {
            s.running = QStringLiteral("Microsoft Excel");
            d.answer(c.answer);
        }
        if (c.withFile)
            v.queue << QStringLiteral("a.mpp");

        const RunOutcome outcome = convert::PushButton2_Click(v, d, p, s);

        EXPECT_EQ(outcome.ending, c.ending);
        const std::vector<QString> shown = d.messages();
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(c.messages));
        if (c.running) {
            EXPECT_TRUE(shown.front().startsWith(QStringLiteral("Excel may be open.")));
        }
        if (c.ending == RunOutcome::Ending::NoFiles) {
            EXPECT_EQ(shown.back(), QStringLiteral("No files added."));
        }
        // xl:create is counted exactly, so an early end must not create a workbook even once.
        EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "xl:create"), c.created ? 1 : 0);
        if (c.ending == RunOutcome::Ending::Abandoned) {
            // Nothing at all: no view change, no queue read, no project.
            EXPECT_THAT(r.log, ElementsAre("xl:attachRunning", "xl:defaultValue"));
        }
    }
}

} // namespace
} // namespace taskgrid::test
