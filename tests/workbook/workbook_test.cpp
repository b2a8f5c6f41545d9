/*
 * Tests the in-memory Workbook model: sheet naming, numbering, deletion and activation, cell
 * storage and its limits, text cleaning and escaping, date serial numbers, and column auto-fit.
 * Each test builds a fresh Workbook, drives it only through its public calls, and checks the
 * result through names(), errorNumber() and the accessors. A refusal shows up as a thrown Error
 * whose number() is compared with constants such as kRefused and kNoSuchSheet, and errorNumber()
 * turns that into a plain int so a table of cases can be checked in a loop.
 */
#include "workbook/celltext.h"
#include "workbook/error.h"
#include "workbook/workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace taskgrid::workbook;

namespace {

// Joins the sheet names in tab order with "|", counting from 1 as sheetAt does; the three default
// sheets give "Sheet1|Sheet2|Sheet3", and one sheet gives no separator.
std::string names(const Workbook& wb)
{
    std::string out;
    for (int i = 1; i <= wb.sheetCount(); ++i)
        out += (i > 1 ? "|" : "") + wb.name(wb.sheetAt(i));
    return out;
}

// Runs f and returns the thrown Error's number, also expecting a non-empty message. It returns 0
// when f completes, so 0 means accepted. Exceptions of other types are not caught and end the
// test.
template <class F> int errorNumber(F&& f)
{
    try {
        f();
    } catch (const Error& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
        return e.number();
    }
    return 0;
}

} // namespace

TEST(WorkbookSheets, NewWorkbookHasThreeSheetsWithTheFirstActive)
{
    Workbook wb;
    EXPECT_EQ(names(wb), "Sheet1|Sheet2|Sheet3");
    EXPECT_EQ(wb.activeSheet(), wb.sheetAt(1));
    EXPECT_TRUE(wb.displayAlerts());
}

// Expects sheet numbers to come from a counter that only moves forward, not from the names
// currently in use.
TEST(WorkbookSheets, AddedSheetsAreNumberedOnAndBecomeActive)
{
    Workbook wb;
    const SheetId s4 = wb.addAfter(wb.sheetAt(wb.sheetCount()));
    EXPECT_EQ(wb.activeSheet(), s4);
    // Renaming the original sheets does not make their numbers free again.
    wb.rename(wb.sheetAt(1), "Temp Sheet xx1");
    // A name taken by the user is skipped.
    wb.rename(wb.sheetAt(2), "Sheet5");
    // The counter stands at 5, but "Sheet5" is now a user's name, so the new sheet becomes Sheet6.
    const SheetId s6 = wb.addAfter(wb.sheetAt(wb.sheetCount()));
    EXPECT_EQ(names(wb), "Temp Sheet xx1|Sheet5|Sheet3|Sheet4|Sheet6");
    // A deleted sheet's number is not given again.
    wb.remove(s6);
    // Adding after position 1 inserts at position 2, which is why Sheet7 is listed second and
    // becomes active.
    wb.addAfter(wb.sheetAt(1));
    EXPECT_EQ(names(wb), "Temp Sheet xx1|Sheet7|Sheet5|Sheet3|Sheet4");
    EXPECT_EQ(wb.name(wb.activeSheet()), "Sheet7");
}

