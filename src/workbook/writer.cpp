// Writing the workbook as .xlsx with libxlsxwriter in its constant-memory
// mode: rows go to the file as they are written, texts inline. The file is
// built under a temporary name and published under the real one when whole.
#include "writer.h"

#include "celltext.h"
#include "error.h"
#include "outputfiles.h"
#include "partcheck.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <locale.h>
#endif

namespace taskgrid::workbook {

namespace {

// The spreadsheet's built-in date-time format: each reader's locale shows it
// in its own form.
constexpr int kBuiltInDateTimeFormat = 22;
// The built-in whole-percent format, "0%".
constexpr int kBuiltInPercentFormat = 9;

// libxlsxwriter prints cell values and column widths with printf, which follows
// the process locale: under a decimal-comma locale the file would say
// "46419,33" and no spreadsheet program could read it. This thread writes with
// the C locale's numbers while libxlsxwriter works; other threads are not
// affected. Rows are printed when the next row begins, so every call into
// libxlsxwriter goes through here.
class PlainNumbers
{
public:
#ifdef _WIN32
    explicit PlainNumbers(void*) : m_mode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE))
    {
        if (const char* current = std::setlocale(LC_NUMERIC, nullptr))
            m_previous = current;
        if (m_previous != "C")
            std::setlocale(LC_NUMERIC, "C");
    }
    ~PlainNumbers()
    {
        if (!m_previous.empty() && m_previous != "C")
            std::setlocale(LC_NUMERIC, m_previous.c_str());
        _configthreadlocale(m_mode);
    }

private:
    int m_mode;
    std::string m_previous;
#else
    explicit PlainNumbers(locale_t c) : m_c(c)
    {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~PlainNumbers()
    {
        if (m_c)
            uselocale(m_previous);
    }

private:
    locale_t m_c;
    locale_t m_previous = nullptr;
#endif
    PlainNumbers(const PlainNumbers&) = delete;
    PlainNumbers& operator=(const PlainNumbers&) = delete;
};

// The longest prefix of a clean cell text that a cell holds: at most 32,767
// UTF-16 units, and at most 32,767 characters once its underscores are
// escaped (libxlsxwriter counts what the file stores). Never inside a character.
std::size_t fittingLength(const std::string& text)
{
    std::size_t end = 0;
    std::size_t units = 0;
    while (end < text.size()) {
        const auto lead = static_cast<unsigned char>(text[end]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t needed = length == 4 ? 2 : 1;
        if (units + needed > kMaxCellText)
            break;
        units += needed;
        end += length;
    }
    if (text.find('_') == std::string::npos)
        return end;
    // Escapes lengthen the stored text: the longest prefix whose stored form
    // fits, found by halving (a prefix never stores longer than a longer one).
    const auto fits = [&](std::size_t length) {
        return characterCount(fileText(std::string_view(text).substr(0, length))) <= kMaxCellText;
    };
    if (fits(end))
        return end;
    std::size_t low = 0;    // fits
    std::size_t high = end; // does not fit
    while (high - low > 1) {
        std::size_t middle = low + (high - low) / 2;
        while (middle > low && (static_cast<unsigned char>(text[middle]) & 0xC0) == 0x80)
            --middle; // a character's start
        if (middle == low) {
            // No character starts between low and high other than low.
            break;
        }
        if (fits(middle))
            low = middle;
        else
            high = middle;
    }
    end = low;
    return end;
}

} // namespace

struct WorkbookWriter::State
{
    struct Sheet
    {
        lxw_worksheet* sheet = nullptr;
        std::string name;
        // Per column (0-based): the widest display width plus one; 0 for a
        // column that holds no cell.
        std::vector<std::size_t> widest;
        std::vector<std::size_t> fitted; // `widest` at the fit; empty when not fitted
        bool outlined = false;           // rows grouped: the outline settings are made
    };

    OutputFiles& files;
    std::string folder;
    std::string temporary;
    lxw_workbook* book = nullptr;
    lxw_format* dateFormat = nullptr;
    lxw_format* percentFormat = nullptr;
    // The formats of cells with a look of their own, made once each.
    std::vector<std::pair<std::pair<CellLook, lxw_format*>, lxw_format*>> lookFormats;
    std::vector<Sheet> sheets;
    int lastRow = 0;
    bool finished = false;
#ifdef _WIN32
    void* cLocale = nullptr;
#else
    locale_t cLocale = nullptr;
#endif

