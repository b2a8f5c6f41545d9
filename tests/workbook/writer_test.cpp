/*
 * Tests WorkbookWriter, which streams a .xlsx workbook sheet by sheet, and the way a save goes
 * through OutputFiles. A run adds sheets in order, sets cells on the most recently added sheet,
 * fits columns by 1-based sheet index, then saves through a temporary file that is published under
 * the final name. Results are read back with openpyxl (the XlsxReadBack fixture) or by
 * LibreOffice's CSV export and compared line by line. FailingFiles and LateCheck subclass
 * OutputFiles to inject failures and a name taken during the save. A test skips when its reader is
 * not installed.
 */
#include "readback.h"
#include "support/commalocale.h"
#include "support/filetext.h"
#include "workbook/celltext.h"
#include "workbook/error.h"
#include "workbook/outputfiles.h"
#include "workbook/partcheck.h"
#include "workbook/writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>

using namespace taskgrid::workbook;
using taskgrid::test::contents;
using taskgrid::test::TempFolder;
using taskgrid::test::writeFile;

namespace {

// One plan row, written to columns A to D.
struct Row
{
    std::string name, duration;
    DateTime start, finish;
};

// The second task's name holds a multi-byte character, so its width is counted in characters
// rather than bytes.
const std::vector<Row> kPlanA = {
    {"Design", "5 days", {2024, 1, 15, 8, 0, 0}, {2024, 1, 19, 17, 0, 0}},
    {"Build \xC3\xA9tape", "2.5 hrs", {2024, 1, 22, 8, 0, 0}, {2024, 1, 22, 10, 30, 0}},
};
// Its 30-character name is the widest text in column A whenever this plan is in the sheet.
const std::vector<Row> kPlanB = {
    {"A task with a rather long name", "1 day?", {2023, 12, 29, 8, 0, 0}, {2023, 12, 29, 17, 0, 0}},
};

// Fills row 1 of the sheet added last, since setCell takes no sheet.
void writeHeader(WorkbookWriter& wb)
{
    const char* headers[] = {"Task Name", "Duration", "Start Date", "Finish Date"};
    for (int c = 0; c < 4; ++c)
        wb.setCell(1, c + 1, std::string(headers[c]));
}

// row is passed by reference so back-to-back calls continue: in oneSheetRun plan A fills rows 2
// and 3 and plan B fills row 4.
void writeRows(WorkbookWriter& wb, const std::vector<Row>& rows, int& row)
{
    for (const Row& r : rows) {
        wb.setCell(row, 1, r.name);
        wb.setCell(row, 2, r.duration);
        wb.setCell(row, 3, r.start);
        wb.setCell(row, 4, r.finish);
        ++row;
    }
}

// The workbook of a one-sheet run over two plans.
void oneSheetRun(WorkbookWriter& wb)
{
    wb.addSheet("Sheet1");
    writeHeader(wb);
    int row = 2;
    writeRows(wb, kPlanA, row);
    writeRows(wb, kPlanB, row);
    // Sheet 1 is fitted before the empty Sheet2 and Sheet3 are added, like the three sheets a new
    // Workbook starts with.
    wb.fitColumns(1);
    wb.selectCell(1, 1);
    wb.addSheet("Sheet2");
    wb.addSheet("Sheet3");
    // Sheet indexes start at 1, so this makes Sheet1 the active sheet.
    wb.activate(1);
}

// The workbook of a multi-sheet run over two plans.
void multiSheetRun(WorkbookWriter& wb)
{
    // Starts at 4 because the names match what the multi-sheet sequence in workbook_test leaves:
    // Sheet4 and Sheet5.
    int number = 4;
    for (const auto* plan : {&kPlanA, &kPlanB}) {
        wb.addSheet("Sheet" + std::to_string(number++));
        writeHeader(wb);
        int row = 2;
        writeRows(wb, *plan, row);
    }
    // Each sheet is fitted on its own after both are written, so their widths differ.
    wb.fitColumns(1);
    wb.fitColumns(2);
    wb.activate(1);
}

// The widths a reader finds, by column; they include the file format's cell
// padding, so they come out a little above the fitted widths.
std::map<std::string, double> takeWidths(std::string& dump)
{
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

void expectWidths(const std::map<std::string, double>& read,
                  const std::map<std::string, std::size_t>& shown)
{
    // The sizes are asserted first because read.at throws for a column that is missing. Each width
    // read must then lie in [fitted, fitted + 1): the format's padding adds less than one
    // character.
    ASSERT_EQ(read.size(), shown.size());
    for (const auto& [column, characters] : shown) {
        const double fitted = fittedColumnWidth(characters);
        EXPECT_GE(read.at(column), fitted) << column;
        EXPECT_LT(read.at(column), fitted + 1.0) << column;
    }
}

std::string dateLine(const char* cell, const DateTime& t)
{
    char buffer[80];
    // Matches the dump's line for a date cell: the cell, "date", the number format, then the
    // stored moment with zero-padded fields.
    std::snprintf(buffer, sizeof buffer, "%s date m/d/yy h:mm %04d-%02d-%02d %02d:%02d:%02d\n",
                  cell, t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buffer;
}

// Expected dump lines for rows numbered from firstRow. quote surrounds only the task name; the
// duration is always single-quoted.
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

const char* kHeaderLines = "A1 text 'Task Name'\nB1 text 'Duration'\nC1 text 'Start Date'\n"
                           "D1 text 'Finish Date'\n";

// The fixture skips every test in it when no Python with openpyxl is found. Each test gets its own
// TempFolder, removed at the end of the test.
class XlsxReadBack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto python = taskgrid::test::openpyxlPython();
        if (!python)
            GTEST_SKIP() << "python3-openpyxl is not installed (scripts/deps installs it)";
        m_python = *python;
    }
    // An unreadable file is recorded as a failure but returns "", so the exact comparison that
    // follows fails as well.
    std::string dump(const std::string& path)
    {
        const auto out = taskgrid::test::dumpXlsx(m_python, path);
        EXPECT_TRUE(out) << "openpyxl could not read " << path;
        return out.value_or("");
    }
    std::string m_python;
    TempFolder m_folder;
};

} // namespace