// Follows the run that renames the defaults to temporaries, adds the real sheets, then deletes the
// temporaries while more than one sheet remains.
TEST(WorkbookSheets, TheMultiSheetSequenceLeavesTheAddedSheetsOnly)
{
    Workbook wb;
    for (int i = 1; i <= 3; ++i)
        wb.rename(wb.sheetAt(i), "Temp Sheet xx" + std::to_string(i));
    wb.setDisplayAlerts(false);
    wb.addAfter(wb.sheetAt(wb.sheetCount()));
    wb.addAfter(wb.sheetAt(wb.sheetCount()));
    for (const char* temp : {"Temp Sheet xx1", "Temp Sheet xx2", "Temp Sheet xx3"}) {
        // The count test avoids the kRefused that removing the last sheet would raise; with two
        // sheets added it never blocks a deletion.
        if (wb.sheetCount() > 1)
            wb.remove(*wb.findSheet(temp));
    }
    wb.activate(wb.sheetAt(1));
    EXPECT_EQ(names(wb), "Sheet4|Sheet5");
    EXPECT_EQ(wb.activeSheet(), wb.sheetAt(1));

    // With no sheet added, the count test keeps the last temporary sheet.
    Workbook none;
    for (int i = 1; i <= 3; ++i)
        none.rename(none.sheetAt(i), "Temp Sheet xx" + std::to_string(i));
    for (const char* temp : {"Temp Sheet xx1", "Temp Sheet xx2", "Temp Sheet xx3"}) {
        if (none.sheetCount() > 1)
            none.remove(*none.findSheet(temp));
    }
    EXPECT_EQ(names(none), "Temp Sheet xx3");
}

TEST(WorkbookSheets, DeletingMovesTheActiveSheetAndKeepsTheLast)
{
    Workbook wb;
    const SheetId s2 = wb.sheetAt(2);
    // Removing the active sheet is expected to activate the sheet that moves into its place:
    // Sheet3 moves from index 3 to 2.
    wb.activate(s2);
    wb.remove(s2);
    EXPECT_EQ(wb.name(wb.activeSheet()), "Sheet3");
    // Sheet3 is now last and active, so with no sheet after it the one before it (Sheet1) becomes
    // active.
    wb.remove(wb.sheetAt(2));
    EXPECT_EQ(wb.name(wb.activeSheet()), "Sheet1");
    // Removing the only sheet is refused and leaves it in place.
    EXPECT_EQ(errorNumber([&] { wb.remove(wb.sheetAt(1)); }), kRefused);
    EXPECT_EQ(names(wb), "Sheet1");
    // A deleted sheet, an index or a name that does not exist.
    EXPECT_EQ(errorNumber([&] { wb.setCell(s2, 1, 1, 1.0); }), kNoSuchSheet);
    EXPECT_EQ(errorNumber([&] { wb.sheetAt(2); }), kNoSuchSheet);
    EXPECT_EQ(errorNumber([&] { wb.sheetAt(0); }), kNoSuchSheet);
    EXPECT_FALSE(wb.findSheet("Sheet2"));
    // Lookup by name ignores letter case.
    EXPECT_EQ(wb.findSheet("sHEET1"), wb.sheetAt(1));
}

TEST(WorkbookSheets, RenameRefusesNamesASpreadsheetRefuses)
{
    const struct
    {
        std::string name;
        bool allowed;
    } cases[] = {
        {"Temp Sheet xx1", true},
        {"sheet1", true}, // its own name in another letter case
        {std::string(31, 'x'), true},
        {"Plan \xC3\xBC", true},
        {"sheet2", false}, // another sheet's name, in any letter case
        {"", false},
        {std::string(32, 'x'), false},
        {"a/b", false},
        {"a:b", false},
        {"a[1]", false},
        {"what?", false},
        {"a*", false},
        {"a\\b", false},
        {"'quoted", false},
        {"quoted'", false},
        {"history", false},
        {"bad \xFF byte", false},
    };
    // A fresh workbook per case keeps each rename independent. A refused name must leave the
    // default "Sheet1" unchanged. The limit is 31 characters: 31 x's pass and 32 fail.
    for (const auto& c : cases) {
        Workbook wb;
        const int error = errorNumber([&] { wb.rename(wb.sheetAt(1), c.name); });
        EXPECT_EQ(error, c.allowed ? 0 : kRefused) << c.name;
        EXPECT_EQ(wb.name(wb.sheetAt(1)), c.allowed ? c.name : "Sheet1") << c.name;
    }
}

