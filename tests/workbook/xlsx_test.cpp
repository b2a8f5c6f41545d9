/*
 * Checks that a saved Workbook reads back as written, using openpyxl text dumps and LibreOffice
 * CSV conversions. Helper runs fill a workbook from two fixed plans, save it into a TempFolder,
 * and compare the reader's output with text built from the same rows by dateLine, rowLines and
 * kHeaderLines. Column widths are split out of each dump first, so the rest can be compared
 * exactly while widths only need to fall in a range. The save tests swap in OutputFiles subclasses
 * that fail at a chosen step or report a taken name as free, then check error numbers, messages
 * and what is left in the folder. Tests skip when python3-openpyxl, LibreOffice or a comma-decimal
 * locale is missing.
 */
#include "readback.h"
#include "support/commalocale.h"
#include "workbook/celltext.h"
#include "workbook/error.h"
#include "workbook/outputfiles.h"
#include "workbook/workbook.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>

using namespace taskgrid::workbook;
using taskgrid::test::TempFolder;

namespace {

// One task row as the plans write it: two texts, then the start and finish cells.
struct Row
{
    std::string name, duration;
    DateTime start, finish;
};

// The second name holds a non-ASCII UTF-8 character, so the round trip covers more than ASCII.
const std::vector<Row> kPlanA = {
    {"Design", "5 days", {2024, 1, 15, 8, 0, 0}, {2024, 1, 19, 17, 0, 0}},
    {"Build \xC3\xA9tape", "2.5 hrs", {2024, 1, 22, 8, 0, 0}, {2024, 1, 22, 10, 30, 0}},
};
// The 30-character name here is the widest text in column A, and its December dates give the
// widest date texts that expectWidths checks.
const std::vector<Row> kPlanB = {
    {"A task with a rather long name", "1 day?", {2023, 12, 29, 8, 0, 0}, {2023, 12, 29, 17, 0, 0}},
};

// Rows and columns count from 1, so the headers fill A1 to D1.
void writeHeader(Workbook& wb, SheetId s)
{
    const char* headers[] = {"Task Name", "Duration", "Start Date", "Finish Date"};
    for (int c = 0; c < 4; ++c)
        wb.setCell(s, 1, c + 1, std::string(headers[c]));
}

// row is in and out: afterwards it names the first row below the written ones. kPlanA written from
// row 2 leaves it at 4, which is where kPlanB goes and where rowLines(kPlanB, 4) expects it.
void writeRows(Workbook& wb, SheetId s, const std::vector<Row>& rows, int& row)
{
    for (const Row& r : rows) {
        wb.setCell(s, row, 1, r.name);
        wb.setCell(s, row, 2, r.duration);
        wb.setCell(s, row, 3, r.start);
        wb.setCell(s, row, 4, r.finish);
        ++row;
    }
}

// The workbook operations of a one-sheet run over two plans.
void oneSheetRun(Workbook& wb)
{
    writeHeader(wb, wb.activeSheet());
    int row = 2;
    writeRows(wb, wb.activeSheet(), kPlanA, row);
    writeRows(wb, wb.activeSheet(), kPlanB, row);
    // Fitting comes after both plans are written, so the widths account for every row.
    wb.autoFitColumns(wb.activeSheet());
    wb.selectCell(wb.activeSheet(), 1, 1);
}

// The workbook operations of a multi-sheet run over two plans.
void multiSheetRun(Workbook& wb)
{
    // The three starting sheets get known names so the loop below can find and remove them. The
    // sheets added later then keep default names, which the test expects to be Sheet4 and Sheet5.
    for (int i = 1; i <= 3; ++i)
        wb.rename(wb.sheetAt(i), "Temp Sheet xx" + std::to_string(i));
    for (const auto* plan : {&kPlanA, &kPlanB}) {
        wb.setDisplayAlerts(false);
        // Each new sheet goes after the current last one, so the plans end up in order.
        const SheetId s = wb.addAfter(wb.sheetAt(wb.sheetCount()));
        writeHeader(wb, s);
        int row = 2;
        writeRows(wb, s, *plan, row);
    }
    wb.autoFitColumns(wb.activeSheet());
    // The count check keeps at least one sheet. With five sheets present, all three temporary
    // sheets are removed.
    for (const char* temp : {"Temp Sheet xx1", "Temp Sheet xx2", "Temp Sheet xx3"}) {
        if (wb.sheetCount() > 1)
            wb.remove(*wb.findSheet(temp));
    }
    wb.setDisplayAlerts(true);
    // After the removals, sheet 1 is the first added sheet, which the test expects as "active
    // Sheet4".
    wb.activate(wb.sheetAt(1));
}

// The widths a reader finds, by column; they include the file format's cell
// padding, so they come out a little above the fitted widths.
std::map<std::string, double> takeWidths(std::string& dump)
{
    // Lines of the form "width <column> <value>" go into the map, and every other line is kept in
    // order. Writing the rest back into dump lets the caller compare what remains exactly.
    std::map<std::string, double> widths;
    std::istringstream in(dump);
    std::string line, rest;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, column;
        double w = 0;
        if (words >> word && word == "width" && words >> column >> w)
            widths[column] = w;
        else
            rest += line + "\n";
    }
    dump = rest;
    return widths;
}