TEST_F(XlsxReadBack, OneSheetWorkbookReadsBackAsWritten)
{
    const std::string path = m_folder.file("one.xlsx");
    {
        // The writer's own scope ends before the read-back. false refuses to replace an existing
        // file.
        WorkbookWriter wb(m_folder.path());
        oneSheetRun(wb);
        wb.save(path, false);
    }
    // A1 is the selection a sheet has when the file names none. Texts are
    // written inline, as the rows stream.
    const std::string expected =
        std::string("shared-strings False\nsheets Sheet1|Sheet2|Sheet3\nactive Sheet1\n") +
        "sheet Sheet1\ntab-selected\n" + kHeaderLines + rowLines(kPlanA, 2) + rowLines(kPlanB, 4) +
        "sheet Sheet2\nsheet Sheet3\n";
    std::string read = dump(path);
    // The widest texts: a task name (30), "Duration", "12/29/2023 8:00", "12/29/2023 17:00".
    expectWidths(takeWidths(read), {{"A", 30}, {"B", 8}, {"C", 15}, {"D", 16}});
    EXPECT_EQ(read, expected);
    // Only the workbook remains, so the temporary used by the save was not left behind.
    EXPECT_EQ(m_folder.listing(), "one.xlsx ");
}

TEST_F(XlsxReadBack, MultiSheetWorkbookReadsBackAsWritten)
{
    const std::string path = m_folder.file("multi.xlsx");
    {
        WorkbookWriter wb(m_folder.path());
        multiSheetRun(wb);
        wb.save(path, false);
    }
    // Every sheet is fitted to its own texts.
    const std::string expected =
        std::string("shared-strings False\nsheets Sheet4|Sheet5\nactive Sheet4\n") +
        "sheet Sheet4\ntab-selected\n" + kHeaderLines + rowLines(kPlanA, 2) + "sheet Sheet5\n" +
        kHeaderLines + rowLines(kPlanB, 2);
    std::string read = dump(path);
    // Splitting at Sheet5 lets each sheet's widths be taken on their own. read itself keeps its
    // width lines, which the held comparison below relies on.
    const std::size_t second = read.find("sheet Sheet5\n");
    ASSERT_NE(second, std::string::npos) << read;
    std::string first = read.substr(0, second);
    std::string last = read.substr(second);
    // The widest texts: "Build étape" (11), "Duration", "1/22/2024 8:00", "1/22/2024 10:30";
    // then as in the one-sheet run.
    expectWidths(takeWidths(first), {{"A", 11}, {"B", 8}, {"C", 14}, {"D", 15}});
    expectWidths(takeWidths(last), {{"A", 30}, {"B", 8}, {"C", 15}, {"D", 16}});
    EXPECT_EQ(first + last, expected);

    // Rows held until the save, as for many sheets, read back the same.
    const std::string held = m_folder.file("held.xlsx");
    {
        // With RowStorage::Held the rows are kept until the save, and the texts go into a shared
        // string table instead of being written inline.
        WorkbookWriter wb(m_folder.path(), RowStorage::Held);
        multiSheetRun(wb);
        wb.save(held, false);
    }
    std::string heldRead = dump(held);
    const std::string inlineLine = "shared-strings False\n";
    ASSERT_EQ(heldRead.rfind("shared-strings True\n", 0), 0u) << heldRead;
    // The inline header line has 21 characters and the shared one 20, so skipping
    // inlineLine.size() - 1 = 20 characters drops exactly the held file's first line. Everything
    // else, widths included, must then match.
    EXPECT_EQ(inlineLine + heldRead.substr(inlineLine.size() - 1), read);
}