TEST(WorkbookCells, CellsKeepOrderOverwriteAndClear)
{
    Workbook wb;
    const SheetId s = wb.activeSheet();
    wb.setCell(s, 2, 1, std::string("b"));
    wb.setCell(s, 1, 4, 4.5);
    wb.setCell(s, 1, 1, std::string("a"));
    wb.setCell(s, 2, 1, std::string("c"));
    wb.setCell(s, 3, 3, DateTime{2024, 1, 15, 8, 0, 0});
    wb.setCell(s, 3, 4, Percent{0.455});
    // Setting an empty CellValue removes the cell rather than storing an empty one, so 4 cells
    // remain: a, c, the date and the percent.
    wb.setCell(s, 1, 4, CellValue{}); // clears
    EXPECT_EQ(wb.cellCount(s), 4u);
    std::string seen;
    // Cells are expected in row-then-column order whatever the order they were set in, so (2,1),
    // set first, comes after (1,1). The percent 0.455 shows rounded to a whole 46%, and the date
    // shows without seconds.
    wb.forEachCell(s, [&](int r, int c, const CellValue& v) {
        seen += std::to_string(r) + "," + std::to_string(c) + "=" + displayedText(v) + ";";
    });
    EXPECT_EQ(seen, "1,1=a;2,1=c;3,3=1/15/2024 8:00;3,4=46%;");
    EXPECT_EQ(wb.cell(s, 3, 3), CellValue(DateTime{2024, 1, 15, 8, 0, 0}));
    EXPECT_EQ(wb.cell(s, 3, 4), CellValue(Percent{0.455}));
    // A cell never set, even on another sheet, reads as an empty value instead of throwing.
    EXPECT_EQ(wb.cell(wb.sheetAt(2), 1, 1), CellValue{});
}

TEST(WorkbookCells, ValuesACellCannotHoldAreRefusedAndLeaveItEmpty)
{
    Workbook wb;
    const SheetId s = wb.activeSheet();
    const struct
    {
        int row, column;
        CellValue value;
    } refused[] = {
        {0, 1, 1.0},
        {1, 0, 1.0},
        {kMaxRows + 1, 1, 1.0},
        {1, kMaxColumns + 1, 1.0},
        {1, 1, std::numeric_limits<double>::quiet_NaN()},
        {1, 1, std::numeric_limits<double>::infinity()},
        {1, 1, Percent{std::numeric_limits<double>::quiet_NaN()}},
        {1, 1, std::string(kMaxCellText + 1, 'x')},
        {1, 1, DateTime{1899, 12, 31, 0, 0, 0}},
        {1, 1, DateTime{2023, 2, 29, 0, 0, 0}},
        {1, 1, DateTime{2023, 13, 1, 0, 0, 0}},
        {1, 1, DateTime{2023, 1, 1, 24, 0, 0}},
        {1, 1, DateTime{}},
    };
    // Rows and columns start at 1 and stop at kMaxRows and kMaxColumns. NaN and infinity are
    // refused, even inside a Percent. Dates must be real ones from 1900 on: 29 February of 2023,
    // month 13, hour 24 and the default DateTime all fail.
    for (const auto& c : refused)
        EXPECT_EQ(errorNumber([&] { wb.setCell(s, c.row, c.column, c.value); }), kRefused);
    // A refusal stores nothing, so the sheet is still empty after all thirteen attempts.
    EXPECT_EQ(wb.cellCount(s), 0u);
    // The exact limits (last row, last column and the longest text) are all accepted together.
    wb.setCell(s, kMaxRows, kMaxColumns, std::string(kMaxCellText, 'x'));
    EXPECT_EQ(wb.cellCount(s), 1u);
}