    State(OutputFiles& f, std::string dir) : files(f), folder(std::move(dir)) {}
    ~State()
    {
        if (book) {
            // Closing frees it; what it wrote goes with the temporary file.
            PlainNumbers plain(cLocale);
            workbook_close(book);
        }
        if (!temporary.empty() && !finished)
            files.discard(temporary);
#ifndef _WIN32
        if (cLocale)
            freelocale(cLocale);
#endif
    }

    Sheet& current()
    {
        if (sheets.empty())
            throw Error(kNoSuchSheet, "The workbook has no sheet yet");
        return sheets.back();
    }
};

WorkbookWriter::WorkbookWriter(const std::string& folder, RowStorage rows)
    : WorkbookWriter(folder, systemOutputFiles(), rows)
{}

WorkbookWriter::WorkbookWriter(const std::string& folder, OutputFiles& files, RowStorage rows)
    : m_state(std::make_unique<State>(files, folder.empty() ? std::string(".") : folder))
{
    State& s = *m_state;
#ifndef _WIN32
    s.cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
#endif
    if (const int err = files.createTemporary(s.folder, s.temporary))
        throwFileError(err, "cannot create a file in", s.folder);
    lxw_workbook_options options{};
    options.constant_memory = rows == RowStorage::Streamed ? LXW_TRUE : LXW_FALSE;
    // The writer's temporary files go beside the workbook, so a full system
    // temporary folder cannot cut it short. On Windows libxlsxwriter opens them
    // with the ANSI functions and deletes them only when the process ends, so
    // there they stay in the system's temporary folder, where the user never
    // sees them; the parts are checked after writing either way.
#ifdef _WIN32
    options.tmpdir = nullptr;
#else
    options.tmpdir = s.folder.data();
#endif
    PlainNumbers plain(s.cLocale);
    s.book = workbook_new_opt(s.temporary.c_str(), &options);
    if (!s.book)
        throw Error(kFileAccess, "File access error: cannot start writing in " + s.folder);
    s.dateFormat = workbook_add_format(s.book);
    format_set_num_format_index(s.dateFormat, kBuiltInDateTimeFormat);
    s.percentFormat = workbook_add_format(s.book);
    format_set_num_format_index(s.percentFormat, kBuiltInPercentFormat);
}

WorkbookWriter::~WorkbookWriter() = default;

void WorkbookWriter::addSheet(const std::string& name)
{
    State& s = *m_state;
    if (!s.book)
        throw Error(kRefused, "The workbook is already closed");
    PlainNumbers plain(s.cLocale);
    lxw_worksheet* ws = workbook_add_worksheet(s.book, name.c_str());
    if (!ws)
        throw Error(kRefused, "Cannot add the sheet \"" + cleanText(name) + "\"");
    s.sheets.push_back({ws, name, {}, {}});
    s.lastRow = 0;
}

int WorkbookWriter::sheetCount() const
{
    return static_cast<int>(m_state->sheets.size());
}

CellWritten WorkbookWriter::setCell(int row, int column, const CellValue& value)
{
    return setCell(row, column, value, CellLook{});
}

namespace {

// The format for a cell with `look` whose value would otherwise have `base`.
lxw_format* lookFormat(lxw_workbook* book,
                       std::vector<std::pair<std::pair<CellLook, lxw_format*>, lxw_format*>>& made,
                       const CellLook& look, lxw_format* base)
{
    if (look == CellLook{})
        return base;
    for (const auto& [key, format] : made) {
        if (key.first == look && key.second == base)
            return format;
    }
    lxw_format* format = workbook_add_format(book);
    if (!look.numberFormat.empty())
        format_set_num_format(format, look.numberFormat.c_str());
    else if (base)
        format_set_num_format_index(format, base->num_format_index);
    if (look.indent > 0)
        format_set_indent(format, static_cast<uint8_t>(std::min(look.indent, kMaxIndent)));
    made.push_back({{look, base}, format});
    return format;
}

void checkCellAddress(int row, int column)
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw Error(kRefused, "Cell address out of range: row " + std::to_string(row) +
                                  ", column " + std::to_string(column));
}

// The sheet streams its rows out, so none may be written above the last.
void checkRowOrder(int row, int lastRow)
{
    if (row < lastRow)
        throw Error(kRefused, "Row " + std::to_string(row) + " comes after row " +
                                  std::to_string(lastRow) + " was written");
}

} // namespace