// The window runs in the user's locale: a German one must not write date
// serials and column widths as "46419,33", which no reader takes.
TEST_F(XlsxReadBack, ADecimalCommaLocaleWritesTheSameWorkbook)
{
    {
        WorkbookWriter plain(m_folder.path());
        oneSheetRun(plain);
        plain.save(m_folder.file("plain.xlsx"), false);
    }
    {
        // The comma workbook is written while the locale object is alive. Its dump must match the
        // plain one byte for byte, so numbers must not follow the locale.
        taskgrid::test::CommaDecimalLocale comma;
        if (!comma.active())
            GTEST_SKIP() << comma.kMissing;
        WorkbookWriter wb(m_folder.path());
        oneSheetRun(wb);
        wb.save(m_folder.file("comma.xlsx"), false);
    }
    EXPECT_EQ(dump(m_folder.file("comma.xlsx")), dump(m_folder.file("plain.xlsx")));
}

TEST_F(XlsxReadBack, DamagedAndSpecialTextsStayReadable)
{
    const std::string path = m_folder.file("special.xlsx");
    {
        WorkbookWriter wb(m_folder.path());
        wb.addSheet("Sheet1");
        // The bad byte is expected back as the cleaned sequence, while &, < and the quotes survive
        // unchanged.
        wb.setCell(1, 1, std::string("bad \xFF byte & <tag> \"quoted\""));
        wb.setCell(2, 1, std::string("line\nbreak"));
        wb.setCell(3, 1, std::string("  padded  "));
        wb.setCell(4, 1, 1234.5);
        wb.setCell(5, 1, Percent{0.5});
        wb.selectCell(2, 1);
        wb.save(path, false);
    }
    const std::string out = dump(path);
    EXPECT_NE(out.find("A1 text 'bad \xEF\xBF\xBD byte & <tag> \"quoted\"'"), std::string::npos)
        << out;
    // The dump writes a line break inside a text as \n.
    EXPECT_NE(out.find("A2 text 'line\\nbreak'"), std::string::npos) << out;
    EXPECT_NE(out.find("A3 text '  padded  '"), std::string::npos) << out;
    EXPECT_NE(out.find("A4 number 1234.5"), std::string::npos) << out;
    // The percent cell reads back as the number 0.5 with the number format 0%.
    EXPECT_NE(out.find("A5 number 0% 0.5"), std::string::npos) << out;
    EXPECT_NE(out.find("selection A2"), std::string::npos) << out;
}

