// Workbooks of both modes read back by a real client: LibreOffice converts
// every sheet to CSV, and every cell must equal the canonical rows of its
// file, with dates as dates and no formula anywhere.
#include "cli/converter.h"
#include "workbook/readback.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using namespace taskgrid;
using test::TempFolder;

namespace {

namespace fs = std::filesystem;

using Row = std::vector<std::string>; // name, duration, start, finish as a reader sees them

// A dozen corpus files, two of each format, with their expected rows.
const char* const kCorpusFiles[] = {
    "DurationTest8.mpp",
    "generated/task-dates/task-dates-project98-mpp8.mpp",
    "DurationTest9.mpp",
    "generated/task-dates/task-dates-project2003-mpp9.mpp",
    "generated/task-dates/task-dates-project2007-mpp12.mpp",
    "generated/assignment-assignments/assignment-assignments-project2010-mpp12.mpp",
    "generated/task-dates/task-dates-project2019-mpp14.mpp",
    "SubprojectB-9.mpp",
    "generated/task-dates/task-dates-project2013-mspdi.xml",
    "baselines.xml",
    "legacy/mpxpriority.mpx",
    "legacy/calendarExceptions.mpx",
};

// Reads the whole file as raw bytes; a path that cannot be opened gives an empty string, which
// parses to no rows.
std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Canonical rows: TAB-separated, the name with \\, \t, \n and \r escaped.
std::vector<Row> canonicalRows(const std::string& text)
{
    // Each line becomes one row, split on tabs and padded or cut to four fields. A blank line
    // therefore still yields a row of four empty cells.
    std::vector<Row> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        Row row;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t'))
            row.push_back(field);
        row.resize(4);
        std::string name;
        // Only the name column is unescaped, left to right: "a\\tb" becomes a, TAB, b. Any other
        // escaped character stands for itself, so a doubled backslash gives one backslash, and a
        // lone backslash at the end is kept as it is.
        for (std::size_t i = 0; i < row[0].size(); ++i) {
            if (row[0][i] != '\\' || i + 1 == row[0].size()) {
                name += row[0][i];
                continue;
            }
            const char e = row[0][++i];
            name += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
        }
        row[0] = name;
        rows.push_back(row);
    }
    return rows;
}

// A cell as LibreOffice exports a date (MM/DD/YYYY HH:MM:SS) in the canonical
// form, to the minute; anything else comes back marked, so it cannot match.
std::string canonicalDate(const std::string& cell)
{
    // Compiled once and shared by every call. The seconds must be present but are dropped, so
    // "03/05/2024 08:00:00" becomes "2024-03-05 08:00".
    static const std::regex date(R"((\d\d)/(\d\d)/(\d{4}) (\d\d):(\d\d):\d\d)");
    std::smatch m;
    // An empty cell stays empty, so it can still match an empty expected date.
    if (cell.empty())
        return cell;
    if (!std::regex_match(cell, m, date))
        return "not a date: " + cell;
    return m.str(3) + "-" + m.str(1) + "-" + m.str(2) + " " + m.str(4) + ":" + m.str(5);
}

std::vector<Row> sheetRows(const std::string& csvPath)
{
    std::vector<Row> rows;
    // The record is taken by value so it can be padded to four cells without touching the parsed
    // CSV.
    for (Row record : test::parseCsv(contents(csvPath))) {
        record.resize(4);
        // Below the header, start and finish must be dates.
        if (!rows.empty()) {
            record[2] = canonicalDate(record[2]);
            record[3] = canonicalDate(record[3]);
        }
        rows.push_back(record);
    }
    return rows;
}

// Pairs a path given to the converter with the rows a reader must see for that file, in order and
// without a header.
struct Input
{
    std::string path;
    std::vector<Row> rows;
};