// The sizes must match, so a width on an unexpected column fails the test. Each read width must
// lie in [fitted, fitted + 1).
void expectWidths(const std::map<std::string, double>& read,
                  const std::map<std::string, std::size_t>& shown)
{
    ASSERT_EQ(read.size(), shown.size());
    for (const auto& [column, characters] : shown) {
        const double fitted = fittedColumnWidth(characters);
        EXPECT_GE(read.at(column), fitted) << column;
        EXPECT_LT(read.at(column), fitted + 1.0) << column;
    }
}

// For "C2" and {2024, 1, 15, 8, 0, 0} this gives "C2 date m/d/yy h:mm 2024-01-15 08:00:00" plus a
// newline.
std::string dateLine(const char* cell, const DateTime& t)
{
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%s date m/d/yy h:mm %04d-%02d-%02d %02d:%02d:%02d\n",
                  cell, t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buffer;
}

// Gives four dump lines per row, A to D, numbered from firstRow. quote wraps only the task name;
// durations always use a single quote.
std::string rowLines(const std::vector<Row>& rows, int firstRow, const char* quote = "'")
{
    std::string out;
    int r = firstRow;
    for (const Row& row : rows) {
        const std::string n = std::to_string(r++);
        out += "A" + n + " text " + quote + row.name + quote + "\n";
        out += "B" + n + " text '" + row.duration + "'\n";
        out += dateLine(("C" + n).c_str(), row.start);
        out += dateLine(("D" + n).c_str(), row.finish);
    }
    return out;
}

// The dump lines for the row that writeHeader writes.
const char* kHeaderLines = "A1 text 'Task Name'\nB1 text 'Duration'\nC1 text 'Start Date'\n"
                           "D1 text 'Finish Date'\n";

class XlsxReadBack : public ::testing::Test
{
protected:
    // Skips the test when no interpreter with openpyxl is found; otherwise keeps it for dump().
    void SetUp() override
    {
        const auto python = taskgrid::test::openpyxlPython();
        if (!python)
            GTEST_SKIP() << "python3-openpyxl is not installed (scripts/deps installs it)";
        m_python = *python;
    }
    std::string dump(const std::string& path)
    {
        // If the read fails, this records a failure and returns an empty string, so later
        // comparisons fail instead of crashing.
        const auto out = taskgrid::test::dumpXlsx(m_python, path);
        EXPECT_TRUE(out) << "openpyxl could not read " << path;
        return out.value_or("");
    }
    std::string m_python;
    // A fresh folder for each test, so listing() shows only that test's files.
    TempFolder m_folder;
};

} // namespace

TEST_F(XlsxReadBack, OneSheetWorkbookReadsBackAsWritten)
{
    Workbook wb;
    oneSheetRun(wb);
    const std::string path = m_folder.file("one.xlsx");
    wb.save(path);
    // A1 is the selection a sheet has when the file names none.
    const std::string expected =
        std::string("shared-strings True\nsheets Sheet1|Sheet2|Sheet3\nactive Sheet1\n") +
        "sheet Sheet1\ntab-selected\n" + kHeaderLines + rowLines(kPlanA, 2) + rowLines(kPlanB, 4) +
        "sheet Sheet2\nsheet Sheet3\n";
    // The dump begins with the workbook's sheet list and active sheet. Only Sheet1 has cells;
    // Sheet2 and Sheet3 appear empty.
    std::string read = dump(path);
    // The widest texts: a task name (30), "Duration", "12/29/2023 8:00", "12/29/2023 17:00".
    expectWidths(takeWidths(read), {{"A", 30}, {"B", 8}, {"C", 15}, {"D", 16}});
    EXPECT_EQ(read, expected);
    // Only the saved file is listed, so saving left no temporary file behind. Each name is
    // followed by a space.
    EXPECT_EQ(m_folder.listing(), "one.xlsx ");
}