// Reserving the final size up front avoids reallocation while building texts of up to 32K
// characters.
std::string repeated(const std::string& text, std::size_t times)
{
    std::string out;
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
    // 16,383 of these take 32,766 UTF-16 units, and the added "x" brings the total to 32,767, so
    // the text fits. 16,384 of them would need 32,768 units and are cut back to 16,383, so no pair
    // is split.
    const std::string emoji = "\xF0\x9F\x98\x80"; // beyond U+FFFF: two UTF-16 units
    const struct
    {
        std::string text;
        std::string readBack;
        bool cut = false;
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
        // Too long: cut to what a cell holds, never inside a character.
        {std::string(kMaxCellText + 1, 'x'), std::string(kMaxCellText, 'x'), true},
        {repeated(emoji, 16384), repeated(emoji, 16383), true},
        {"x" + repeated(emoji, 16384), "x" + repeated(emoji, 16383), true},
        // 32,767 characters, but each underscore needs an escape in the file:
        // cut to what fits with its escapes (checked below as a prefix).
        {repeated("_x0041_", 4681), "", true},
    };

    TempFolder folder;
    const std::string path = folder.file("texts.xlsx");
    std::vector<std::string> expected;
    {
        WorkbookWriter wb(folder.path());
        wb.addSheet("Sheet1");
        for (const auto& c : cases) {
            // Case i goes to row i + 1, matching the index into records below.
            const int row = static_cast<int>(expected.size()) + 1;
            EXPECT_EQ(wb.setCell(row, 1, c.text) == CellWritten::Cut, c.cut)
                << c.text.substr(0, 40);
            // An empty readBack marks the escape case, which is checked below as a prefix of its
            // input.
            expected.push_back(c.readBack.empty() ? c.text : c.readBack);
        }
        wb.save(path, false);
    }
    ASSERT_TRUE(
        taskgrid::test::convertToCsv(*office, {path}, folder.path(), folder.file("profile")));
    // convertToCsv names each output "<workbook>-<sheet>.csv".
    std::ifstream csv(folder.file("texts-Sheet1.csv"), std::ios::binary);
    const auto records =
        taskgrid::test::parseCsv(std::string(std::istreambuf_iterator<char>(csv), {}));
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Only column A is written and parseCsv drops trailing empty fields, so each record has
        // exactly one field.
        ASSERT_EQ(records[i].size(), 1u) << "row " << i + 1;
        const std::string& read = records[i][0];
        if (cases[i].readBack.empty()) {
            // Each "_x0041_" takes 13 characters in the file: 2,520 of them fit,
            // and the start of the next one, which needs no escape.
            EXPECT_EQ(read.size(), 2520u * 7 + 6) << "row " << i + 1;
            EXPECT_EQ(expected[i].compare(0, read.size(), read), 0) << "row " << i + 1;
        } else {
            // Comparing with == keeps a failure message to the first 60 characters instead of
            // printing a 32K-character text.
            EXPECT_TRUE(read == expected[i]) << "row " << i + 1 << ": " << read.substr(0, 60);
        }
    }
}

// Another spreadsheet shows the percent cell with its percent format.
TEST_F(XlsxReadBack, LibreOfficeShowsThePercentCellAsAPercent)
{
    const auto office = taskgrid::test::libreOffice();
    if (!office)
        GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";
    const std::string path = m_folder.file("calc.xlsx");
    {
        WorkbookWriter wb(m_folder.path());
        wb.addSheet("Sheet1");
        writeHeader(wb);
        int row = 2;
        writeRows(wb, kPlanA, row);
        // Row 3 is plan A's second task, and the percent goes in a fifth column, E.
        wb.setCell(3, 5, Percent{0.5});
        wb.save(path, false);
    }
    ASSERT_TRUE(
        taskgrid::test::convertToCsv(*office, {path}, m_folder.path(), m_folder.file("profile")));
    std::ifstream csv(m_folder.file("calc-Sheet1.csv"), std::ios::binary);
    const auto records =
        taskgrid::test::parseCsv(std::string(std::istreambuf_iterator<char>(csv), {}));
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0],
              (std::vector<std::string>{"Task Name", "Duration", "Start Date", "Finish Date"}));
    // records[2] is row 3: its four plan values plus the percent, shown as "50%" by its format.
    ASSERT_EQ(records[2].size(), 5u);
    EXPECT_EQ(records[2][4], "50%");
}