void WorkbookWriter::setRowLevel(int row, int level)
{
    State& s = *m_state;
    State::Sheet& sheet = s.current();
    if (row < 1 || row > kMaxRows)
        throw Error(kRefused, "Row out of range: " + std::to_string(row));
    checkRowOrder(row, s.lastRow);
    lxw_row_col_options options{};
    options.level = static_cast<uint8_t>(std::clamp(level, 0, kMaxRowLevel));
    PlainNumbers plain(s.cLocale);
    if (!sheet.outlined) {
        // The fold button on the summary row, above its subtasks.
        worksheet_outline_settings(sheet.sheet, LXW_TRUE, LXW_FALSE, LXW_TRUE, LXW_FALSE);
        sheet.outlined = true;
    }
    const lxw_error e = worksheet_set_row_opt(sheet.sheet, static_cast<lxw_row_t>(row - 1),
                                              LXW_DEF_ROW_HEIGHT, nullptr, &options);
    if (e != LXW_NO_ERROR)
        throw Error(kRefused, "Cannot group a row of the sheet \"" + cleanText(sheet.name) +
                                  "\" (" + lxw_strerror(e) + ")");
}

CellWritten WorkbookWriter::setCell(int row, int column, const CellValue& value,
                                    const CellLook& look)
{
    State& s = *m_state;
    State::Sheet& sheet = s.current();
    checkCellAddress(row, column);
    checkRowOrder(row, s.lastRow);

    const auto r = static_cast<lxw_row_t>(row - 1);
    const auto c = static_cast<lxw_col_t>(column - 1);
    CellWritten written = CellWritten::Whole;
    std::size_t width = 0;
    lxw_error e = LXW_NO_ERROR;
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string clean = cellText(*text);
        if (const std::size_t fits = fittingLength(clean); fits < clean.size()) {
            clean.resize(fits);
            written = CellWritten::Cut;
        }
        width = displayWidth(clean);
        if (clean.find('_') != std::string::npos)
            clean = fileText(clean);
        PlainNumbers plain(s.cLocale);
        e = worksheet_write_string(sheet.sheet, r, c, clean.c_str(),
                                   lookFormat(s.book, s.lookFormats, look, nullptr));
    } else {
        // Numbers, dates and shares are all numbers to the sheet; only the
        // value and the format under the look differ.
        double number = 0;
        lxw_format* base = nullptr;
        if (const auto* plainNumber = std::get_if<double>(&value)) {
            number = *plainNumber;
        } else if (const auto* t = std::get_if<DateTime>(&value)) {
            const std::optional<double> serial = serialNumber(*t);
            if (!serial)
                throw Error(kRefused, "The date " + std::to_string(t->year) + "-" +
                                          std::to_string(t->month) + "-" + std::to_string(t->day) +
                                          " is not a date a worksheet cell can hold");
            number = *serial;
            base = s.dateFormat;
        } else if (const auto* share = std::get_if<Percent>(&value)) {
            number = share->fraction;
            base = s.percentFormat;
        } else {
            return CellWritten::Whole; // nothing to write
        }
        if (!std::isfinite(number))
            throw Error(kRefused, "A cell cannot hold an infinite or undefined number");
        width = displayWidth(displayedText(value));
        PlainNumbers plain(s.cLocale);
        e = worksheet_write_number(sheet.sheet, r, c, number,
                                   lookFormat(s.book, s.lookFormats, look, base));
    }
    if (e != LXW_NO_ERROR)
        throw Error(kRefused, "Cannot write a cell of the sheet \"" + cleanText(sheet.name) +
                                  "\" (" + lxw_strerror(e) + ")");
    s.lastRow = row;
    if (sheet.widest.size() < static_cast<std::size_t>(column))
        sheet.widest.resize(static_cast<std::size_t>(column), 0);
    std::size_t& widest = sheet.widest[static_cast<std::size_t>(column - 1)];
    widest = std::max(widest, width + 1);
    return written;
}

