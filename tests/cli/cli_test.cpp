#include "cli/converter.h"
#include "schedule/mpp_fixture.h"
#include "support/commalocale.h"
#include "taskgrid/version.h"
#include "workbook/readback.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace taskgrid;
using test::TempFolder;

namespace {

struct Task
{
    const char* name;
    const char* start;
    const char* finish;
};

// Paths are UTF-8 here, as everywhere in Taskgrid.
std::filesystem::path fsPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A path as the queue shows it: with the platform's separators.
std::string native(const std::string& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path)).toStdString();
}

// A small Project XML file: each task one working day long.
void writePlan(const std::string& path, std::initializer_list<Task> tasks)
{
    std::ofstream out(fsPath(path), std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n<Project xmlns=\"http://schemas.microsoft.com/project\">"
           "<Tasks>";
    int id = 1;
    for (const Task& t : tasks) {
        out << "<Task><UID>" << id << "</UID><ID>" << id << "</ID><Name>" << t.name
            << "</Name><Duration>PT8H0M0S</Duration><DurationFormat>7</DurationFormat><Start>"
            << t.start << "</Start><Finish>" << t.finish << "</Finish></Task>";
        ++id;
    }
    out << "</Tasks></Project>\n";
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(fsPath(path), std::ios::binary) << text;
}

std::string contents(const std::string& path)
{
    std::ifstream in(fsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Result
{
    int status;
    std::string out, err;
};

class Converter : public ::testing::Test
{
protected:
    Result convert(std::vector<std::string> args, bool terminal = false)
    {
        args.insert(args.begin(), "taskgrid-convert");
        std::ostringstream out, err;
        cli::Environment env{out, err, terminal, documents(), nullptr, nullptr};
        const int status = cli::runConverter(args, env);
        return {status, out.str(), err.str()};
    }
    QString documents() const { return QString::fromStdString(m_temp.file("Documents/Taskgrid")); }
    std::string file(const std::string& name) const { return m_temp.file(name); }
    std::string plan(const std::string& name, std::initializer_list<Task> tasks)
    {
        writePlan(file(name), tasks);
        return file(name);
    }

    TempFolder m_temp;
};

const char* const kRowsA = "Design\t1 day\t2024-01-15 08:00\t2024-01-15 17:00\n"
                           "Build\t1 day\t2024-01-16 08:00\t2024-01-16 17:00\n";
const char* const kRowsB = "Test\t1 day\t2024-02-01 08:00\t2024-02-01 17:00\n";

// A phase with a milestone beneath it; names with what CSV has to quote.
const char* const kHierarchy = R"(<?xml version="1.0"?>
<Project xmlns="http://schemas.microsoft.com/project"><BuildNumber>16.0.1</BuildNumber><Tasks>
<Task><UID>11</UID><ID>1</ID><Name>Phase, one</Name><WBS>1</WBS><OutlineLevel>1</OutlineLevel>
<PercentComplete>50</PercentComplete><Duration>PT16H0M0S</Duration>
<DurationFormat>7</DurationFormat><Start>2024-01-15T08:00:00</Start>
<Finish>2024-01-16T17:00:00</Finish></Task>
<Task><UID>12</UID><ID>2</ID><Name>Say "hi"
now</Name><WBS>1.1</WBS><OutlineLevel>2</OutlineLevel><PercentComplete>100</PercentComplete>
<Milestone>1</Milestone><Duration>PT0H0M0S</Duration><DurationFormat>7</DurationFormat>
<Start>2024-01-16T17:00:00</Start><Finish>2024-01-16T17:00:00</Finish></Task>
</Tasks></Project>
)";

const char* const kAllColumns =
    "name,duration,start,finish,id,unique-id,outline-level,wbs,percent-complete,summary,milestone";

} // namespace

TEST_F(Converter, BadUsageExitsWithTwoAndTouchesNothing)
{
    const std::string existing = file("taken.xlsx");
    writeFile(existing, "keep");
    const std::string input =
        plan("a.xml", {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"}});
    const struct
    {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "PATH is required"},
        {{"--bogus", input}, "--bogus"},
        {{"--one-sheet", "--multi-sheet", input}, "excludes"},
        {{"--tsv", "-o", file("x.xlsx"), input}, "excludes"},
        {{"-o", existing, input}, "already exists; use --overwrite"},
        {{"--report", existing, input}, "already exists; use --overwrite"},
        {{"--csv", "--tsv", input}, "excludes"},
        {{"--csv", "-o", file("x.xlsx"), input}, "excludes"},
        {{"--columns", "name,colour", input},
         "--columns: unknown column \"colour\"; the columns are name, duration, start, finish, "
         "id, unique-id, outline-level, wbs, percent-complete, summary, milestone"},
        {{"--columns", "name,", input}, "unknown column \"\""},
    };
    for (const auto& c : cases) {
        const Result r = convert(c.args);
        EXPECT_EQ(r.status, cli::BadUsage) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(contents(existing), "keep");
    EXPECT_FALSE(QDir(documents()).exists());

    const Result help = convert({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: taskgrid-convert [OPTIONS] PATH"), std::string::npos);

    // No PATH is needed to ask for the version.
    const Result version = convert({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "taskgrid-convert " TASKGRID_VERSION "\n");
}

TEST_F(Converter, TsvPrintsCanonicalRowsWithAFileLineWhenThereAreSeveral)
{
    const std::string a = plan("a.xml", {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"},
                                         {"Build", "2024-01-16T08:00:00", "2024-01-16T17:00:00"}});
    const std::string b = plan("b.xml", {{"Test", "2024-02-01T08:00:00", "2024-02-01T17:00:00"}});
    writeFile(file("broken.mpp"), "not a schedule at all");

    Result r = convert({"--tsv", a});
    EXPECT_EQ(r.status, cli::AllImported);
    EXPECT_EQ(r.out, kRowsA);
    EXPECT_EQ(r.err, "");

    r = convert({"--tsv", b, file("broken.mpp"), a});
    EXPECT_EQ(r.status, cli::SomeNotImported);
    EXPECT_EQ(r.out,
              "# " + b + "\n" + kRowsB + "# " + file("broken.mpp") + "\n# " + a + "\n" + kRowsA);
    EXPECT_EQ(r.err,
              "taskgrid-convert: not imported: " + file("broken.mpp") + ": not a schedule file\n");
}

TEST_F(Converter, FoldersAreSearchedForScheduleFilesInAnyLetterCase)
{
    QDir().mkpath(QString::fromStdString(file("plans/deeper")));
    writePlan(file("plans/b.XML"), {{"Test", "2024-02-01T08:00:00", "2024-02-01T17:00:00"}});
    writePlan(file("plans/deeper/a.xml"),
              {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"},
               {"Build", "2024-01-16T08:00:00", "2024-01-16T17:00:00"}});
    writeFile(file("plans/notes.txt"), "not a plan");
    writeFile(file("plans/~lock.xml"), "an editor's lock file");
    const Result r = convert({"--tsv", file("plans") + "/"});
    EXPECT_EQ(r.status, cli::AllImported) << r.err;
    // The tree breadth-first: the folder's own files before its subfolders'.
    EXPECT_EQ(r.out, "# " + native(file("plans/b.XML")) + "\n" + kRowsB + "# " +
                         native(file("plans/deeper/a.xml")) + "\n" + kRowsA);

    // A folder without schedule files queues nothing, in either mode.
    QDir().mkpath(QString::fromStdString(file("empty")));
    writeFile(file("empty/readme.txt"), "nothing to convert");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--tsv", file("empty")}, {file("empty")}}) {
        const Result none = convert(args);
        EXPECT_EQ(none.status, cli::SomeNotImported);
        EXPECT_EQ(none.err, "taskgrid-convert: No files added.\n");
        EXPECT_EQ(none.out, "");
    }
}

// Names outside ASCII stay UTF-8 inside and reach Windows as UTF-16, never
// through its ANSI code page.
TEST_F(Converter, FoldersAndFilesNamedOutsideAsciiScanReadAndConvert)
{
    const std::string folder =
        m_temp.path() + "/\xC5\x81\xC3\xB3\x64\xC5\xBA \xE8\xAE\xA1\xE5\x88\x92";
    std::filesystem::create_directories(fsPath(folder));
    writePlan(folder + "/\xE8\xAE\xA1\xE5\x88\x92.xml",
              {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"},
               {"Build", "2024-01-16T08:00:00", "2024-01-16T17:00:00"}});
    Result r = convert({"--tsv", folder});
    EXPECT_EQ(r.status, cli::AllImported) << r.err;
    EXPECT_EQ(r.out, kRowsA);
    r = convert({folder});
    EXPECT_EQ(r.status, cli::AllImported) << r.err;
    EXPECT_TRUE(QFile::exists(documents() + "/Book1.xlsx"));

    // A Project file by such a name: its container is opened by that name too.
    test::FixtureTask survey;
    survey.uniqueId = 1;
    survey.id = 1;
    survey.name = "Survey";
    test::FixtureProject project;
    project.tasks = {survey};
    const test::Blob bytes = test::projectFile(project);
    writeFile(folder + "/\xE8\xAE\xA1\xE5\x88\x92.mpp",
              std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    r = convert({"--tsv", folder});
    EXPECT_EQ(r.status, cli::AllImported) << r.err;
    EXPECT_NE(r.out.find("\nSurvey\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kRowsA), std::string::npos) << r.out;
}

TEST_F(Converter, TheRunWritesOneWorkbookAndListsWhatFailedWithReasons)
{
    const std::string a = plan("a.xml", {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"},
                                         {"Build", "2024-01-16T08:00:00", "2024-01-16T17:00:00"}});
    const std::string b = plan("b.xml", {{"Test", "2024-02-01T08:00:00", "2024-02-01T17:00:00"}});
    writeFile(file("broken.mpp"), "not a schedule at all");

    Result r = convert({a, file("broken.mpp"), b, file("missing.mpp")});
    EXPECT_EQ(r.status, cli::SomeNotImported);
    const QString book1 = QDir::toNativeSeparators(documents() + QStringLiteral("/Book1.xlsx"));
    EXPECT_EQ(r.out, book1.toStdString() + "\n");
    // Each file not imported is listed once, on a line of its own with its reason.
    EXPECT_EQ(r.err.rfind("Done.\ntaskgrid-convert: not imported: " + file("broken.mpp") +
                              ": not a schedule file\ntaskgrid-convert: not imported: " +
                              file("missing.mpp") + ": ",
                          0),
              0u)
        << r.err;
    EXPECT_EQ(r.err.find("These files could not be imported"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(file("broken.mpp")), r.err.rfind(file("broken.mpp"))) << r.err;
    EXPECT_EQ(r.err.find("\033["), std::string::npos) << "no progress bar without a terminal";

    if (const auto python = test::openpyxlPython()) {
        const std::string dump = test::dumpXlsx(*python, book1.toStdString()).value_or("");
        EXPECT_NE(dump.find("sheets Sheet1|Sheet2|Sheet3\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("A2 text 'Design'"), std::string::npos) << dump;
        EXPECT_NE(dump.find("A4 text 'Test'"), std::string::npos) << dump;
        EXPECT_NE(dump.find("C4 date m/d/yy h:mm 2024-02-01 08:00:00"), std::string::npos) << dump;
    }

    // Every file imported, one sheet per file, into the next free book.
    r = convert({"--multi-sheet", a, b}, true);
    EXPECT_EQ(r.status, cli::AllImported) << r.err;
    const QString book2 = QDir::toNativeSeparators(documents() + QStringLiteral("/Book2.xlsx"));
    EXPECT_EQ(r.out, book2.toStdString() + "\n");
    EXPECT_NE(r.err.find("2/2 Processing: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Done.\n"), std::string::npos) << r.err;
    if (const auto python = test::openpyxlPython()) {
        const std::string dump = test::dumpXlsx(*python, book2.toStdString()).value_or("");
        EXPECT_NE(dump.find("sheets Sheet4|Sheet5\n"), std::string::npos) << dump;
    }
}

#ifndef _WIN32
// The list comes from the run's outcome, one line per file: a name with a
// line break is one file with its reason, not two made-up ones. (POSIX only:
// Windows allows no line break in a name.)
TEST_F(Converter, AFileNameWithALineBreakIsListedOnceWithItsReason)
{
    const std::string a = plan("a.xml", {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"}});
    const std::string broken = file("two\nlines.mpp");
    writeFile(broken, "not a schedule at all");

    const Result r = convert({"-o", file("out.xlsx"), broken, a});

    EXPECT_EQ(r.status, cli::SomeNotImported);
    EXPECT_EQ(r.out, file("out.xlsx") + "\n");
    const std::string line =
        "taskgrid-convert: not imported: " + file("two\\nlines.mpp") + ": not a schedule file\n";
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    std::size_t listed = 0;
    for (std::size_t at = r.err.find("not imported: "); at != std::string::npos;
         at = r.err.find("not imported: ", at + 1))
        ++listed;
    EXPECT_EQ(listed, 1u) << r.err;
}
#endif

TEST_F(Converter, AnOutputFileIsReplacedOnlyWithOverwrite)
{
    const std::string a = plan("a.xml", {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"}});
    const std::string target = file("out.xlsx");
    Result r = convert({"-o", target, a});
    EXPECT_EQ(r.status, cli::AllImported) << r.err;
    EXPECT_EQ(r.out, target + "\n");
    const std::string first = contents(target);
    EXPECT_EQ(first.substr(0, 2), "PK");

    writeFile(target, "old");
    r = convert({"-o", target, "--overwrite", a});
    EXPECT_EQ(r.status, cli::AllImported) << r.err;
    EXPECT_EQ(contents(target).substr(0, 2), "PK");
    EXPECT_EQ(m_temp.listing(), "a.xml out.xlsx ");
    EXPECT_FALSE(QDir(documents()).exists());

    // A workbook that cannot be written is an error, not a success.
    r = convert({"-o", file("missing/out.xlsx"), a});
    EXPECT_EQ(r.status, cli::SomeNotImported);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Path not found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no workbook was written"), std::string::npos) << r.err;
}

TEST_F(Converter, ColumnsAreChosenByNameInTheOrderGiven)
{
    writeFile(file("plan.xml"), kHierarchy);
    const struct
    {
        const char* columns;
        const char* rows;
    } cases[] = {
        {"name", "Phase, one\nSay \"hi\"\\nnow\n"},
        {"id,wbs,name,id", "1\t1\tPhase, one\t1\n2\t1.1\tSay \"hi\"\\nnow\t2\n"},
        {kAllColumns,
         "Phase, one\t2 days\t2024-01-15 08:00\t2024-01-16 17:00\t1\t11\t1\t1\t50%\tYes\tNo\n"
         "Say \"hi\"\\nnow\t0 days\t2024-01-16 17:00\t2024-01-16 17:00\t2\t12\t2\t1.1\t100%\tNo\t"
         "Yes\n"},
    };
    for (const auto& c : cases) {
        const Result r = convert({"--tsv", "--columns", c.columns, file("plan.xml")});
        EXPECT_EQ(r.status, cli::AllImported) << r.err;
        EXPECT_EQ(r.out, c.rows) << c.columns;
    }
}

TEST_F(Converter, EachColumnHasItsCellTypeInTheWorkbook)
{
    writeFile(file("plan.xml"), kHierarchy);
    const Result r = convert({"-o", file("out.xlsx"), "--columns", kAllColumns, file("plan.xml")});
    ASSERT_EQ(r.status, cli::AllImported) << r.err;
    const auto python = test::openpyxlPython();
    if (!python)
        GTEST_SKIP() << "openpyxl is not installed";
    const std::string dump = test::dumpXlsx(*python, file("out.xlsx")).value_or("");
    for (const char* line : {"A1 text 'Task Name'",  "E1 text 'ID'",
                             "F1 text 'Unique ID'",  "G1 text 'Outline Level'",
                             "H1 text 'WBS'",        "I1 text '% Complete'",
                             "J1 text 'Summary'",    "K1 text 'Milestone'",
                             "A2 text 'Phase, one'", "C2 date m/d/yy h:mm 2024-01-15 08:00:00",
                             "E2 number 1",          "F2 number 11",
                             "G2 number 1",          "H2 text '1'",
                             "I2 number 0% 0.5",     "J2 text 'Yes'",
                             "K2 text 'No'",         "G3 number 2",
                             "H3 text '1.1'",        "I3 number 0% 1",
                             "J3 text 'No'",         "K3 text 'Yes'"})
        EXPECT_NE(dump.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << dump;
}

TEST_F(Converter, CsvIsReadBackAsTheSameRows)
{
    writeFile(file("plan.xml"), kHierarchy);
    const Result r =
        convert({"--csv", "--columns", "id,name,start,percent-complete", file("plan.xml")});
    ASSERT_EQ(r.status, cli::AllImported) << r.err;
    // The byte-order mark, CR LF, and no "ID" at the start of the text.
    EXPECT_EQ(r.out.substr(0, 44), "\xEF\xBB\xBFTask ID,Task Name,Start Date,% Complete\r\n");
    writeFile(file("plan.csv"), r.out);
    const auto rows =
        test::runCommand("python3 -c 'import csv, sys; print(list(csv.reader(open(sys.argv[1], "
                         "encoding=\"utf-8-sig\", newline=\"\"))))' " +
                         test::quoteArg(file("plan.csv")));
    if (!rows)
        GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(*rows, "[['Task ID', 'Task Name', 'Start Date', '% Complete'], "
                     "['1', 'Phase, one', '2024-01-15 08:00:00', '50%'], "
                     "['2', 'Say \"hi\"\\nnow', '2024-01-16 17:00:00', '100%']]\n");
}

TEST_F(Converter, TheReportHasALineForEveryFile)
{
    writeFile(file("plan.xml"), kHierarchy);
    writeFile(file("damaged.xml"), "<Project><Tasks><Task><Name>cut off");
    test::FixtureProject locked;
    locked.version = test::Version::Mpp9;
    locked.application = "Microsoft Project 9.0";
    locked.passwordFlags = 0x01;
    locked.obfuscationCode = 0xAA;
    const test::Blob bytes = test::projectFile(locked);
    writeFile(file("locked.mpp"),
              std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Paths are escaped as texts are in the rows: a Windows path's
    // backslashes come doubled.
    const auto path = [&](const std::string& name) {
        return QString::fromStdString(file(name))
            .replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .toStdString();
    };
    const std::string expected =
        path("plan.xml") + "\timported\t\tProject XML\tMicrosoft Project 16.0.1\t2\n" +
        path("damaged.xml") + "\tnot imported\tdamaged file\t\t\t\n" + path("locked.mpp") +
        "\tnot imported\tpassword-protected\tMPP9\tMicrosoft Project 9.0\t\n";
    const std::vector<std::string> files = {file("plan.xml"), file("damaged.xml"),
                                            file("locked.mpp")};

    // The same lines whether the files go into a workbook or are printed.
    for (const char* mode : {"--multi-sheet", "--tsv"}) {
        std::vector<std::string> args = {mode, "--overwrite", "--report", file("report.tsv")};
        args.insert(args.end(), files.begin(), files.end());
        const Result r = convert(args);
        EXPECT_EQ(r.status, cli::SomeNotImported) << mode;
        EXPECT_EQ(contents(file("report.tsv")), expected) << mode;
    }

    // Without a workbook no file was imported.
    Result r = convert(
        {"-o", file("missing/out.xlsx"), "--report", file("unwritten.tsv"), file("plan.xml")});
    EXPECT_EQ(r.status, cli::SomeNotImported);
    EXPECT_EQ(contents(file("unwritten.tsv")),
              path("plan.xml") + "\tnot imported\tno workbook was written\tProject XML\t"
                                 "Microsoft Project 16.0.1\t\n");

    // A report that cannot be written is a failure, and leaves nothing behind.
    r = convert({"--tsv", "--report", file("missing/report.tsv"), file("plan.xml")});
    EXPECT_EQ(r.status, cli::SomeNotImported);
    EXPECT_NE(r.err.find("no report was written: Path not found"), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file("missing"))));
}

#ifndef _WIN32
// POSIX only (a shell and HOME); scripts/windows checks the Windows program's statuses.
TEST(ConverterProgram, ExitStatusOfTheBuiltBinary)
{
    TempFolder temp;
    writePlan(temp.file("a.xml"), {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"}});
    writeFile(temp.file("broken.mpp"), "nothing");
    // A home of its own, so the workbook lands in the temporary folder.
    const std::string env = "HOME=" + test::quoteArg(temp.path()) +
                            " XDG_CONFIG_HOME=" + test::quoteArg(temp.file("config")) + " ";
    const std::string program = test::quoteArg(TASKGRID_CONVERT_BINARY);
    const auto status = [&](const std::string& args) {
        const int raw = std::system((env + program + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(status(test::quoteArg(temp.file("a.xml"))), 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(temp.file("Documents/Taskgrid/Book1.xlsx"))));
    EXPECT_EQ(
        status(test::quoteArg(temp.file("a.xml")) + " " + test::quoteArg(temp.file("broken.mpp"))),
        1);
    EXPECT_EQ(status("--tsv " + test::quoteArg(temp.file("broken.mpp"))), 1);
    EXPECT_EQ(status("--no-such-option"), 2);
}

// A folder that fills up while the workbook is written: the save fails as a
// full disk, names the workbook, and leaves nothing behind. A small tmpfs in a
// mount namespace of its own stands for the full disk (root only).
TEST(ConverterProgram, AFolderThatFillsUpFailsTheSaveAndLeavesNothing)
{
    if (::geteuid() != 0 || !test::runCommand("unshare -m true 2>/dev/null"))
        GTEST_SKIP() << "needs root and unshare for a tmpfs of its own";
    TempFolder temp;
    {
        std::ofstream plan(temp.file("big.xml"));
        plan << "<?xml version=\"1.0\"?>\n<Project "
                "xmlns=\"http://schemas.microsoft.com/project\"><Tasks>\n";
        for (int t = 1; t <= 6000; ++t)
            plan << "<Task><UID>" << t << "</UID><ID>" << t << "</ID><Name>A task named at some "
                 << "length so that the rows fill the folder, number " << t
                 << "</Name><Start>2024-01-02T08:00:00</Start>"
                    "<Finish>2024-01-02T17:00:00</Finish></Task>\n";
        plan << "</Tasks></Project>\n";
    }
    const std::string full = temp.file("full");
    std::filesystem::create_directory(full);
    const std::string script =
        "mount -t tmpfs -o size=256k tmpfs " + test::quoteArg(full) + " || exit 99; " +
        "HOME=" + test::quoteArg(temp.path()) + " " + test::quoteArg(TASKGRID_CONVERT_BINARY) +
        " -o " + test::quoteArg(full + "/out.xlsx") + " " + test::quoteArg(temp.file("big.xml")) +
        " 2>" + test::quoteArg(temp.file("err.txt")) + "; echo status=$?; ls -A " +
        test::quoteArg(full);
    const auto out = test::runCommand("unshare -m sh -c " + test::quoteArg(script));
    ASSERT_TRUE(out);
    if (out->find("status=") == std::string::npos)
        GTEST_SKIP() << "no tmpfs could be mounted";
    EXPECT_EQ(*out, "status=1\n"); // nothing listed in the folder
    const std::string all = contents(temp.file("err.txt"));
    // libxlsxwriter says its own word on stderr first; the converter's names
    // the workbook, never the temporary file.
    const std::size_t ours = all.find("taskgrid-convert: error: ");
    ASSERT_NE(ours, std::string::npos) << all;
    const std::string err = all.substr(ours);
    EXPECT_EQ(
        err.rfind("taskgrid-convert: error: Disk full: cannot write " + full + "/out.xlsx", 0), 0u)
        << err;
    EXPECT_EQ(err.find(".tmp"), std::string::npos) << err;
    EXPECT_NE(err.find("no workbook was written"), std::string::npos) << err;
}

// A German user's environment: Qt takes the locale from it, and nothing the
// converter reads or writes may follow its decimal comma.
TEST(ConverterProgram, ADecimalCommaLocaleChangesNeitherRowsNorWorkbook)
{
    std::string locale;
    {
        test::CommaDecimalLocale probe;
        if (!probe.active())
            GTEST_SKIP() << probe.kMissing;
        locale = probe.name();
    }
    TempFolder temp;
    const std::string sample = TASKGRID_SOURCE_DIR "/data/program/Samples/Office Move.mpx";
    const std::string env = "HOME=" + test::quoteArg(temp.path()) +
                            " XDG_CONFIG_HOME=" + test::quoteArg(temp.file("config")) + " ";
    const std::string program = test::quoteArg(TASKGRID_CONVERT_BINARY);
    const auto run = [&](const std::string& lcAll, const std::string& args) {
        return test::runCommand(env + "LC_ALL=" + lcAll + " " + program + " " + args +
                                " 2>/dev/null");
    };
    EXPECT_EQ(run(locale, "--tsv " + test::quoteArg(sample)),
              contents(TASKGRID_SOURCE_DIR "/tests/extras/expected/Office Move.mpx.tsv"));

    ASSERT_TRUE(
        run("C", "-o " + test::quoteArg(temp.file("c.xlsx")) + " " + test::quoteArg(sample)));
    ASSERT_TRUE(
        run(locale, "-o " + test::quoteArg(temp.file("de.xlsx")) + " " + test::quoteArg(sample)));
    const auto python = test::openpyxlPython();
    if (!python)
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/deps installs it)";
    const auto plain = test::dumpXlsx(*python, temp.file("c.xlsx"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(test::dumpXlsx(*python, temp.file("de.xlsx")), plain);
}
#endif
