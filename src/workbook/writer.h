#pragma once

#include "cellvalue.h"

#include <functional>
#include <memory>
#include <string>

// A workbook written as it is filled: each row goes to the file as soon as the
// next one begins, so memory does not grow with the cells written. Sheets come
// in the order they are added, rows of a sheet in ascending order. Column
// widths for fitting are gathered as the cells pass and set when the workbook
// is saved. Every operation that cannot be done throws workbook::Error.
namespace taskgrid::workbook {

class OutputFiles;

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

// What became of a cell value.
enum class CellWritten { Whole, Cut };

// How rows reach the file. Streaming writes each row as the next begins, but
// libxlsxwriter then keeps, per sheet until the end, 128 KiB and an open
// temporary file; for many sheets the rows are better held until the save.
enum class RowStorage { Streamed, Held };

// Sheets up to which streaming is chosen: well within the open files a
// process may have (512 streams by default on Windows).
inline constexpr int kMostStreamedSheets = 256;

// How a cell looks beyond its value: an indent in the spreadsheet's steps
// and a number format of its own ("£#,##0.00"); the default looks as before.
struct CellLook
{
    int indent = 0;
    std::string numberFormat;

    friend bool operator==(const CellLook&, const CellLook&) = default;
};

// The deepest row outline a sheet holds, and the largest indent a cell shows.
inline constexpr int kMaxRowLevel = 7;
inline constexpr int kMaxIndent = 15;

class WorkbookWriter
{
public:
    // Starts a workbook under a temporary name in `folder`, which also holds
    // the writer's own temporary files, so a full system temporary folder
    // cannot cut the workbook short. Nothing is left behind unless it is saved.
    explicit WorkbookWriter(const std::string& folder, RowStorage rows = RowStorage::Streamed);
    WorkbookWriter(const std::string& folder, OutputFiles& files,
                   RowStorage rows = RowStorage::Streamed);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // A new sheet at the end; it receives the cells from now on.
    void addSheet(const std::string& name);
    int sheetCount() const;

    // A cell of the current sheet, 1-based; rows never go back. A text longer
    // than a cell holds is cut to its first 32,767 UTF-16 units (never inside
    // a character) and says so; values no cell can hold are refused.
    CellWritten setCell(int row, int column, const CellValue& value);
    CellWritten setCell(int row, int column, const CellValue& value, const CellLook& look);

    // Puts a row of the current sheet at an outline level (0 to kMaxRowLevel,
    // beyond is the deepest), before its cells are written; the sheet then
    // folds each group into the row above it, as a summary task holds its
    // subtasks.
    void setRowLevel(int row, int level);

    // Fits the columns of a sheet (1-based) to the widest text shown in each.
    void fitColumns(int sheet);
    // The selected cell of the current sheet.
    void selectCell(int row, int column);
    // The sheet shown when the workbook is opened (1-based).
    void activate(int sheet);

    // Finishes the file and gives it its name: `path`, replaced only when
    // `replace`; or the first free `nameFor(1)`, `nameFor(2)`, ... in the
    // folder given at the start. Returns the path written. On failure nothing
    // is left behind and the writer cannot be saved again.
    std::string save(const std::string& path, bool replace);
    std::string saveAsNextFree(const std::function<std::string(int)>& nameFor);

private:
    struct State;
    // Fits the columns, closes the book and checks the written file, failures
    // naming `shownPath`.
    void complete(const std::string& shownPath);
    std::unique_ptr<State> m_state;
};

} // namespace taskgrid::workbook
