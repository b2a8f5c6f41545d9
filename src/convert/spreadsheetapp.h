#pragma once

#include "value.h"

#include <QString>

#include <memory>

// The spreadsheet-application interface: the operations the conversion run and
// the readiness checks call. Every operation may throw app::Failure.
namespace taskgrid::convert {

class Sheet
{
public:
    virtual ~Sheet() = default;
    virtual QString name() = 0;
    virtual void setName(const QString& name) = 0;
    virtual void Delete() = 0;
    virtual void Select() = 0;
    // Cells(row, column) := value, both 1-based.
    virtual void setCell(int row, int column, const Value& value) = 0;
    virtual void columnsAutoFit() = 0;                      // Columns.AutoFit
    virtual void rangeSelect(const QString& reference) = 0; // Range("A1").Select
    virtual int rowsCount() = 0;                            // Rows.Count: rows a sheet holds
};

class Sheets
{
public:
    virtual ~Sheets() = default;
    virtual int count() = 0;
    virtual std::shared_ptr<Sheet> item(int index) = 0;           // 1-based
    virtual std::shared_ptr<Sheet> item(const QString& name) = 0; // by name
    // Sheets.add after:=...; the new sheet becomes the active one.
    virtual std::shared_ptr<Sheet> add(const std::shared_ptr<Sheet>& after) = 0;
};

class Workbook
{
public:
    virtual ~Workbook() = default;
    virtual std::shared_ptr<Sheet> ActiveSheet() = 0;
    virtual std::shared_ptr<Sheets> sheets() = 0;
    // Name and Path: the file name and its folder once the workbook is saved;
    // an unsaved workbook has an empty path.
    virtual QString name() = 0;
    virtual QString path() = 0;
};

class Workbooks
{
public:
    virtual ~Workbooks() = default;
    virtual void add() = 0;
    virtual int count() = 0;
    virtual std::shared_ptr<Workbook> item(int index) = 0; // 1-based
};

class SpreadsheetApplication
{
public:
    virtual ~SpreadsheetApplication() = default;
    virtual std::shared_ptr<Workbooks> workbooks() = 0;
    virtual void setDisplayAlerts(bool on) = 0;
    // Visible := True hands the finished workbook to the user.
    virtual void setVisible(bool visible) = 0;
    // The application's default property ("Microsoft Excel" for Excel itself).
    virtual QString defaultValue() = 0;
};

class SpreadsheetApplicationFactory
{
public:
    virtual ~SpreadsheetApplicationFactory() = default;
    // A new instance ("Excel.Application").
    virtual std::unique_ptr<SpreadsheetApplication> create() = 0;
    // The running instance, if any; throws when none can be reached.
    virtual std::unique_ptr<SpreadsheetApplication> attachRunning() = 0;
};

} // namespace taskgrid::convert
