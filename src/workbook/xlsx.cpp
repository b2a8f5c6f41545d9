// Writing the workbook as .xlsx: libxlsxwriter builds the file under a
// temporary name, which is then published under the real one.
#include "celltext.h"
#include "error.h"
#include "outputfiles.h"
#include "sheetdata.h"
#include "workbook.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <clocale>
#include <filesystem>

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

std::string folderOf(const std::string& path)
{
    // Paths are UTF-8 on every platform; a plain string() would give the
    // Windows ANSI code page.
    const std::u8string folder =
        std::filesystem::path(std::u8string(path.begin(), path.end())).parent_path().u8string();
    return folder.empty() ? std::string(".") : std::string(folder.begin(), folder.end());
}

// Fails the save with what libxlsxwriter said, or with the system's reason
// when one is known (a full disk shows up here while the zip is written).
[[noreturn]] void throwWriteError(lxw_error error, int systemError, const std::string& path)
{
    if (systemError != 0)
        throwFileError(systemError, "cannot write", path);
    throw Error(kFileAccess, std::string("File access error: cannot write ") + path + " (" +
                                 lxw_strerror(error) + ")");
}

// libxlsxwriter prints cell values and column widths with printf, which follows
// the process locale: under a decimal-comma locale the file would say
// "46419,33" and no spreadsheet program could read it. This thread writes with
// the C locale's numbers meanwhile; other threads are not affected.
class PlainNumbers
{
public:
#ifdef _WIN32
    PlainNumbers() : m_mode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE))
    {
        if (const char* current = std::setlocale(LC_NUMERIC, nullptr))
            m_previous = current;
        std::setlocale(LC_NUMERIC, "C");
    }
    ~PlainNumbers()
    {
        if (!m_previous.empty())
            std::setlocale(LC_NUMERIC, m_previous.c_str());
        _configthreadlocale(m_mode);
    }

private:
    int m_mode;
    std::string m_previous;
#else
    PlainNumbers() : m_c(newlocale(LC_ALL_MASK, "C", nullptr))
    {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~PlainNumbers()
    {
        if (!m_c)
            return;
        uselocale(m_previous);
        freelocale(m_c);
    }

private:
    locale_t m_c;
    locale_t m_previous = nullptr;
#endif
    PlainNumbers(const PlainNumbers&) = delete;
    PlainNumbers& operator=(const PlainNumbers&) = delete;
};

// Owns the libxlsxwriter workbook until it is closed (closing frees it).
struct LxwWorkbook
{
    lxw_workbook* book;
    ~LxwWorkbook()
    {
        if (book)
            workbook_close(book);
    }
    lxw_error close()
    {
        lxw_workbook* b = book;
        book = nullptr;
        return workbook_close(b);
    }
};

} // namespace

std::string Workbook::writeTemporary(const std::string& folder, OutputFiles& files) const
{
    std::string temporary;
    if (const int err = files.createTemporary(folder, temporary))
        throwFileError(err, "cannot create a file in", folder);

    try {
        const PlainNumbers plainNumbers;
        LxwWorkbook out{workbook_new(temporary.c_str())};
        if (!out.book)
            throw Error(kFileAccess, "File access error: cannot start writing " + temporary);
        lxw_format* dateFormat = workbook_add_format(out.book);
        format_set_num_format_index(dateFormat, kBuiltInDateTimeFormat);
        lxw_format* percentFormat = workbook_add_format(out.book);
        format_set_num_format_index(percentFormat, kBuiltInPercentFormat);

        for (const auto& s : m_sheets) {
            lxw_worksheet* ws = workbook_add_worksheet(out.book, s->name.c_str());
            if (!ws)
                throw Error(kRefused, "Cannot write the sheet \"" + s->name + "\"");
            for (const Cell& c : s->cells) {
                const auto row = static_cast<lxw_row_t>(c.row - 1);
                const auto column = static_cast<lxw_col_t>(c.column - 1);
                lxw_error e = LXW_NO_ERROR;
                if (c.kind == TextCell) {
                    const std::string& text = m_strings.at(static_cast<std::uint32_t>(c.payload));
                    if (text.find('_') == std::string::npos) {
                        e = worksheet_write_string(ws, row, column, text.c_str(), nullptr);
                    } else {
                        const std::string escaped = fileText(text);
                        e = worksheet_write_string(ws, row, column, escaped.c_str(), nullptr);
                    }
                } else {
                    const CellValue v = valueOf(c);
                    if (const auto* t = std::get_if<DateTime>(&v))
                        e = worksheet_write_number(ws, row, column, *serialNumber(*t), dateFormat);
                    else if (const auto* share = std::get_if<Percent>(&v))
                        e = worksheet_write_number(ws, row, column, share->fraction, percentFormat);
                    else
                        e = worksheet_write_number(ws, row, column, std::get<double>(v), nullptr);
                }
                if (e != LXW_NO_ERROR)
                    throw Error(kRefused, "Cannot write a cell of the sheet \"" + s->name + "\" (" +
                                              lxw_strerror(e) + ")");
            }
            for (const auto& [column, width] : s->widths) {
                const auto col = static_cast<lxw_col_t>(column - 1);
                worksheet_set_column(ws, col, col, width, nullptr);
            }
            if (s->selection) {
                const auto row = static_cast<lxw_row_t>(s->selection->first - 1);
                const auto col = static_cast<lxw_col_t>(s->selection->second - 1);
                worksheet_set_selection(ws, row, col, row, col);
            }
            if (s->id == m_active)
                worksheet_activate(ws);
        }

        errno = 0;
        const lxw_error closed = out.close();
        const int systemError = errno;
        if (closed != LXW_NO_ERROR)
            throwWriteError(closed, systemError, temporary);
        if (const int err = files.flush(temporary))
            throwFileError(err, "cannot write", temporary);
    } catch (...) {
        files.discard(temporary);
        throw;
    }
    return temporary;
}

void Workbook::save(const std::string& path, bool replace)
{
    save(path, replace, systemOutputFiles());
}

void Workbook::save(const std::string& path, bool replace, OutputFiles& files)
{
    // Refuse before the work of writing when the name is already taken.
    if (!replace && files.exists(path))
        throwFileError(EEXIST, "will not replace", path);
    const std::string temporary = writeTemporary(folderOf(path), files);
    if (const int err = files.publish(temporary, path, replace)) {
        files.discard(temporary);
        throwFileError(err, err == EEXIST ? "will not replace" : "cannot save", path);
    }
}

std::string Workbook::saveAsNextFree(const std::string& folder,
                                     const std::function<std::string(int)>& nameFor)
{
    return saveAsNextFree(folder, nameFor, systemOutputFiles());
}

std::string Workbook::saveAsNextFree(const std::string& folder,
                                     const std::function<std::string(int)>& nameFor,
                                     OutputFiles& files)
{
    const std::string temporary = writeTemporary(folder, files);
    for (int n = 1; n <= 1000000; ++n) {
        const std::string candidate = pathInFolder(folder, nameFor(n));
        if (files.exists(candidate))
            continue;
        const int err = files.publish(temporary, candidate, false);
        if (err == 0)
            return candidate;
        if (err != EEXIST) {
            files.discard(temporary);
            throwFileError(err, "cannot save", candidate);
        }
        // Taken since we looked: try the next name.
    }
    files.discard(temporary);
    throw Error(kFileExists, "File already exists: no free file name left in " + folder);
}

} // namespace taskgrid::workbook
