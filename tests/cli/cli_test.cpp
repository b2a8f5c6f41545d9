/*
 * Runs taskgrid-convert through cli::runConverter, with string streams standing in for standard
 * output and error, and on POSIX also runs the built binary through a shell. The tests check exit
 * statuses, printed rows, workbooks, reports and refused outputs. Each Converter test writes small
 * Project XML plans into the fixture's temporary folder. The default workbook folder,
 * Documents/Taskgrid, lies inside that same folder, so each test can also check that the folder
 * was never created. Workbook cells are checked through an openpyxl dump and CSV through Python's
 * csv module; those checks are left out or skipped when Python is missing.
 */
#include "cli/converter.h"
#include "schedule/mpp_fixture.h"
#include "schedule/reader.h"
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
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace taskgrid;
using test::TempFolder;

namespace {

// One task for writePlan: its name and its start and finish in Project XML's date-time form.
// writePlan numbers the tasks itself.
struct Task
{
    const char* name;
    const char* start;
    const char* finish;
};

// Paths are UTF-8 here, as everywhere in Taskgrid.
std::filesystem::path fsPath(const std::string& utf8)
{
    // Building the path from a u8string makes the bytes count as UTF-8 on every platform. A plain
    // std::string would be read in the native narrow encoding, which on Windows is the ANSI code
    // page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A path as the queue shows it: with the platform's separators.
std::string native(const std::string& path)
{
    // On Windows "a/b.xml" becomes "a\b.xml"; on other platforms the path is returned as it is.
    return QDir::toNativeSeparators(QString::fromStdString(path)).toStdString();
}

// A small Project XML file: each task one working day long.
void writePlan(const std::string& path, std::initializer_list<Task> tasks)
{
    // Binary mode keeps the text byte for byte, with no line-end translation on Windows.
    std::ofstream out(fsPath(path), std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n<Project xmlns=\"http://schemas.microsoft.com/project\">"
           "<Tasks>";
    // UID and ID both count up from 1 in list order, so two tasks get 1 and 2. Each task lasts
    // PT8H0M0S, which is eight hours, and is printed later as "1 day".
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
    // The temporary stream is flushed and closed at the end of the statement. A failed write is
    // not reported, so the caller only sees it through what is read back later.
    std::ofstream(fsPath(path), std::ios::binary) << text;
}

std::string contents(const std::string& path)
{
    std::ifstream in(fsPath(path), std::ios::binary);
    // Reads the whole file into a string. A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The exit status of one converter run, with everything it wrote to standard output and to
// standard error.
struct Result
{
    int status;
    std::string out, err;
};

class Converter : public ::testing::Test
{
protected:
    // Puts the program name in front as args[0], so the vector looks like a real argv. `terminal`
    // says whether standard error counts as a terminal; with false no progress bar is drawn. The
    // last two Environment members are left null.
    Result convert(std::vector<std::string> args, bool terminal = false)
    {
        args.insert(args.begin(), "taskgrid-convert");
        std::ostringstream out, err;
        cli::Environment env{out, err, terminal, documents(), nullptr, nullptr};
        const int status = cli::runConverter(args, env);
        return {status, out.str(), err.str()};
    }
    // The default workbook folder, inside the test's own temporary folder. Tests that must write
    // nothing check that it does not exist afterwards.
    QString documents() const { return QString::fromStdString(m_temp.file("Documents/Taskgrid")); }
    std::string file(const std::string& name) const { return m_temp.file(name); }
    // Writes the plan under the temporary folder and returns its full path, ready to pass as an
    // argument.
    std::string plan(const std::string& name, std::initializer_list<Task> tasks)
    {
        writePlan(file(name), tasks);
        return file(name);
    }
    // The rows Python's csv module reads from `csv`, as Python prints the
    // list; nothing without Python.
    std::optional<std::string> csvAsPythonReadsIt(const std::string& csv)
    {
        // Overwrites plan.csv on each call. Reading it as utf-8-sig drops the byte-order mark, and
        // newline="" lets the csv module keep a line break inside a quoted field as part of that
        // field.
        writeFile(file("plan.csv"), csv);
        return test::runCommand(
            "python3 -c 'import csv, sys; print(list(csv.reader(open(sys.argv[1], "
            "encoding=\"utf-8-sig\", newline=\"\"))))' " +
            test::quoteArg(file("plan.csv")));
    }

    // Every path the tests create lives under this folder.
    TempFolder m_temp;
};

// The rows --tsv prints for plan a by default: name, duration, start and finish, tab-separated,
// one line per task and no header. The eight-hour tasks show as "1 day" and their times lose the
// seconds.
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

// The first eleven column names, in the order the usage error lists them.
const char* const kAllColumns =
    "name,duration,start,finish,id,unique-id,outline-level,wbs,percent-complete,summary,milestone";

// Two linked tasks with a resource, a note, a baseline, work and cost.
const char* const kLinked = R"(<?xml version="1.0"?>
<Project xmlns="http://schemas.microsoft.com/project"><CurrencySymbol>€</CurrencySymbol>
<CurrencySymbolPosition>3</CurrencySymbolPosition><WorkFormat>2</WorkFormat><Tasks>
<Task><UID>1</UID><ID>1</ID><Name>Dig</Name><Work>PT16H0M0S</Work><Cost>125050</Cost>
<Notes>Soil, then rock
Check "depth"</Notes>
<Baseline><Number>0</Number><Start>2024-01-15T08:00:00</Start></Baseline></Task>
<Task><UID>2</UID><ID>2</ID><Name>Pour</Name><Manual>1</Manual>
<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type><LinkLag>4800</LinkLag>
<LagFormat>7</LagFormat></PredecessorLink></Task>
</Tasks><Resources><Resource><UID>5</UID><Name>Crew</Name><Type>1</Type></Resource>
<Resource><UID>6</UID><Name>Skip hire</Name><Type>2</Type></Resource></Resources>
<Assignments><Assignment><TaskUID>1</TaskUID><ResourceUID>5</ResourceUID><Units>0.5</Units>
</Assignment><Assignment><TaskUID>1</TaskUID><ResourceUID>6</ResourceUID><Cost>120000</Cost>
</Assignment></Assignments></Project>
)";

} // namespace

// Every case has to end with BadUsage, an error that names the problem, nothing on standard
// output, and no file written or changed.
TEST_F(Converter, BadUsageExitsWithTwoAndTouchesNothing)
{
    // This file already exists, so -o and --report aimed at it without --overwrite must be refused
    // and must leave its "keep" intact.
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
         "id, unique-id, outline-level, wbs, percent-complete, summary, milestone, predecessors, "
         "resource-names, notes, task-mode, active, baseline-start, baseline-finish, "
         "actual-start, actual-finish, work, cost, project, all"},
        {{"--columns", "All", input}, "unknown column \"All\""},
        {{"--columns", "name,", input}, "unknown column \"\""},
    };
    // `says` is a piece that must appear somewhere in the error text, not the whole message.
    for (const auto& c : cases) {
        const Result r = convert(c.args);
        EXPECT_EQ(r.status, cli::BadUsage) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The refused runs created neither the workbook folder nor a new workbook.
    EXPECT_EQ(contents(existing), "keep");
    EXPECT_FALSE(QDir(documents()).exists());

    const Result help = convert({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: taskgrid-convert [OPTIONS] PATH"), std::string::npos);
    // The default folder as the platform writes paths; the file list without
    // a repeat of its type, count and "REQUIRED".
    EXPECT_NE(help.out.find("BookN.xlsx in " + native("Documents/Taskgrid") + ")"),
              std::string::npos)
        << help.out;
    // PATH is listed as an entry of its own, indented by two spaces.
    EXPECT_NE(help.out.find("\n  PATH  "), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("REQUIRED"), std::string::npos) << help.out;

    // No PATH is needed to ask for the version.
    const Result version = convert({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version text is joined at compile time from the TASKGRID_VERSION macro.
    EXPECT_EQ(version.out, "taskgrid-convert " TASKGRID_VERSION "\n");
}

TEST_F(Converter, TsvPrintsCanonicalRowsWithAFileLineWhenThereAreSeveral)
{
    const std::string a = plan("a.xml", {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"},
                                         {"Build", "2024-01-16T08:00:00", "2024-01-16T17:00:00"}});
    const std::string b = plan("b.xml", {{"Test", "2024-02-01T08:00:00", "2024-02-01T17:00:00"}});
    // The file's extension names a schedule format, but its content is not one, so the run gives
    // the reason "not a schedule file".
    writeFile(file("broken.mpp"), "not a schedule at all");

    Result r = convert({"--tsv", a});
    EXPECT_EQ(r.status, cli::AllImported);
    EXPECT_EQ(r.out, kRowsA);
    EXPECT_EQ(r.err, "");

    // The files stay in the order given. Each one gets a "# path" line, printed as it was passed,
    // when more than one file is converted, even the broken file that has no rows under it. Its
    // reason goes to standard error, and the status drops to SomeNotImported.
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
    // This file is named .xml but starts with "~", and it is not queued. Had it been read, its
    // text would fail to import and the status would not be AllImported.
    writeFile(file("plans/~lock.xml"), "an editor's lock file");
    // The trailing slash on the folder name is accepted.
    const Result r = convert({"--tsv", file("plans") + "/"});
    EXPECT_EQ(r.status, cli::AllImported) << r.err;
    // The tree breadth-first: the folder's own files before its subfolders'.
    EXPECT_EQ(r.out, "# " + native(file("plans/b.XML")) + "\n" + kRowsB + "# " +
                         native(file("plans/deeper/a.xml")) + "\n" + kRowsA);

    // A folder without schedule files queues nothing, in either mode.
    QDir().mkpath(QString::fromStdString(file("empty")));
    writeFile(file("empty/readme.txt"), "nothing to convert");
    // The same folder is run once printing rows and once writing a workbook; both report "No files
    // added." and print nothing.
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
    // Both the folder name and the file names are built from UTF-8 bytes outside ASCII.
    const std::string folder =
        m_temp.path() + "/\xC5\x81\xC3\xB3\x64\xC5\xBA \xE8\xAE\xA1\xE5\x88\x92";
    std::filesystem::create_directories(fsPath(folder));
    writePlan(folder + "/\xE8\xAE\xA1\xE5\x88\x92.xml",
              {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"},
               {"Build", "2024-01-16T08:00:00", "2024-01-16T17:00:00"}});
    Result r = convert({"--tsv", folder});
    EXPECT_EQ(r.status, cli::AllImported) << r.err;
    EXPECT_EQ(r.out, kRowsA);
    // Without --tsv the rows go into the first free default book, Book1.xlsx.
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
    // The newline before "Survey" means its row comes after a "# path" line, since the folder now
    // holds two files. Both files' rows have to be printed.
    EXPECT_NE(r.out.find("\nSurvey\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kRowsA), std::string::npos) << r.out;
}

TEST_F(Converter, TheRunWritesOneWorkbookAndListsWhatFailedWithReasons)
{
    const std::string a = plan("a.xml", {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"},
                                         {"Build", "2024-01-16T08:00:00", "2024-01-16T17:00:00"}});
    const std::string b = plan("b.xml", {{"Test", "2024-02-01T08:00:00", "2024-02-01T17:00:00"}});
    writeFile(file("broken.mpp"), "not a schedule at all");

    // missing.mpp does not exist. Its reason is left open below, and only its path is checked.
    Result r = convert({a, file("broken.mpp"), b, file("missing.mpp")});
    EXPECT_EQ(r.status, cli::SomeNotImported);
    // The workbook's path is printed with the platform's separators.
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
    // The first and last places the path appears are the same, so the broken file is named exactly
    // once.
    EXPECT_EQ(r.err.find(file("broken.mpp")), r.err.rfind(file("broken.mpp"))) << r.err;
    // "\033[" starts a terminal control sequence; none may appear when `terminal` is false.
    EXPECT_EQ(r.err.find("\033["), std::string::npos) << "no progress bar without a terminal";

    if (const auto python = test::openpyxlPython()) {
        const std::string dump = test::dumpXlsx(*python, book1.toStdString()).value_or("");
        // Both imported files share one sheet under a single header row. Design is in row 2, Build
        // in row 3 and Test in row 4, and column C holds the start as a date cell.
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
    // A file name with a line break in it, possible only on POSIX.
    const std::string broken = file("two\nlines.mpp");
    writeFile(broken, "not a schedule at all");

    const Result r = convert({"-o", file("out.xlsx"), broken, a});

    EXPECT_EQ(r.status, cli::SomeNotImported);
    EXPECT_EQ(r.out, file("out.xlsx") + "\n");
    // In the error line the break is written as a backslash and "n", so the reason stays on the
    // file's own line. The loop below counts one "not imported: " in all.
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
    // An xlsx workbook is a ZIP archive, so it starts with "PK".
    EXPECT_EQ(first.substr(0, 2), "PK");

    // The workbook is replaced by a short text so the test can see that --overwrite really
    // replaced it.
    writeFile(target, "old");
    r = convert({"-o", target, "--overwrite", a});
    EXPECT_EQ(r.status, cli::AllImported) << r.err;
    EXPECT_EQ(contents(target).substr(0, 2), "PK");
    // Only the input and the workbook are left in the folder: no temporary file sits beside the
    // workbook, and no Documents folder was made.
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

TEST_F(Converter, AllAndProjectGiveTheFieldsBeyondElevenAndTheFileName)
{
    writeFile(file("site plan.xml"), kLinked);
    // "project" gives the file name, and "all" adds every other column after it. Dig's Cost of
    // 125050 prints as 1250.50, and the 120000 assignment as "1,200.00 €", with the currency
    // symbol after the number. Pour's link of Type 1 with lag 4800 prints as "1FS+1 day".
    Result r = convert({"--tsv", "--outline", "--columns", "project,all", file("site plan.xml")});
    EXPECT_EQ(r.status, cli::AllImported) << r.err;
    EXPECT_EQ(r.out, "site plan.xml\tDig\t\t\t\t1\t1\t1\t\t0%\tNo\tNo\t\tCrew[50%],"
                     "Skip hire[1,200.00 €]\tSoil, then rock\\nCheck \"depth\"\tAuto Scheduled\t"
                     "Yes\t2024-01-15 08:00\t\t\t\t16 hrs\t1250.50\n"
                     "site plan.xml\tPour\t\t\t\t2\t2\t1\t\t0%\tNo\tNo\t1FS+1 day\t\t\t"
                     "Manually Scheduled\tYes\t\t\t\t\t\t\n");

    // Unlike TSV, CSV starts with a header row and writes dates with seconds: the baseline start
    // is "2024-01-15 08:00:00" here against "2024-01-15 08:00" above.
    r = convert({"--csv", "--columns", "project,name,resource-names,notes,baseline-start,cost",
                 file("site plan.xml")});
    ASSERT_EQ(r.status, cli::AllImported) << r.err;
    const auto rows = csvAsPythonReadsIt(r.out);
    if (!rows)
        GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(*rows, "[['Project', 'Task Name', 'Resource Names', 'Notes', 'Baseline Start', "
                     "'Cost'], ['site plan.xml', 'Dig', 'Crew[50%],Skip hire[1,200.00 €]', "
                     "'Soil, then rock\\nCheck \"depth\"', '2024-01-15 08:00:00', '1250.50'], "
                     "['site plan.xml', 'Pour', '', '', '', '']]\n");
}

// Each cell has the type of its column: IDs and outline levels are numbers, and WBS stays text
// even when it reads "1". The percentage is the number 0.5 shown with a 0% format, and Summary and
// Milestone are the texts Yes and No.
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
    const auto rows = csvAsPythonReadsIt(r.out);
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
    // A fixture MPP9 file with these two header values, which the reader reports as
    // password-protected.
    locked.passwordFlags = 0x01;
    locked.obfuscationCode = 0xAA;
    const test::Blob bytes = test::projectFile(locked);
    writeFile(file("locked.mpp"),
              std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Paths as the platform writes them: a Windows path's backslashes stay single.
    const auto path = [&](const std::string& name) { return native(file(name)); };
    // Each line holds the path, the status, the reason, the format, the application, and last the
    // task count. The count is 2 for the two-task plan and empty for a file that was not imported.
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

TEST_F(Converter, TheReportHasALineForEachQueueEntry)
{
    writeFile(file("plan.xml"), kHierarchy);
    writeFile(file("damaged.xml"), "<Project><Tasks><Task><Name>cut off");
    const std::string plan = native(file("plan.xml")), damaged = native(file("damaged.xml"));
    const std::string imported = "\timported\t\tProject XML\tMicrosoft Project 16.0.1\t2\n";
    const std::string failed = "\tnot imported\tdamaged file\t\t\t\n";
    // Queued twice, reported twice, each entry with its own status.
    for (const char* mode : {"--multi-sheet", "--tsv"}) {
        const Result r =
            convert({mode, "--overwrite", "--report", file("report.tsv"), file("plan.xml"),
                     file("damaged.xml"), file("plan.xml"), file("damaged.xml")});
        EXPECT_EQ(r.status, cli::SomeNotImported) << mode;
        EXPECT_EQ(contents(file("report.tsv")),
                  plan + imported + damaged + failed + plan + imported + damaged + failed)
            << mode;
    }
    // Without a workbook no entry was imported, however often it was queued.
    convert({"-o", file("missing/out.xlsx"), "--overwrite", "--report", file("report.tsv"),
             file("plan.xml"), file("plan.xml")});
    const std::string unwritten =
        "\tnot imported\tno workbook was written\tProject XML\tMicrosoft Project 16.0.1\t\n";
    EXPECT_EQ(contents(file("report.tsv")), plan + unwritten + plan + unwritten);
}

// A report named *.csv is CSV, as spreadsheets open it: quoted where a field
// needs it, UTF-8 with a byte-order mark, CR LF line ends.
TEST_F(Converter, AReportNamedCsvIsCsv)
{
    // The comma in "a, b.xml" makes its path quoted; the damaged file's path needs no quotes.
    writeFile(file("a, b.xml"), kHierarchy);
    writeFile(file("damaged.xml"), "<Project><Tasks><Task><Name>cut off");
    const Result r =
        convert({"--tsv", "--report", file("report.csv"), file("a, b.xml"), file("damaged.xml")});
    EXPECT_EQ(r.status, cli::SomeNotImported);
    EXPECT_EQ(contents(file("report.csv")),
              "\xEF\xBB\xBF\"" + native(file("a, b.xml")) +
                  "\",imported,,Project XML,Microsoft Project 16.0.1,2\r\n" +
                  native(file("damaged.xml")) + ",not imported,damaged file,,,\r\n");
}

#ifndef _WIN32
// Only POSIX names hold a backslash or a tab: the backslash stays as it is,
// the tab is written \t so that it does not end the field.
TEST_F(Converter, AReportWritesBackslashesAsTheyAreAndEscapesOnlyBreaks)
{
    writeFile(file("back\\slash.xml"), kHierarchy);
    writeFile(file("tab\there.xml"), kHierarchy);
    convert(
        {"--tsv", "--report", file("report.tsv"), file("back\\slash.xml"), file("tab\there.xml")});
    const std::string rest = "\timported\t\tProject XML\tMicrosoft Project 16.0.1\t2\n";
    EXPECT_EQ(contents(file("report.tsv")),
              file("back\\slash.xml") + rest + file("tab\\there.xml") + rest);
}
#endif

TEST_F(Converter, EmptyOrDanglingOutputNamesAreUsageErrors)
{
    const std::string input =
        plan("a.xml", {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"}});
    struct Case
    {
        std::vector<std::string> args;
        const char* says;
    };
    std::vector<Case> cases = {
        {{"-o", "", input}, "-o: the file name is empty"},
        {{"--tsv", "--report", "", input}, "--report: the file name is empty"},
    };
#ifndef _WIN32 // links need privileges on Windows
    // The link points into a folder that does not exist. The test checks at its end that the
    // folder is still missing, so neither output made it.
    std::filesystem::create_symlink(file("nowhere/out.xlsx"), file("dangling.xlsx"));
    // Each dangling-link case runs with and without --overwrite, and as both the workbook and the
    // report.
    for (const std::vector<std::string>& overwrite :
         {std::vector<std::string>{}, {"--overwrite"}}) {
        for (std::vector<std::string> args : {std::vector<std::string>{"-o", file("dangling.xlsx")},
                                              {"--tsv", "--report", file("dangling.xlsx")}}) {
            args.insert(args.end(), overwrite.begin(), overwrite.end());
            args.push_back(input);
            cases.push_back(
                {args, "dangling.xlsx is a symbolic link to a file that does not exist"});
        }
    }
#endif
    for (const Case& c : cases) {
        const Result r = convert(c.args);
        EXPECT_EQ(r.status, cli::BadUsage) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.says;
    }
    EXPECT_FALSE(QDir(documents()).exists());
    EXPECT_FALSE(std::filesystem::exists(fsPath(file("nowhere"))));
}

// Before any work: an input named as the workbook or the report, by its own
// name, another spelling or found in a folder, and a report named as the
// workbook.
TEST_F(Converter, AnInputIsNeverAnOutput)
{
    writeFile(file("plan.xml"), kHierarchy);
    std::filesystem::create_directory(fsPath(file("plans")));
    writeFile(file("plans/inner.xml"), kHierarchy);
    const std::string plan = file("plan.xml");
    struct Case
    {
        std::vector<std::string> args;
        const char* says;
    };
    // In order: the same path, another spelling through "..", a file found in an input folder, the
    // report naming an input, the report naming a file found in a folder, and workbook and report
    // as one file, both by the same name and by another spelling.
    std::vector<Case> cases = {
        {{"--overwrite", "-o", plan, plan}, "is the input"},
        {{"--overwrite", "-o", file("plans/../plan.xml"), plan}, "is the input"},
        {{"--overwrite", "-o", file("plans/inner.xml"), file("plans")}, "is the input"},
        {{"--overwrite", "--tsv", "--report", plan, plan}, "is the input"},
        {{"--overwrite", "--report", file("plans/inner.xml"), "-o", file("out.xlsx"), plan,
          file("plans")},
         "is the input"},
        {{"-o", file("s.xlsx"), "--report", file("s.xlsx"), plan}, "are the same file"},
        {{"-o", file("s.xlsx"), "--report", file("plans/../s.xlsx"), plan}, "are the same file"},
    };
#ifndef _WIN32 // links need privileges on Windows
    // A hard link gives the input a second name, and a symbolic link makes soft.xml an input that
    // leads to plan.xml. Both count as the same file.
    std::filesystem::create_hard_link(fsPath(plan), fsPath(file("hard.xlsx")));
    std::filesystem::create_symlink(fsPath(plan), fsPath(file("soft.xml")));
    cases.push_back({{"--overwrite", "-o", file("hard.xlsx"), plan}, "is the input"});
    cases.push_back({{"--overwrite", "-o", plan, file("soft.xml")}, "is the input"});
#endif
    for (const Case& c : cases) {
        const Result r = convert(c.args);
        // Every case has at least three arguments, and the third is printed to tell the cases
        // apart.
        EXPECT_EQ(r.status, cli::BadUsage) << c.args[2];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Both inputs are unchanged, and no output of any refused case was created.
    EXPECT_EQ(contents(plan), kHierarchy);
    EXPECT_EQ(contents(file("plans/inner.xml")), kHierarchy);
    EXPECT_FALSE(std::filesystem::exists(fsPath(file("s.xlsx"))));
    EXPECT_FALSE(std::filesystem::exists(fsPath(file("out.xlsx"))));
    EXPECT_FALSE(QDir(documents()).exists());
}

namespace {

// Standard output on a full disk: every write fails.
class FullStreamBuffer : public std::streambuf
{
protected:
    // With overflow returning eof and xsputn writing nothing, every write through the stream fails
    // and sets its badbit.
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

} // namespace

// In the -o mode the printed workbook path is what is lost. That counts as a failure just like
// lost rows.
TEST_F(Converter, RowsOrAPathLostOnStandardOutputAreAFailure)
{
    const std::string input =
        plan("a.xml", {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"}});
    for (std::vector<std::string> args : {std::vector<std::string>{"--tsv", input},
                                          {"--csv", input},
                                          {"-o", file("o.xlsx"), input}}) {
        args.insert(args.begin(), "taskgrid-convert");
        FullStreamBuffer full;
        std::ostream out(&full);
        std::ostringstream err;
        cli::Environment env{out, err, false, documents(), nullptr, nullptr};
        EXPECT_EQ(cli::runConverter(args, env), cli::SomeNotImported) << args[1];
        EXPECT_NE(err.str().find("taskgrid-convert: cannot write to standard output"),
                  std::string::npos)
            << err.str();
    }
}

#ifdef _WIN32
// Windows: NUL, CON, COM1 and the like name devices in every folder and with
// any extension; they are never replaced.
TEST_F(Converter, AWindowsDeviceNameIsNeverAnOutput)
{
    const std::string input =
        plan("a.xml", {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"}});
    // A device name is refused with or without a folder in front and with any extension, both for
    // -o and for --report.
    for (const std::string& device : {std::string("NUL"), file("con.xlsx"), file("com1.tsv")}) {
        for (const char* option : {"-o", "--report"}) {
            const Result r = convert({option, device, "--overwrite", input});
            EXPECT_EQ(r.status, cli::BadUsage) << device;
            EXPECT_NE(r.err.find("names a device"), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(QDir(documents()).exists());
}
#endif

// POSIX only: pipes, device nodes, links, sysfs and address-space limits.
#ifndef _WIN32
namespace {

// lstat looks at the name itself, so a link that points to a device does not count as one.
bool isCharacterDevice(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A device to aim at: as root our own node of the null or full device in the
// test's folder, so that a fault could never replace the system's; others
// cannot replace anything in /dev.
std::string deviceToAimAt(const TempFolder& temp, const char* name, unsigned minor)
{
    // Without root the test aims at /dev, where nothing can be replaced anyway. As root it makes
    // its own character-device node with major 1 and the minor passed in. An empty result means
    // mknod failed.
    if (::geteuid() != 0)
        return std::string("/dev/") + name;
    const std::string own = temp.file(name);
    if (::mknod(own.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
        return {};
    return own;
}

} // namespace

// Renaming a workbook over a pipe, a device or a folder would put it in their
// place: only a regular file is replaced, and anything else is refused before
// any work.
TEST_F(Converter, OnlyARegularFileIsReplaced)
{
    const std::string input =
        plan("a.xml", {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"}});
    // A named pipe, a folder named like a workbook, a link to the pipe, and a device node.
    ASSERT_EQ(::mkfifo(file("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(file("folder.xlsx"));
    std::filesystem::create_symlink(file("pipe"), file("link-to-pipe"));
    const std::string device = deviceToAimAt(m_temp, "null", 3);
    ASSERT_FALSE(device.empty());
    for (const std::string& target :
         {file("pipe"), file("folder.xlsx"), file("link-to-pipe"), device}) {
        for (const char* option : {"-o", "--report"}) {
            const Result r = convert({option, target, "--overwrite", input});
            EXPECT_EQ(r.status, cli::BadUsage) << target;
            EXPECT_NE(r.err.find("is not a regular file; only a regular file is replaced"),
                      std::string::npos)
                << r.err;
        }
    }
    // Afterwards each target is still the kind of file it was before.
    struct stat st;
    ASSERT_EQ(::lstat(file("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(file("link-to-pipe")));
    EXPECT_TRUE(std::filesystem::is_directory(file("folder.xlsx")));
    EXPECT_TRUE(isCharacterDevice(device));
    EXPECT_FALSE(QDir(documents()).exists());
}

// A link names the file to replace: the file it points to is replaced, the
// link stays.
TEST_F(Converter, AnOutputLinkReplacesTheFileItNames)
{
    const std::string input =
        plan("a.xml", {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"}});
    writeFile(file("real.xlsx"), "old");
    // The link's relative target is found next to the link.
    std::filesystem::create_symlink("real.xlsx", file("link.xlsx"));
    const Result r = convert({"-o", file("link.xlsx"), "--overwrite", input});
    EXPECT_EQ(r.status, cli::AllImported) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(file("link.xlsx")));
    EXPECT_EQ(contents(file("real.xlsx")).substr(0, 2), "PK");
    // The printed path is the real file's canonical path, not the link's name.
    EXPECT_EQ(r.out, std::filesystem::canonical(file("real.xlsx")).string() + "\n");
    // Apart from the input, only the link and the file it points to remain; no temporary file is
    // left behind.
    EXPECT_EQ(m_temp.listing(), "a.xml link.xlsx real.xlsx ");
}

// A regular file of the system that is shorter than its size says (a kernel
// file); it stands for a file cut short while it is read.
TEST_F(Converter, AFileCutShortWhileReadIsDamagedOrChanged)
{
    for (const char* candidate : {"/sys/devices/system/cpu/online", "/sys/kernel/uevent_seqnum",
                                  "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        struct stat st;
        // The first candidate that is a regular file, and whose stat size is larger than the bytes
        // a read gives back, is used. If no candidate fits, the test is skipped.
        if (::stat(candidate, &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::size_t>(st.st_size) <= contents(candidate).size())
            continue;
        const Result r = convert({"--tsv", candidate});
        EXPECT_EQ(r.status, cli::SomeNotImported);
        EXPECT_NE(r.err.find(std::string(candidate) + ": damaged or changed while being read"),
                  std::string::npos)
            << r.err;
        return;
    }
    GTEST_SKIP() << "no file here reads shorter than its size";
}

// Reading a large Project XML file with too little memory says so; the file
// is not called damaged.
TEST_F(Converter, RunningOutOfMemoryIsNotADamagedFile)
{
    {
        std::ofstream out(fsPath(file("big.xml")), std::ios::binary);
        out << "<?xml version=\"1.0\"?>\n<Project xmlns=\"http://schemas.microsoft.com/project\">"
               "<Tasks>";
        // 200000 tasks make the file large, and the nodes built from it need more memory than the
        // limit in the child allows.
        for (int id = 1; id <= 200000; ++id)
            out << "<Task><UID>" << id << "</UID><ID>" << id
                << "</ID><Name>Task</Name><Duration>PT8H0M0S</Duration><Start>"
                   "2024-01-15T08:00:00</Start><Finish>2024-01-15T17:00:00</Finish></Task>";
        out << "</Tasks></Project>\n";
    }
    const auto size = std::filesystem::file_size(file("big.xml"));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The read runs in a child process, so the memory limit does not reach the test process. The
    // child sends its result back through the pipe.
    const pid_t child = ::fork();
    if (child == 0) {
        // Room for the file and a little more, not for its nodes.
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        // The first field of /proc/self/statm is the process's size in pages. If the process takes
        // 100 MB and the file is 40 MB, the limit is 100 + 40 + 20 = 160 MB.
        const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + size + size / 2;
        const rlimit room{limit, limit};
        ::setrlimit(RLIMIT_AS, &room);
        const schedule::ReadResult r = schedule::readScheduleFile(file("big.xml"));
        const std::string said = r.ok() ? "read" : r.error.description;
        (void)!::write(fds[1], said.data(), said.size());
        // _Exit ends the child at once, without running destructors or exit handlers inherited
        // from the test process.
        std::_Exit(0);
    }
    ::close(fds[1]);
    std::string said;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(said, "out of memory");
}
#endif

#ifndef _WIN32
// The exit status of the built taskgrid-convert run by the shell with
// `arguments` (redirections included), in a home of its own in `temp`, so
// that the workbook lands in the temporary folder.
int builtConverterStatus(const TempFolder& temp, const std::string& arguments)
{
    // HOME and XDG_CONFIG_HOME point into `temp`, so the default Documents/Taskgrid folder and any
    // configuration are looked up there.
    const std::string env = "HOME=" + test::quoteArg(temp.path()) +
                            " XDG_CONFIG_HOME=" + test::quoteArg(temp.file("config")) + " ";
    const int raw =
        std::system((env + test::quoteArg(TASKGRID_CONVERT_BINARY) + " " + arguments).c_str());
    // std::system returns a wait status. A child that did not exit normally, for example one ended
    // by a signal, gives -1.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// POSIX only (a shell and HOME); scripts/windows checks the Windows program's statuses.
TEST(ConverterProgram, ExitStatusOfTheBuiltBinary)
{
    TempFolder temp;
    writePlan(temp.file("a.xml"), {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"}});
    writeFile(temp.file("broken.mpp"), "nothing");
    const auto status = [&](const std::string& args) {
        return builtConverterStatus(temp, args + " >/dev/null 2>&1");
    };
    // The built program exits with 0 when every file was imported, 1 when some were not, and 2 on
    // bad usage.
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
    // unshare -m runs the shell in a mount namespace of its own, so the tmpfs is mounted only for
    // that shell.
    if (::geteuid() != 0 || !test::runCommand("unshare -m true 2>/dev/null"))
        GTEST_SKIP() << "needs root and unshare for a tmpfs of its own";
    TempFolder temp;
    {
        std::ofstream plan(temp.file("big.xml"));
        plan << "<?xml version=\"1.0\"?>\n<Project "
                "xmlns=\"http://schemas.microsoft.com/project\"><Tasks>\n";
        // 6000 tasks with long names make a workbook larger than the 256 KB tmpfs.
        for (int t = 1; t <= 6000; ++t)
            plan << "<Task><UID>" << t << "</UID><ID>" << t << "</ID><Name>A task named at some "
                 << "length so that the rows fill the folder, number " << t
                 << "</Name><Start>2024-01-02T08:00:00</Start>"
                    "<Finish>2024-01-02T17:00:00</Finish></Task>\n";
        plan << "</Tasks></Project>\n";
    }
    const std::string full = temp.file("full");
    std::filesystem::create_directory(full);
    // The script prints "status=" and then lists the folder. Output of just "status=1\n" therefore
    // means the save failed and left the folder empty. If the mount fails, the script exits with
    // 99 before printing "status=", and the test is skipped.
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
        // Only the probe's name is kept; the probe itself is scoped to this block.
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
    // The rows printed under the comma locale have to match the stored expected file byte for
    // byte.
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
    // The workbooks written under the C locale and under the comma locale have to dump the same.
    EXPECT_EQ(test::dumpXlsx(*python, temp.file("de.xlsx")), plain);
}
#endif

#ifndef _WIN32
// The built program's statuses where its output cannot go where it is told
// (POSIX only: /dev/full and a shell's redirection).
TEST(ConverterProgram, AFullStandardOutputFailsAndADeviceIsNeverReplaced)
{
    if (!isCharacterDevice("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    TempFolder temp;
    writePlan(temp.file("a.xml"), {{"Design", "2024-01-15T08:00:00", "2024-01-15T17:00:00"}});
    const std::string errors = temp.file("errors.txt");
    const auto status = [&](const std::string& args, const std::string& out) {
        return builtConverterStatus(temp, args + " >" + out + " 2>" + test::quoteArg(errors));
    };
    const std::string input = test::quoteArg(temp.file("a.xml"));
    // In the last mode the workbook is written, and its printed path is what cannot reach
    // /dev/full. Each mode has to exit with 1 and say so.
    for (const char* mode : {"--tsv ", "--csv ", ""}) {
        EXPECT_EQ(status(mode + input, "/dev/full"), 1) << mode;
        EXPECT_NE(contents(errors).find("taskgrid-convert: cannot write to standard output"),
                  std::string::npos)
            << contents(errors);
    }
    const std::string device = deviceToAimAt(temp, "full", 7);
    ASSERT_FALSE(device.empty());
    // Aiming -o at a device is refused as bad usage, status 2, even with --overwrite, and the
    // device is still a character device afterwards.
    EXPECT_EQ(status("-o " + test::quoteArg(device) + " --overwrite " + input, "/dev/null"), 2);
    EXPECT_NE(contents(errors).find("is not a regular file"), std::string::npos)
        << contents(errors);
    EXPECT_TRUE(isCharacterDevice(device));
}
#endif
