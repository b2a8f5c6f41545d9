// The chosen columns: their stored text, the cells each column gives, the
// outline, and what spreadsheet readers see of them.
#include "convert/columncells.h"
#include "convert/columnchoice.h"
#include "convert/conversion.h"

#include "../workbook/readback.h"
#include "support/fakes.h"
#include "support/qstringprinter.h"
#include "workbook/writer.h"

#include <QDir>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

namespace taskgrid::test {
namespace {

using schedule::Field;

// Entries are split on commas, trimmed and matched regardless of case, so " Name , WBS " gives
// Name then Wbs. The word outline sets the flag instead of adding a column. An unknown word, a
// repeat, an empty entry or another separator makes the whole text fall back to a default-built
// ColumnChoice with the outline off. A text of nothing but outline falls back too.
TEST(ColumnChoice, TheStoredTextGivesTheChoiceAndOddTextsTheFourStandardColumns)
{
    const convert::ColumnChoice standard;
    struct Case
    {
        const char* text;
        std::vector<Field> columns;
        bool outline;
    };
    const Case cases[] = {
        {"name,duration,start,finish",
         {Field::Name, Field::Duration, Field::Start, Field::Finish},
         false},
        {"id,name,outline", {Field::Id, Field::Name}, true},
        {" Name , WBS ", {Field::Name, Field::Wbs}, false},
        {"milestone,summary,percent-complete",
         {Field::Milestone, Field::Summary, Field::PercentComplete},
         false},
        // Odd texts: unknown, twice, empty, nothing but the outline.
        {"name,colour", standard.columns, false},
        {"name,name", standard.columns, false},
        {"", standard.columns, false},
        {",,", standard.columns, false},
        {"outline", standard.columns, false},
        {"name;duration", standard.columns, false},
    };
    for (const Case& c : cases) {
        const convert::ColumnChoice choice = convert::parseColumnChoice(QString::fromUtf8(c.text));
        // Streaming c.text names the failing case in the test output, because the table gives no
        // other label.
        EXPECT_EQ(choice.columns, c.columns) << c.text;
        EXPECT_EQ(choice.outline, c.outline) << c.text;
    }
    EXPECT_TRUE(
        convert::parseColumnChoice(QStringLiteral("name,duration,start,finish")).isStandard());
    // Every choosable column goes to its text and back.
    convert::ColumnChoice every;
    every.columns = convert::choosableColumns();
    every.outline = true;
    EXPECT_EQ(convert::parseColumnChoice(convert::columnChoiceText(every)), every);
    EXPECT_EQ(convert::columnChoiceText(standard), QStringLiteral("name,duration,start,finish"));
    EXPECT_EQ(convert::choosableColumns().size(), 23u); // the 22 fields and the project
}

// In these cases the symbol goes before or after "#,##0", with as many decimals as the currency
// gives: 2 gives ".00", 0 none, 3 ".000". The WithSpace positions add a space. Here £, $ and €
// stand bare while zł, kr and Fr. are quoted. A quote inside the symbol is dropped, so "a\"b" with
// one decimal gives "\"ab\"#,##0.0". The code field (GBP or empty) does not change the result.
TEST(ColumnCells, TheCostFormatIsTheFilesCurrency)
{
    using schedule::CurrencyPosition;
    struct Case
    {
        schedule::Currency currency;
        const char* format;
    };
    const Case cases[] = {
        {{"£", CurrencyPosition::Before, 2, "GBP"}, "£#,##0.00"},
        {{"$", CurrencyPosition::Before, 2, ""}, "$#,##0.00"},
        {{"€", CurrencyPosition::AfterWithSpace, 2, "EUR"}, "#,##0.00 €"},
        {{"zł", CurrencyPosition::AfterWithSpace, 2, "PLN"}, "#,##0.00 \"zł\""},
        {{"kr", CurrencyPosition::After, 0, ""}, "#,##0\"kr\""},
        {{"Fr.", CurrencyPosition::BeforeWithSpace, 3, ""}, "\"Fr.\" #,##0.000"},
        {{"", CurrencyPosition::Before, 2, ""}, "#,##0.00"},
        // A hostile symbol cannot end the quoting early.
        {{"a\"b", CurrencyPosition::Before, 1, ""}, "\"ab\"#,##0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convert::currencyFormat(c.currency), c.format) << c.format;
}

// The first sheet's cells as LibreOffice shows them (formatted), one record a
// row; nothing when LibreOffice is not installed.
std::optional<std::vector<std::vector<std::string>>> shownByLibreOffice(const std::string& saved)
{
    // No LibreOffice gives nullopt, which callers turn into a skip.
    const auto office = libreOffice();
    if (!office)
        return std::nullopt;
    TempFolder csv;
    // A separate temporary profile folder is handed to the headless run, so it does not share a
    // profile with any other run.
    TempFolder profile;
    // The saved workbook is converted to CSV in the csv folder using the given filter options. All
    // output of the command is silenced.
    const std::string command =
        headlessOffice(*office, profile.path()) + " --convert-to " +
        quoteArg("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true") +
        " --outdir " + quoteArg(csv.path()) + " " + quoteArg(saved) + " >/dev/null 2>&1";
    // A failed conversion returns an empty list rather than nullopt, so callers fail their size
    // checks instead of skipping.
    if (!runCommand(command))
        return std::vector<std::vector<std::string>>{};
    // LibreOffice names the CSV after the workbook's stem, so cells.xlsx is read back as
    // cells.csv.
    const std::string stem = std::filesystem::path(saved).stem().string();
    std::ifstream in(csv.file(stem + ".csv"));
    std::stringstream text;
    text << in.rdbuf();
    return parseCsv(text.str());
}

// Row 1 is written directly with the writer. 1234.5 in the pound format should show as
// "£1,234.50", and -3 in the zloty format as "-3.00 zł". The date cell should show as "1/1/2024
// 8:00". The indented text keeps its plain text in CSV.
TEST(ColumnCells, LibreOfficeShowsTheCurrencyFormatAndTheDateCells)
{
    TempFolder folder;
    const std::string saved = folder.file("cells.xlsx");
    {
        workbook::WorkbookWriter writer(folder.path());
        writer.addSheet("Sheet1");
        const schedule::Currency pound{"£", schedule::CurrencyPosition::Before, 2, "GBP"};
        const schedule::Currency zloty{"zł", schedule::CurrencyPosition::AfterWithSpace, 2, "PLN"};
        writer.setCell(1, 1, 1234.5, workbook::CellLook{0, convert::currencyFormat(pound)});
        writer.setCell(1, 2, -3.0, workbook::CellLook{0, convert::currencyFormat(zloty)});
        writer.setCell(1, 3, schedule::DateTime{2024, 1, 1, 8, 0, 0});
        writer.setCell(1, 4, std::string("indented"), workbook::CellLook{2, {}});
        writer.save(saved, false);
    }
    const auto records = shownByLibreOffice(saved);
    if (!records)
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ(records->at(0),
              (std::vector<std::string>{"£1,234.50", "-3.00 zł", "1/1/2024 8:00", "indented"}));
}

// This builds a one-day task at the given outline level with a baseline start, a cost and two-line
// notes. The actual start is left as default-built, which the column test expects to give an empty
// cell.
schedule::Task task(std::string name, int level)
{
    schedule::Task t;
    t.name = std::move(name);
    t.outlineLevel = level;
    t.duration = schedule::Duration{1, schedule::DurationUnit::Days, false};
    t.start = schedule::DateTime{2024, 1, 2, 8, 0, 0};
    t.finish = schedule::DateTime{2024, 1, 2, 17, 0, 0};
    t.baselineStart = schedule::DateTime{2024, 1, 1, 8, 0, 0};
    t.cost = 1234.5;
    t.notes = "first line\nsecond line";
    return t;
}

class ChosenColumns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        request.outputFolder = QString::fromStdString(output.path());
        // The reader ignores its path and always gives the same five tasks, priced in pounds, at
        // levels 1, 2, 3, 1 and 40.
        request.read = [this](const std::string&) {
            schedule::Schedule s;
            s.properties.currency = {"£", schedule::CurrencyPosition::Before, 2, "GBP"};
            s.tasks = {task("Phase", 1), task("Design", 2), task("Sketch", 3), task("Build", 1),
                       task("Too deep", 40)};
            return schedule::ReadResult::success(s);
        };
    }
    QString run(convert::CombineMode mode)
    {
        request.mode = mode;
        // A single queued entry, with native separators, is what lets the Project column give just
        // "house.mpp".
        convert::ListQueue queue({QDir::toNativeSeparators(QStringLiteral("plans/house.mpp"))});
        convert::ConversionObserver observer;
        return convert::runConversion(request, queue, observer, dialogs).savedAs;
    }

    TempFolder output;
    convert::ConversionRequest request;
    ScriptedDialogs dialogs;
};

// The header takes row 1, so task i lands on row i+1, and its level minus one is the row's level.
// Design, at level 2, becomes row 3 at level 1 with B3 indented by 1. Level 40 is clamped to row
// level 7 and indent 15. Only column B, the name, is indented.
TEST_F(ChosenColumns, TheOutlineIndentsNamesAndGroupsRowsUnderTheirSummaries)
{
    const auto python = openpyxlPython();
    if (!python)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    request.columns = {Field::Id, Field::Name};
    request.outline = true;
    // Both modes write their own workbook and each is checked the same way.
    for (const auto mode : {convert::CombineMode::OneSheet, convert::CombineMode::MultiSheet}) {
        const QString saved = run(mode);
        const std::string read =
            runCommand(*python + " " +
                       quoteArg(TASKGRID_SOURCE_DIR "/tests/convert/rowoutline.py") + " " +
                       quoteArg(saved.toStdString()) + " 2>&1")
                .value_or("unreadable");
        // Each row at its task's outline level less one, the name indented as much.
        for (const char* line :
             {"summary-below False\n", "row 1 level 0\n", "row 2 level 0\n",
              "row 3 level 1\nB3 indent 1\n", "row 4 level 2\nB4 indent 2\n", "row 5 level 0\n",
              // Deeper than a sheet groups or indents: its deepest.
              "row 6 level 7\nB6 indent 15\n"})
            EXPECT_NE(read.find(line), std::string::npos) << line << "\n" << read;
        EXPECT_EQ(read.find("A3 indent"), std::string::npos) << read; // only names
        EXPECT_EQ(read.find("B2 indent"), std::string::npos) << read;
        // dumpXlsx lists each cell's type and value. An empty string stands for an unreadable
        // dump, so the finds below then fail.
        const std::string cells = dumpXlsx(*python, saved.toStdString()).value_or("");
        // The text itself is unchanged.
        EXPECT_NE(cells.find("B4 text 'Sketch'\n"), std::string::npos) << cells;
        EXPECT_NE(cells.find("A1 text 'ID'\nB1 text 'Task Name'\n"), std::string::npos) << cells;
    }
}

// The request's columns and outline are left as the fixture built them. Level 0 rows may appear,
// but no deeper level and no indent.
TEST_F(ChosenColumns, WithoutTheOutlineNoRowIsGroupedOrIndented)
{
    const auto python = openpyxlPython();
    if (!python)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const QString saved = run(convert::CombineMode::OneSheet);
    const std::string read =
        runCommand(*python + " " + quoteArg(TASKGRID_SOURCE_DIR "/tests/convert/rowoutline.py") +
                   " " + quoteArg(saved.toStdString()) + " 2>&1")
            .value_or("unreadable");
    EXPECT_EQ(read.find("indent"), std::string::npos) << read;
    EXPECT_EQ(read.find("level 1"), std::string::npos) << read;
    EXPECT_EQ(read.find("level 2"), std::string::npos) << read;
}

// Expected cells are as follows. B2 is the baseline start as a date in "m/d/yy h:mm". D2 is the
// cost as a number in the pound format. E2 keeps the notes' line break. F2 is the queued file's
// name without its folder.
TEST_F(ChosenColumns, ReadersSeeTheTypedCellsOfTheColumnsBeyondEleven)
{
    request.columns = {Field::Name, Field::BaselineStart, Field::ActualStart,
                       Field::Cost, Field::Notes,         Field::Project};
    const QString saved = run(convert::CombineMode::OneSheet);
    // The openpyxl checks run only when Python with openpyxl is found. The LibreOffice part below
    // runs either way.
    if (const auto python = openpyxlPython()) {
        const std::string read = dumpXlsx(*python, saved.toStdString()).value_or("");
        for (const char* line :
             {"A1 text 'Task Name'\nB1 text 'Baseline Start'\nC1 text 'Actual Start'\n"
              "D1 text 'Cost'\nE1 text 'Notes'\nF1 text 'Project'\n",
              "B2 date m/d/yy h:mm 2024-01-01 08:00:00\n", "D2 number £#,##0.00 1234.5\n",
              "E2 text 'first line\\nsecond line'\n", "F2 text 'house.mpp'\n"})
            EXPECT_NE(read.find(line), std::string::npos) << line << "\n" << read;
        EXPECT_EQ(read.find("C2 "), std::string::npos) << read; // NA: an empty cell
    }
    // LibreOffice shows the cost in the file's currency and reads the dates as dates.
    const auto records = shownByLibreOffice(saved.toStdString());
    if (!records)
        GTEST_SKIP() << "LibreOffice is not installed";
    // Record 0 is the header and record 1 the first task. Column index 3 is Cost and index 1 is
    // Baseline Start.
    ASSERT_GE(records->size(), 2u);
    ASSERT_GE(records->at(1).size(), 4u);
    EXPECT_EQ(records->at(1)[3], "£1,234.50");
    EXPECT_EQ(records->at(1)[1], "1/1/2024 8:00");
}

} // namespace
} // namespace taskgrid::test