TEST_F(XlsxReadBack, MultiSheetWorkbookReadsBackAsWritten)
{
    Workbook wb;
    multiSheetRun(wb);
    const std::string path = m_folder.file("multi.xlsx");
    wb.save(path);
    // Only the last sheet added was fitted.
    const std::string expected =
        std::string("shared-strings True\nsheets Sheet4|Sheet5\nactive Sheet4\n") +
        "sheet Sheet4\ntab-selected\n" + kHeaderLines + rowLines(kPlanA, 2) + "sheet Sheet5\n" +
        kHeaderLines + rowLines(kPlanB, 2);
    std::string read = dump(path);
    // Widths come only from the fitted sheet, and kPlanB sets column B at 8 because "Duration" is
    // longer than "1 day?".
    expectWidths(takeWidths(read), {{"A", 30}, {"B", 8}, {"C", 15}, {"D", 16}});
    EXPECT_EQ(read, expected);
}

// The window runs in the user's locale: a German one must not write date
// serials and column widths as "46419,33", which no reader takes.
TEST_F(XlsxReadBack, ADecimalCommaLocaleWritesTheSameWorkbook)
{
    Workbook plain;
    oneSheetRun(plain);
    // The plain file is saved before the comma locale is set.
    plain.save(m_folder.file("plain.xlsx"));
    {
        // The locale object lives only inside this block, so both dumps below are taken after it
        // is gone.
        taskgrid::test::CommaDecimalLocale comma;
        if (!comma.active())
            GTEST_SKIP() << comma.kMissing;
        Workbook wb;
        oneSheetRun(wb);
        wb.save(m_folder.file("comma.xlsx"));
    }
    EXPECT_EQ(dump(m_folder.file("comma.xlsx")), dump(m_folder.file("plain.xlsx")));
}

TEST_F(XlsxReadBack, DamagedAndSpecialTextsStayReadable)
{
    Workbook wb;
    const SheetId s = wb.activeSheet();
    // The invalid byte is expected back as the three-byte replacement sequence. The markup
    // characters and quotes must survive as text.
    wb.setCell(s, 1, 1, std::string("bad \xFF byte & <tag> \"quoted\""));
    wb.setCell(s, 2, 1, std::string("line\nbreak"));
    wb.setCell(s, 3, 1, std::string("  padded  "));
    wb.setCell(s, 4, 1, 1234.5);
    wb.setCell(s, 5, 1, Percent{0.5});
    wb.selectCell(s, 2, 1);
    const std::string path = m_folder.file("special.xlsx");
    wb.save(path);
    const std::string out = dump(path);
    EXPECT_NE(out.find("A1 text 'bad \xEF\xBF\xBD byte & <tag> \"quoted\"'"), std::string::npos)
        << out;
    // The dump shows a newline inside a text as a backslash followed by n.
    EXPECT_NE(out.find("A2 text 'line\\nbreak'"), std::string::npos) << out;
    EXPECT_NE(out.find("A3 text '  padded  '"), std::string::npos) << out;
    EXPECT_NE(out.find("A4 number 1234.5"), std::string::npos) << out;
    EXPECT_NE(out.find("A5 number 0% 0.5"), std::string::npos) << out;
    // Selecting A2 must be written to the file; the A1 selection in the earlier tests leaves no
    // selection line.
    EXPECT_NE(out.find("selection A2"), std::string::npos) << out;
}