TEST(WorkbookCells, DamagedTextIsStoredAsValidUtf8)
{
    const struct
    {
        std::string in, out;
    } cases[] = {
        {"Plan \xC3\xBC ok", "Plan \xC3\xBC ok"},
        {"cut \xC3", "cut \xEF\xBF\xBD"},
        {"bad \xFF\xFE", "bad \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("nul \0 bell \a", 12), "nul \xEF\xBF\xBD bell \xEF\xBF\xBD"},
        {"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
    };
    // Each invalid byte becomes one three-byte sequence, the one in every expected output, so a
    // cut lead byte gives one, an overlong pair two and a surrogate three. NUL and bell are
    // replaced too, while tab, line feed and return are kept.
    for (const auto& c : cases)
        EXPECT_EQ(cleanText(c.in), c.out);
    // In a cell the control characters stay: the file escapes them. NUL cannot.
    EXPECT_EQ(cellText(std::string("nul \0 bell \a esc \x1B", 18)),
              "nul \xEF\xBF\xBD bell \a esc \x1B");
}

TEST(WorkbookCells, UnderscoresThatWouldReadAsEscapesAreEscaped)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain_name", "plain_name"},
        {"_x0041_", "_x005F_x0041_"},
        {"__x00ff_", "__x005F_x00ff_"},
        {"_X12aB_", "_x005F_X12aB_"},
        {"_x0041\x01", "_x005F_x0041\x01"}, // the control character's escape closes it
        {"_x0041", "_x0041"},
        {"_x004G_", "_x004G_"},
        {"_x0041 _", "_x0041 _"},
    };
    // An underscore is escaped as _x005F_ only where it opens a complete _xHHHH_ pattern: an x in
    // either case, four hex digits, then an underscore. A missing close, a non-hex digit or a
    // space leaves the text as it is, and in "__x00ff_" only the second underscore opens the
    // pattern.
    for (const auto& c : cases)
        EXPECT_EQ(fileText(c.in), c.out) << c.in;
}

TEST(WorkbookCells, SerialNumbersFollowTheSpreadsheetCalendar)
{
    const struct
    {
        DateTime t;
        double serial;
    } cases[] = {
        {{1900, 1, 1, 0, 0, 0}, 1},          {{1900, 2, 28, 0, 0, 0}, 59},
        {{1900, 3, 1, 0, 0, 0}, 61},         {{2024, 1, 15, 12, 0, 0}, 45306.5},
        {{2024, 2, 29, 18, 0, 0}, 45351.75}, {{9999, 12, 31, 0, 0, 0}, 2958465},
    };
    // 1900-01-01 is serial 1 and 28 February is 59, but 1 March is 61: serial 60 belongs to the 29
    // February 1900 that the spreadsheet calendar counts. The time of day is the fraction, so
    // 12:00 adds .5 and 18:00 adds .75.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(serialNumber(c.t).value(), c.serial) << c.t.year << "-" << c.t.month;
}

TEST(WorkbookAutoFit, WidthsComeFromTheWidestShownTextAtTheTimeOfTheFit)
{
    Workbook wb;
    const SheetId s = wb.activeSheet();
    wb.setCell(s, 1, 1, std::string("Task Name"));
    wb.setCell(s, 2, 1, std::string("A much longer task name"));
    wb.setCell(s, 1, 3, DateTime{2024, 12, 31, 13, 45, 0});       // shows 12/31/2024 13:45
    wb.setCell(s, 1, 5, std::string("\xE5\xB7\xA5\xE7\xA8\x8B")); // two wide characters
    wb.setCell(s, 1, 6, std::string("two\nlines"));
    EXPECT_TRUE(wb.columnWidths(s).empty());
    // Measured in shown characters: the long name counts 23, the date shows 16, the two wide
    // characters count 2 each for 4, and "two\nlines" counts its longer line of 5. Columns with no
    // cells get no entry.
    wb.autoFitColumns(s);
    const std::map<int, double> expected{{1, fittedColumnWidth(23)},
                                         {3, fittedColumnWidth(16)},
                                         {5, fittedColumnWidth(4)},
                                         {6, fittedColumnWidth(5)}};
    EXPECT_EQ(wb.columnWidths(s), expected);
    EXPECT_LT(fittedColumnWidth(4), fittedColumnWidth(5));
    // Widths grow with the character count and stop at 255.
    EXPECT_EQ(fittedColumnWidth(1000), 255.0);
    // A later, longer text does not change a fit already made; other sheets have none.
    wb.setCell(s, 3, 1, std::string(60, 'x'));
    EXPECT_EQ(wb.columnWidths(s), expected);
    EXPECT_TRUE(wb.columnWidths(wb.sheetAt(2)).empty());
}