// Escapes text for element content: & and < become entities, and bytes below 0x20 become numeric
// references, so a tab is written as "&#9;". Bytes from 0x80 up pass through unchanged, which
// leaves UTF-8 sequences whole.
std::string xmlText(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (u < 0x20)
            out += "&#" + std::to_string(u) + ";";
        else
            out += c;
    }
    return out;
}

// Names a spreadsheet could take for something else: other scripts, formula
// starts, escape-like text, control characters, and the longest a cell holds.
Input stressFile(const TempFolder& folder)
{
    const std::vector<std::string> names = {
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE4\xBD\x9C\xE6\xA5\xAD",
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xD7\xA2\xD7\x91\xD7\xA8"
        "\xD7\x99\xD7\xAA \xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9",
        "\xF0\x9F\x9A\x80 launch",
        "=1+2",
        "+3*2",
        "-4-1",
        "@SUM(1,2)",
        "_x0041_ and more",
        "_x005F_x0041_",
        "bell \x07, soh \x01, unit \x1F",
        "two\nlines\tand a tab",
        "Long " + std::string(32762, 'x'),
    };
    // The path comes from the temporary folder, and the rows are filled in the loop below, one per
    // name.
    Input input{folder.file("stress.xml"), {}};
    // The stream closes when the function returns, so the file is complete before the caller hands
    // the path to the converter.
    std::ofstream out(input.path, std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n<Project xmlns=\"http://schemas.microsoft.com/project\">"
           "<Tasks>";
    int id = 1;
    for (const std::string& name : names) {
        // The task id is used as the day of March, zero-padded below 10: id 3 gives "2024-03-03"
        // and id 12 gives "2024-03-12".
        const std::string day = (id < 10 ? "2024-03-0" : "2024-03-") + std::to_string(id);
        out << "<Task><UID>" << id << "</UID><ID>" << id << "</ID><Name>" << xmlText(name)
            << "</Name><Duration>PT8H0M0S</Duration><DurationFormat>7</DurationFormat><Start>"
            << day << "T08:00:00</Start><Finish>" << day << "T17:00:00</Finish></Task>";
        // The expected row holds the raw name, not the XML-escaped one, because a reader sees
        // decoded text.
        input.rows.push_back({name, "1 day", day + " 08:00", day + " 17:00"});
        ++id;
    }
    out << "</Tasks></Project>\n";
    return input;
}

// The first row of every sheet, in both modes.
const Row kHeader = {"Task Name", "Duration", "Start Date", "Finish Date"};

void expectRows(const std::vector<Row>& read, const std::vector<Row>& expected,
                const std::string& what)
{
    // On a size mismatch this fatal assertion leaves only this helper, and the test goes on to its
    // next sheet. Every row on both sides has four cells, so indexing up to column 4 stays in
    // range.
    ASSERT_EQ(read.size(), expected.size()) << what;
    for (std::size_t i = 0; i < read.size(); ++i) {
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(read[i][c], expected[i][c])
                << what << ", row " << i + 1 << ", column " << c + 1;
        }
    }
}

} // namespace