std::string repeated(const std::string& text, std::size_t times)
{
    std::string out;
    // Reserving the full size up front avoids repeated growth for the long inputs below.
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Each text is written to a cell of its own (or refused) and read back by
// LibreOffice, which decodes the file's _xHHHH_ escapes as a spreadsheet does.
TEST(XlsxLibreOffice, CellTextsReadBackExactlyAndTheLimitCountsUtf16Units)
{
    const auto office = taskgrid::test::libreOffice();
    if (!office)
        GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";
    const std::string emoji = "\xF0\x9F\x98\x80"; // beyond U+FFFF: two UTF-16 units
    const struct
    {
        std::string text;
        std::optional<std::string> readBack; // nothing: the cell refuses the text
    } cases[] = {
        {"_x0041_ and more", "_x0041_ and more"},
        {"_x005F_", "_x005F_"},
        {"_X0041_ in upper case", "_X0041_ in upper case"},
        {"a_x0001_b_x001F_", "a_x0001_b_x001F_"},
        // The control character's own escape starts right after the digits.
        {"_x0041\x01next", "_x0041\x01next"},
        {"bell \x07 escape \x1B unit \x1F soh \x01", "bell \x07 escape \x1B unit \x1F soh \x01"},
        {"tab\tand\nline", "tab\tand\nline"},
        {"return\rhere", "return\rhere"},
        {"=1+2", "=1+2"},
        {"+3*2", "+3*2"},
        {"-4-1", "-4-1"},
        {"@SUM(1,2)", "@SUM(1,2)"},
        {"\xE6\x97\xA5\xE6\x9C\xAC \xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA " + emoji,
         "\xE6\x97\xA5\xE6\x9C\xAC \xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA " + emoji},
        {std::string(kMaxCellText, 'x'), std::string(kMaxCellText, 'x')},
        {repeated(emoji, 16383) + "x", repeated(emoji, 16383) + "x"},
        {std::string(kMaxCellText + 1, 'x'), std::nullopt},
        {repeated(emoji, 16384), std::nullopt},
        // 32,767 characters, but each underscore needs an escape in the file.
        {repeated("_x0041_", 4681), std::nullopt},
    };

    Workbook wb;
    const SheetId s = wb.activeSheet();
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        // A refused text adds nothing to expected, so the next case reuses its row. This keeps the
        // CSV records aligned with expected.
        const int row = static_cast<int>(expected.size()) + 1;
        try {
            wb.setCell(s, row, 1, c.text);
            EXPECT_TRUE(c.readBack) << "stored: " << c.text.substr(0, 40);
            expected.push_back(c.readBack.value_or(""));
        } catch (const Error& e) {
            EXPECT_FALSE(c.readBack) << "refused: " << c.text.substr(0, 40) << ": " << e.what();
            // Refusal must use the kRefused number, not some other error.
            EXPECT_EQ(e.number(), kRefused);
        }
    }
    TempFolder folder;
    const std::string path = folder.file("texts.xlsx");
    wb.save(path);
    // The CSV file name joins the workbook's name and sheet name, as the path read below shows.
    // The office profile stays inside the temporary folder.
    ASSERT_TRUE(
        taskgrid::test::convertToCsv(*office, {path}, folder.path(), folder.file("profile")));
    std::ifstream csv(folder.file("texts-Sheet1.csv"), std::ios::binary);
    const auto records =
        taskgrid::test::parseCsv(std::string(std::istreambuf_iterator<char>(csv), {}));
    // Refused texts must leave no rows, so the counts have to match exactly. 16383 emoji are 32766
    // UTF-16 units, and with "x" they make 32767, which is stored; 16384 emoji make 32768, which
    // is refused.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(records[i].size(), 1u) << "row " << i + 1;
        EXPECT_EQ(records[i][0], expected[i]) << "row " << i + 1;
    }
}

// Another spreadsheet shows the percent cell with its percent format.
TEST_F(XlsxReadBack, LibreOfficeShowsThePercentCellAsAPercent)
{
    const auto office = taskgrid::test::libreOffice();
    if (!office)
        GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";
    Workbook wb;
    oneSheetRun(wb);
    // Puts the percent cell in E2, next to the first plan row, so row 2 of the CSV has five
    // fields.
    wb.setCell(wb.activeSheet(), 2, 5, Percent{0.5});
    const std::string path = m_folder.file("calc.xlsx");
    wb.save(path);
    ASSERT_TRUE(
        taskgrid::test::convertToCsv(*office, {path}, m_folder.path(), m_folder.file("profile")));
    std::ifstream csv(m_folder.file("calc-Sheet1.csv"), std::ios::binary);
    const auto records =
        taskgrid::test::parseCsv(std::string(std::istreambuf_iterator<char>(csv), {}));
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0],
              (std::vector<std::string>{"Task Name", "Duration", "Start Date", "Finish Date"}));
    ASSERT_EQ(records[1].size(), 5u);
    // 0.5 must be shown as "50%", which means the percent format was carried to the file.
    EXPECT_EQ(records[1][4], "50%");
}

// Saving never replaces a file by accident and leaves nothing behind when it fails.
namespace {

// Makes one chosen save step return the error set in error. The other steps, and every step when
// failAt is None, use the base OutputFiles behaviour.
class FailingFiles : public OutputFiles
{
public:
    enum Step { None, Create, Flush, Publish } failAt = None;
    int error = 0;

