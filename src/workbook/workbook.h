#pragma once

#include "cellvalue.h"
#include "stringpool.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The in-memory workbook: sheets in order, cells, the active sheet, the
// selection and fitted column widths, written out as .xlsx. Every operation
// that cannot be done throws workbook::Error.
namespace taskgrid::workbook {

class OutputFiles;

// A sheet's identity; it stays valid while sheets are added, moved or deleted
// around it, and is refused once that sheet is deleted.
using SheetId = std::uint32_t;

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

class Workbook
{
public:
    // A new workbook: "Sheet1", "Sheet2", "Sheet3", the first active.
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    SheetId sheetAt(int index) const;                              // 1-based
    std::optional<SheetId> findSheet(std::string_view name) const; // any letter case
    int indexOf(SheetId sheet) const;                              // 1-based
    bool exists(SheetId sheet) const;

    const std::string& name(SheetId sheet) const;
    void rename(SheetId sheet, std::string_view name);
    // A new sheet right after `after`, named as a spreadsheet names new sheets
    // ("Sheet4", "Sheet5", ...); it becomes the active sheet.
    SheetId addAfter(SheetId after);
    // Deletes a sheet; the last sheet of a workbook cannot be deleted.
    void remove(SheetId sheet);

    SheetId activeSheet() const { return m_active; }
    void activate(SheetId sheet);

    bool displayAlerts() const { return m_displayAlerts; }
    void setDisplayAlerts(bool on) { m_displayAlerts = on; }

    // Cells are 1-based; an empty value clears the cell.
    void setCell(SheetId sheet, int row, int column, const CellValue& value);
    CellValue cell(SheetId sheet, int row, int column) const;
    std::size_t cellCount(SheetId sheet) const;

    // The selected cell of a sheet, when one was selected.
    void selectCell(SheetId sheet, int row, int column);
    std::optional<std::pair<int, int>> selectedCell(SheetId sheet) const;

    // Fits each column's width to the widest text it shows now.
    void autoFitColumns(SheetId sheet);
    // Column (1-based) to width; empty unless the sheet was auto-fitted.
    std::map<int, double> columnWidths(SheetId sheet) const;

    // Writes the workbook to `path`. An existing file is never replaced unless
    // `replace` is set, and then only by an atomic rename. On failure nothing is
    // left behind.
    void save(const std::string& path, bool replace = false);
    void save(const std::string& path, bool replace, OutputFiles& files);
    // Writes into `folder` under the first name `nameFor(1)`, `nameFor(2)`, ...
    // that is free; returns the full path written.
    std::string saveAsNextFree(const std::string& folder,
                               const std::function<std::string(int)>& nameFor);
    std::string saveAsNextFree(const std::string& folder,
                               const std::function<std::string(int)>& nameFor, OutputFiles& files);

    // Visits a sheet's cells in row, then column order.
    void forEachCell(SheetId sheet,
                     const std::function<void(int row, int column, const CellValue&)>& visit) const;

private:
    struct Cell;
    struct Sheet;

    Sheet& sheet(SheetId id);
    const Sheet& sheet(SheetId id) const;
    CellValue valueOf(const Cell& c) const;
    void checkName(std::string_view name, SheetId except) const;
    std::string writeTemporary(const std::string& folder, OutputFiles& files) const;

    std::vector<std::unique_ptr<Sheet>> m_sheets;
    StringPool m_strings;
    SheetId m_active = 0;
    SheetId m_nextId = 1;
    int m_sheetsNamed = 0; // the number in the last "SheetN" given to a new sheet
    bool m_displayAlerts = true;
};

} // namespace taskgrid::workbook