TEST(LibreOfficeReadBack, EveryCellOfBothModesEqualsTheCanonicalRows)
{
    const auto office = test::libreOffice();
    if (!office)
        GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";

    TempFolder folder;
    std::vector<Input> inputs;
    // Each sample's expected rows come from a file named after it plus ".tsv".
    const fs::path samples = fs::path(TASKGRID_SOURCE_DIR) / "data/program/Samples";
    for (const char* name :
         {"Customer Day.xml", "House Build.xml", "Office Move.mpx", "Software Release.xml"}) {
        inputs.push_back(
            {(samples / name).string(),
             canonicalRows(contents(fs::path(TASKGRID_SOURCE_DIR) / "tests/extras/expected" /
                                    (name + std::string(".tsv"))))});
    }
    const fs::path corpus = TASKGRID_CORPUS_DIR;
    // The corpus files are used only when the manifest exists; otherwise the test runs on the
    // samples and the stress file alone.
    if (fs::exists(corpus / "MANIFEST.tsv")) {
        for (const char* path : kCorpusFiles) {
            inputs.push_back(
                {(corpus / "files" / path).string(),
                 canonicalRows(contents(corpus / "expected" / (path + std::string(".tsv"))))});
        }
    } else {
        std::cout << "corpus not present: samples and the stress file only\n";
    }
    // The stress file is always the last input, so its rows end the one-sheet expectation.
    inputs.push_back(stressFile(folder));

    std::vector<std::string> workbooks;
    for (const char* mode : {"--one-sheet", "--multi-sheet"}) {
        // Skipping the leading "--" names the workbooks "one-sheet.xlsx" and "multi-sheet.xlsx".
        // The CSV names read below start from these stems.
        const std::string workbook = folder.file(std::string(mode + 2) + ".xlsx");
        std::vector<std::string> args = {"taskgrid-convert", mode, "-o", workbook};
        // Every input goes into one converter run per mode, in the same order as the expected rows
        // are built.
        for (const Input& input : inputs)
            args.push_back(input.path);
        std::ostringstream out, err;
        cli::Environment env{out,     err,    false, QString::fromStdString(folder.path()),
                             nullptr, nullptr};
        // Anything other than AllImported stops the test and prints the converter's error output.
        ASSERT_EQ(cli::runConverter(args, env), cli::AllImported) << err.str();
        workbooks.push_back(workbook);
    }
    // One LibreOffice run for both workbooks.
    ASSERT_TRUE(test::convertToCsv(*office, workbooks, folder.path(), folder.file("profile")));

    // One header followed by every input's rows in argument order, matching a single combined
    // sheet.
    std::vector<Row> all = {kHeader};
    for (const Input& input : inputs)
        all.insert(all.end(), input.rows.begin(), input.rows.end());
    expectRows(sheetRows(folder.file("one-sheet-Sheet1.csv")), all, "one sheet");

    // One sheet per file, named by the spreadsheet from Sheet4 on.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Each sheet carries its own header above that file's rows.
        std::vector<Row> rows = {kHeader};
        rows.insert(rows.end(), inputs[i].rows.begin(), inputs[i].rows.end());
        // Input i is read from Sheet i+4, so the first input is on Sheet4.
        expectRows(sheetRows(folder.file("multi-sheet-Sheet" + std::to_string(i + 4) + ".csv")),
                   rows, inputs[i].path);
    }
}

// What a user sees on opening the workbook: on every sheet of a multi-sheet
// workbook the dates and names show in full, none as "###".
TEST(LibreOfficeReadBack, EverySheetOfAMultiSheetWorkbookShowsItsDates)
{
    const auto office = test::libreOffice();
    if (!office)
        GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";

    TempFolder folder;
    const fs::path samples = fs::path(TASKGRID_SOURCE_DIR) / "data/program/Samples";
    const std::string workbook = folder.file("multi.xlsx");
    std::vector<std::string> args = {"taskgrid-convert", "--multi-sheet", "-o", workbook};
    for (const char* name : {"Customer Day.xml", "House Build.xml", "Office Move.mpx"})
        args.push_back((samples / name).string());
    std::ostringstream out, err;
    cli::Environment env{out, err, false, QString::fromStdString(folder.path()), nullptr, nullptr};
    // Uses three samples, so the printed workbook has three sheets of dates.
    ASSERT_EQ(cli::runConverter(args, env), cli::AllImported) << err.str();

    const std::optional<std::string> shown =
        test::printedText(*office, workbook, folder.path(), folder.file("profile"));
    // A missing printout skips the test rather than failing it.
    if (!shown)
        GTEST_SKIP() << "LibreOffice could not print the workbook, or pdftotext is missing";
    EXPECT_EQ(shown->find("###"), std::string::npos) << *shown;
    // Three sheets of dates, shown as dates.
    EXPECT_GE(std::count(shown->begin(), shown->end(), '/'), 3 * 2 * 2) << *shown;
}