void WorkbookWriter::fitColumns(int sheet)
{
    State& s = *m_state;
    if (sheet < 1 || sheet > sheetCount())
        throw Error(kNoSuchSheet, "There is no sheet number " + std::to_string(sheet));
    State::Sheet& target = s.sheets[static_cast<std::size_t>(sheet - 1)];
    target.fitted = target.widest;
}

void WorkbookWriter::selectCell(int row, int column)
{
    State& s = *m_state;
    State::Sheet& sheet = s.current();
    checkCellAddress(row, column);
    const auto r = static_cast<lxw_row_t>(row - 1);
    const auto c = static_cast<lxw_col_t>(column - 1);
    worksheet_set_selection(sheet.sheet, r, c, r, c);
}

void WorkbookWriter::activate(int sheet)
{
    State& s = *m_state;
    if (sheet < 1 || sheet > sheetCount())
        throw Error(kNoSuchSheet, "There is no sheet number " + std::to_string(sheet));
    worksheet_activate(s.sheets[static_cast<std::size_t>(sheet - 1)].sheet);
}

void WorkbookWriter::complete(const std::string& shownPath)
{
    State& s = *m_state;
    if (!s.book)
        throw Error(kRefused, "The workbook is already closed");
    if (s.sheets.empty())
        addSheet("Sheet1");
    PlainNumbers plain(s.cLocale);
    for (const State::Sheet& sheet : s.sheets) {
        for (std::size_t i = 0; i < sheet.fitted.size(); ++i) {
            // Columns without content keep the width they had.
            if (sheet.fitted[i] == 0)
                continue;
            const auto col = static_cast<lxw_col_t>(i);
            worksheet_set_column(sheet.sheet, col, col, fittedColumnWidth(sheet.fitted[i] - 1),
                                 nullptr);
        }
    }
    lxw_workbook* book = s.book;
    s.book = nullptr;
    errno = 0;
    const lxw_error closed = workbook_close(book);
    // Failures name the workbook rather than the temporary file the user never
    // sees, with the system's reason when one is known (a full disk shows up
    // here while the zip is written).
    if (closed != LXW_NO_ERROR) {
        if (const int systemError = errno)
            throwFileError(systemError, "cannot write", shownPath);
        throw Error(kFileAccess, "File access error: cannot write " + shownPath + " (" +
                                     lxw_strerror(closed) + ")");
    }
    if (const int err = checkWrittenParts(s.temporary))
        throwFileError(err, "cannot write", shownPath);
    if (const int err = s.files.flush(s.temporary))
        throwFileError(err, "cannot write", shownPath);
}

std::string WorkbookWriter::save(const std::string& path, bool replace)
{
    State& s = *m_state;
    // Refuse before the work of writing when the name is already taken.
    if (!replace && s.files.exists(path))
        throwFileError(EEXIST, "will not replace", path);
    complete(path);
    if (const int err = s.files.publish(s.temporary, path, replace))
        throwFileError(err, err == EEXIST ? "will not replace" : "cannot save", path);
    s.finished = true;
    return path;
}

std::string WorkbookWriter::saveAsNextFree(const std::function<std::string(int)>& nameFor)
{
    State& s = *m_state;
    // The name the workbook is meant to get, for the messages of a failed write.
    int first = 1;
    while (first < 1000000 && s.files.exists(pathInFolder(s.folder, nameFor(first))))
        ++first;
    const std::string intended = pathInFolder(s.folder, nameFor(first));
    complete(intended);
    for (int n = first; n <= 1000000; ++n) {
        const std::string candidate = pathInFolder(s.folder, nameFor(n));
        if (s.files.exists(candidate))
            continue;
        const int err = s.files.publish(s.temporary, candidate, false);
        if (err == 0) {
            s.finished = true;
            return candidate;
        }
        if (err != EEXIST)
            throwFileError(err, "cannot save", candidate);
        // Taken since we looked: try the next name.
    }
    throw Error(kFileExists, "File already exists: no free file name left in " + s.folder);
}

} // namespace taskgrid::workbook