// Saving never replaces a file by accident and leaves nothing behind when it fails.
namespace {

// Returns the configured errno at one step and passes every other call to OutputFiles's own
// implementation, so a save gets as far as that step.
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
    for (const auto& c : cases) {
        TempFolder folder;
        FailingFiles files;
        files.failAt = c.step;
        files.error = c.error;
        try {
            // The writer lives inside the try, so it is destroyed before the folder is listed
            // below.
            WorkbookWriter wb(folder.path(), files);
            wb.addSheet("Sheet1");
            wb.setCell(1, 1, std::string("x"));
            wb.save(folder.file("out.xlsx"), false);
            ADD_FAILURE() << "save did not fail";
        } catch (const Error& e) {
            // Each errno is expected to map to one error number, and the message must start with
            // the matching kind and name the workbook's folder.
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(std::string(e.what()).rfind(c.kind, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(folder.path()), std::string::npos) << e.what();
            // The user is told of the workbook, never of a temporary file.
            EXPECT_EQ(std::string(e.what()).find(".tmp"), std::string::npos) << e.what();
        }
        // Whatever the step that failed, the folder must be empty: no temporary file and no
        // out.xlsx.
        EXPECT_EQ(folder.listing(), "") << c.kind;
    }
}

// A part cut short while the disk filled up zips with matching checksums; the
// check after writing finds it by its missing end.
TEST(XlsxSave, APartCutShortIsFoundBeforeTheFileTakesItsName)
{
    const auto python = taskgrid::test::openpyxlPython();
    if (!python)
        GTEST_SKIP() << "python3 is not installed";
    TempFolder folder;
    const std::string whole = folder.file("whole.xlsx");
    {
        WorkbookWriter wb(folder.path());
        wb.addSheet("Sheet1");
        // 2,000 rows make sheet1.xml larger than 4,096 bytes, so cutting it there really shortens
        // it.
        for (int row = 1; row <= 2000; ++row)
            wb.setCell(row, 1, std::string("task ") + std::to_string(row));
        wb.save(whole, false);
    }
    EXPECT_EQ(checkWrittenParts(whole), 0);
    const std::string cut = folder.file("cut.xlsx");
    // Copies the zip with sheet1.xml cut to its first 4,096 bytes. zipfile computes the checksums
    // for the data it is given, so only the part's missing end shows the damage.
    const std::string script =
        "import sys, zipfile\n"
        "src, dst = sys.argv[1], sys.argv[2]\n"
        "with zipfile.ZipFile(src) as a, zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as b:\n"
        "    for n in a.namelist():\n"
        "        data = a.read(n)\n"
        "        b.writestr(n, data[:4096] if n == 'xl/worksheets/sheet1.xml' else data)\n";
    std::ofstream(folder.file("cut.py")) << script;
    ASSERT_TRUE(taskgrid::test::runCommand(*python + " " + folder.file("cut.py") + " " + whole +
                                           " " + cut));
    // checkWrittenParts returns an errno-style code: 0 for the whole file, EIO for the cut part
    // and ENOENT for a missing file.
    EXPECT_EQ(checkWrittenParts(cut), EIO);
    EXPECT_EQ(checkWrittenParts(folder.file("missing.xlsx")), ENOENT);
}

TEST(XlsxSave, AnExistingFileIsKeptUnlessReplacingWasAsked)
{
    TempFolder folder;
    const std::string path = folder.file("plan.xlsx");
    writeFile(path, "precious");
    try {
        WorkbookWriter wb(folder.path());
        // Without replacing, an existing name fails with kFileExists and the file's contents stay
        // untouched.
        wb.save(path, false);
        ADD_FAILURE() << "an existing file was replaced";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kFileExists);
    }
    EXPECT_EQ(contents(path), "precious");
    // Taken between the check and the rename: still refused, nothing left over.
    class LateCheck : public OutputFiles
    {
    public:
        // exists() always says no, so the writer's check before writing passes and the publish
        // step itself must refuse the taken name.
        bool exists(const std::string&) override { return false; }
    } late;
    {
        WorkbookWriter wb(folder.path(), late);
        EXPECT_THROW(wb.save(path, false), Error);
    }
    EXPECT_EQ(contents(path), "precious");
    // The refused save leaves no temporary file next to plan.xlsx.
    EXPECT_EQ(folder.listing(), "plan.xlsx ");

    WorkbookWriter wb(folder.path());
    wb.save(path, true);
    // With replacing asked, even an empty writer's save replaces the file with a zip archive,
    // whose first two bytes are "PK".
    EXPECT_EQ(contents(path).substr(0, 2), "PK");
    EXPECT_EQ(folder.listing(), "plan.xlsx ");
}

TEST(XlsxSave, NextFreeNameSkipsTakenNamesAndMissingFoldersFail)
{
    TempFolder folder;
    writeFile(folder.file("Book1.xlsx"), "one");
    writeFile(folder.file("Book2.xlsx"), "two");
    const auto book = [](int n) { return "Book" + std::to_string(n) + ".xlsx"; };
    // Book1 and Book2 are taken, so the first writer saves as Book3. The second then finds Book3
    // taken and takes Book4, and each call returns the full path.
    EXPECT_EQ(WorkbookWriter(folder.path()).saveAsNextFree(book), folder.file("Book3.xlsx"));
    EXPECT_EQ(WorkbookWriter(folder.path()).saveAsNextFree(book), folder.file("Book4.xlsx"));
    EXPECT_EQ(contents(folder.file("Book1.xlsx")), "one");
    EXPECT_EQ(folder.listing(), "Book1.xlsx Book2.xlsx Book3.xlsx Book4.xlsx ");
    try {
        // A folder that does not exist is refused when the writer is constructed, before any save.
        WorkbookWriter wb(folder.file("missing"));
        ADD_FAILURE() << "started a workbook in a missing folder";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kPathNotFound);
    }
}