    int createTemporary(const std::string& folder, std::string& path) override
    {
        return failAt == Create ? error : OutputFiles::createTemporary(folder, path);
    }
    int flush(const std::string& path) override
    {
        return failAt == Flush ? error : OutputFiles::flush(path);
    }
    int publish(const std::string& from, const std::string& to, bool replace) override
    {
        return failAt == Publish ? error : OutputFiles::publish(from, to, replace);
    }
};

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& text)
{
    // The temporary stream is flushed and closed at the end of this statement.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(XlsxSave, AFailedSaveLeavesNothingAndSaysWhy)
{
    const struct
    {
        FailingFiles::Step step;
        int error;
        int number;
        const char* kind;
    } cases[] = {
        {FailingFiles::Create, EACCES, kPermissionDenied, "Permission denied"},
        {FailingFiles::Create, EROFS, kPermissionDenied, "Permission denied"},
        {FailingFiles::Flush, ENOSPC, kDiskFull, "Disk full"},
#ifdef EDQUOT // no quotas in Windows' C library
        {FailingFiles::Flush, EDQUOT, kDiskFull, "Disk full"},
#endif
        {FailingFiles::Publish, EIO, kFileAccess, "File access error"},
        {FailingFiles::Publish, EXDEV, kFileAccess, "File access error"},
    };
    // A new folder and a new workbook for each case, so each listing check sees only that case's
    // files.
    for (const auto& c : cases) {
        TempFolder folder;
        FailingFiles files;
        files.failAt = c.step;
        files.error = c.error;
        Workbook wb;
        wb.setCell(wb.activeSheet(), 1, 1, std::string("x"));
        try {
            // false asks not to replace an existing file. files injects the failure.
            wb.save(folder.file("out.xlsx"), false, files);
            ADD_FAILURE() << "save did not fail";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number);
            // rfind with position 0 matches only at the start, so the message must begin with the
            // kind.
            EXPECT_EQ(std::string(e.what()).rfind(c.kind, 0), 0u) << e.what();
            // The message must also name the folder the save targeted.
            EXPECT_NE(std::string(e.what()).find(folder.path()), std::string::npos) << e.what();
        }
        // Nothing may be left behind, not even the temporary file.
        EXPECT_EQ(folder.listing(), "") << c.kind;
    }
}

TEST(XlsxSave, AnExistingFileIsKeptUnlessReplacingWasAsked)
{
    TempFolder folder;
    const std::string path = folder.file("plan.xlsx");
    writeFile(path, "precious");
    Workbook wb;
    try {
        wb.save(path);
        ADD_FAILURE() << "an existing file was replaced";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kFileExists);
    }
    EXPECT_EQ(contents(path), "precious");
    // Taken between the check and the rename: still refused, nothing left over.
    class LateCheck : public OutputFiles
    {
    public:
        // Reports the name as free, so the existence check passes. The refusal then has to come
        // when the file is published, and the existing file must still be kept.
        bool exists(const std::string&) override { return false; }
    } late;
    EXPECT_THROW(wb.save(path, false, late), Error);
    EXPECT_EQ(contents(path), "precious");
    EXPECT_EQ(folder.listing(), "plan.xlsx ");

    // With replacing asked, the file is overwritten. "PK" is the start of the zip container an
    // xlsx file uses.
    wb.save(path, true);
    EXPECT_EQ(contents(path).substr(0, 2), "PK");
    EXPECT_EQ(folder.listing(), "plan.xlsx ");
}

TEST(XlsxSave, NextFreeNameSkipsTakenNamesAndMissingFoldersFail)
{
    TempFolder folder;
    writeFile(folder.file("Book1.xlsx"), "one");
    writeFile(folder.file("Book2.xlsx"), "two");
    Workbook wb;
    const auto book = [](int n) { return "Book" + std::to_string(n) + ".xlsx"; };
    // Book1 and Book2 exist, so the first free name is Book3. The next call skips Book3 because it
    // now exists.
    EXPECT_EQ(wb.saveAsNextFree(folder.path(), book), folder.file("Book3.xlsx"));
    EXPECT_EQ(wb.saveAsNextFree(folder.path(), book), folder.file("Book4.xlsx"));
    EXPECT_EQ(contents(folder.file("Book1.xlsx")), "one");
    EXPECT_EQ(folder.listing(), "Book1.xlsx Book2.xlsx Book3.xlsx Book4.xlsx ");
    try {
        // A folder that does not exist must raise kPathNotFound rather than be treated as a taken
        // name.
        wb.saveAsNextFree(folder.file("missing"), book);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kPathNotFound);
    }
}
