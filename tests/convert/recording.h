/*
 * Every call the conversion code makes into the project application, the spreadsheet application
 * and the run's view is appended to one Recorder log as an "area:name<args>" string, using the
 * areas "proj", "xl" and "view". A call throws the app::Failure a test has armed for it. The
 * project side opens FakeFile entries by name and hands out FakeProject and FakeProjectTask
 * wrappers over copies of them. On the spreadsheet side, FakeWorkbooks, FakeWorkbook, FakeSheets
 * and FakeSheet are short-lived handles that all mutate shared FakeBook and SheetData objects, so
 * a test reads the final sheets and cells from the factory's books. Every fake keeps the Recorder
 * by reference, so the Recorder must outlive all of them.
 */
#pragma once

// Recording fakes of the two application interfaces and of the run's view.
// All of them write into one Recorder, so a test sees the interleaving of
// project, spreadsheet and view calls, and can make any call fail.

#include "convert/conversionrun.h"
#include "convert/projectapp.h"
#include "convert/runview.h"
#include "convert/spreadsheetapp.h"
#include "shell/failure.h"
#include "support/qstringprinter.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace taskgrid::convert {
// Lets gtest print a NotImported value by its line() text when an expectation on it fails.
inline void PrintTo(const NotImported& file, std::ostream* os)
{
    *os << file.line().toStdString();
}
} // namespace taskgrid::convert

namespace taskgrid::test {

using convert::Value;

// Renders a Value as both the log and FakeBook::rows show it: strings unchanged, doubles through
// QString::number (2.5 gives "2.5"), and a DateTime as "YYYY-MM-DD hh:mm:ss" with the year padded
// to four digits and every other field to two, so year 5 prints as "0005".
inline std::string show(const Value& v)
{
    if (std::holds_alternative<std::string>(v))
        return std::get<std::string>(v);
    if (std::holds_alternative<double>(v))
        return QString::number(std::get<double>(v)).toStdString();
    if (const auto* t = std::get_if<workbook::DateTime>(&v))
        return QStringLiteral("%1-%2-%3 %4:%5:%6")
            .arg(t->year, 4, 10, QLatin1Char('0'))
            .arg(t->month, 2, 10, QLatin1Char('0'))
            .arg(t->day, 2, 10, QLatin1Char('0'))
            .arg(t->hour, 2, 10, QLatin1Char('0'))
            .arg(t->minute, 2, 10, QLatin1Char('0'))
            .arg(t->second, 2, 10, QLatin1Char('0'))
            .toStdString();
    // Reached for any alternative of Value other than string, double or DateTime; FakeBook::rows
    // uses the same text for a cell that was never written.
    return "<empty>";
}

// Recorder is the single sink shared by every fake: one ordered log plus the armed faults.
class Recorder
{
public:
    // Logs "area:name<args>"; throws when "area:name" or the whole entry is
    // set to fail.
    void call(const std::string& area, const std::string& name, const std::string& args = {})
    {
        const std::string entry = area + ":" + name + args;
        // Logged before the fault check, so a call that throws still appears in the log and a test
        // can see where the run stopped.
        log.push_back(entry);
        // Both the bare "area:name" and the full entry with arguments are looked up.
        // fail("xl:Cells") therefore hits every cell write, while fail("xl:Cells(2,1)=x") hits
        // only the write of "x" to row 2, column 1.
        for (const std::string& key : {area + ":" + name, entry}) {
            // A fault stays armed after it fires, so every later matching call throws the same
            // Failure again.
            if (auto it = m_faults.find(key); it != m_faults.end())
                throw it->second;
        }
    }

    void fail(const std::string& key, int number = 440,
              const QString& description = QStringLiteral("Automation error"))
    {
        // Arming a key a second time replaces its number and description rather than adding
        // another fault.
        m_faults.insert_or_assign(key, app::Failure(number, description));
    }

    // The entries of one area, without the area prefix.
    std::vector<std::string> only(const std::string& area) const
    {
        std::vector<std::string> out;
        const std::string prefix = area + ":";
        for (const std::string& e : log) {
            // A starts-with test: only("xl") turns "xl:Sheets.count" into "Sheets.count" and skips
            // "proj:" and "view:" entries.
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e.substr(prefix.size()));
        }
        return out;
    }

    // Public so a test can compare the whole interleaved sequence across all three areas.
    std::vector<std::string> log;

private:
    // Keyed by either "area:name" or a full logged entry, as call() checks both.
    std::map<std::string, app::Failure> m_faults;
};

// ---- the run's view ------------------------------------------------------

class RecordingView : public convert::RunView
{
public:
    // The view answers from its public fields and logs every query, so a test sees how often and
    // when the run polls it.
    explicit RecordingView(Recorder& r) : m_r(r) {}

    void setPointer(int code) override { m_r.call("view", "pointer=" + std::to_string(code)); }
    void setProgressValue(double value) override
    {
        m_r.call("view", "progress=" + QString::number(value).toStdString());
    }
    void setProgressText(const QString& text) override
    {
        m_r.call("view", "text=" + text.toStdString());
    }
    void yield() override { m_r.call("view", "yield"); }
    bool option4Selected() override
    {
        m_r.call("view", "option4");
        // Returns the public flag, which is true unless a test clears it.
        return option4;
    }
    int queueCount() override
    {
        m_r.call("view", "queueCount");
        // The count comes from the queue's size, so queueText accepts positions 1 to queueCount().
        return static_cast<int>(queue.size());
    }
    QString queueText(int position) override
    {
        m_r.call("view", "queueText", "(" + std::to_string(position) + ")");
        // Positions count from 1, so position 1 reads queue[0]; a position outside the queue
        // throws std::out_of_range from at(), not an app::Failure.
        return queue.at(position - 1);
    }

    QStringList queue;
    bool option4 = true;

private:
    Recorder& m_r;
};

// ---- the project application ---------------------------------------------

struct FakeTask
{
    std::string name;
    std::string duration;
    workbook::DateTime start;
    workbook::DateTime finish;
};

// FakeFile sets how one schedule file behaves when the fake project application opens it by name.
struct FakeFile
{
    std::optional<int> openError;               // FileOpen fails with this number
    int projectsCount = 1;                      // after a successful open
    bool active = true;                         // an active project after the open
    std::vector<std::optional<FakeTask>> tasks; // nullopt: an empty task entry
    std::optional<int> tasksCount;              // reported in place of tasks.size()
};

class FakeProjectFactory : public convert::ProjectApplicationFactory
{
public:
    explicit FakeProjectFactory(Recorder& r) : m_r(r) {}

    std::unique_ptr<convert::ProjectApplication> create() override;

    // Shared by reference with every application this factory creates, so entries added after
    // create() are still found by FileOpen.
    std::map<QString, FakeFile> files;

private:
    Recorder& m_r;
};

class FakeProjectTask : public convert::ProjectTask
{
public:
    // Keeps its own copy of the task, and each field read logs "proj:<field>[<task name>]".
    FakeProjectTask(Recorder& r, FakeTask t) : m_r(r), m_t(std::move(t)) {}
    Value name() override { return field("name", m_t.name); }
    Value duration() override { return field("duration", m_t.duration); }
    Value Start() override { return field("Start", m_t.start); }
    Value Finish() override { return field("Finish", m_t.finish); }

private:
    template <class T> Value field(const std::string& which, const T& v)
    {
        // The task name in brackets makes each read addressable: reading the duration of task
        // "Design" logs "proj:duration[Design]", which fail() can target alone.
        m_r.call("proj", which, "[" + m_t.name + "]");
        return v;
    }
    Recorder& m_r;
    FakeTask m_t;
};

class FakeProject : public convert::Project
{
public:
    // Copies the FakeFile, so later changes to the factory's map do not reach a project already
    // handed out.
    FakeProject(Recorder& r, const FakeFile& f) : m_r(r), m_f(f) {}
    int tasksCount() override
    {
        m_r.call("proj", "Tasks.count");
        // A set tasksCount replaces the vector's size, so the count the code loops over can differ
        // from the number of entries present.
        return m_f.tasksCount.value_or(static_cast<int>(m_f.tasks.size()));
    }
    std::shared_ptr<convert::ProjectTask> tasksItem(int index) override
    {
        m_r.call("proj", "Tasks.Item", "(" + std::to_string(index) + ")");
        // Indexes count from 1, so Tasks.Item(1) reads tasks[0]; a nullopt entry yields a null
        // task pointer.
        const auto& t = m_f.tasks.at(static_cast<std::size_t>(index) - 1);
        return t ? std::make_shared<FakeProjectTask>(m_r, *t) : nullptr;
    }

private:
    Recorder& m_r;
    FakeFile m_f;
};

class FakeProjectApplication : public convert::ProjectApplication
{
public:
    // The file map is held by reference, while the opened file in m_file is a copy taken at
    // FileOpen.
    FakeProjectApplication(Recorder& r, const std::map<QString, FakeFile>& files)
        : m_r(r), m_files(files)
    {}
    void FileOpen(const QString& name, bool ReadOnly) override
    {
        // The read-only flag shows in the entry, e.g. "proj:FileOpen(a.xml,ReadOnly)", so a test
        // can check how the file was opened.
        m_r.call("proj", "FileOpen", "(" + name.toStdString() + (ReadOnly ? ",ReadOnly)" : ")"));
        auto it = m_files.find(name);
        // An unknown name fails with 1004 and a file with openError fails with that number. Both
        // throw after logging and before m_file is replaced, so a previously opened file stays
        // current.
        if (it == m_files.end())
            throw app::Failure(1004, QStringLiteral("file not found or not readable"));
        if (it->second.openError)
            throw app::Failure(*it->second.openError, QStringLiteral("cannot open"));
        m_file = it->second;
    }
    void setVisible(bool visible) override
    {
        m_r.call("proj", visible ? "Visible=True" : "Visible=False");
    }
    int projectsCount() override
    {
        m_r.call("proj", "Projects.count");
        // Zero until a FileOpen has succeeded.
        return m_file ? m_file->projectsCount : 0;
    }
    std::shared_ptr<convert::Project> ActiveProject() override
    {
        m_r.call("proj", "ActiveProject");
        // Null when nothing has been opened or the opened file is marked inactive.
        if (!m_file || !m_file->active)
            return nullptr;
        return std::make_shared<FakeProject>(m_r, *m_file);
    }
    void FileClose(int save) override
    {
        // Closing is only logged; m_file is kept, so a later ActiveProject still returns the same
        // file.
        m_r.call("proj", "FileClose", "(" + std::to_string(save) + ")");
    }
    void quit() override { m_r.call("proj", "quit"); }

private:
    Recorder& m_r;
    const std::map<QString, FakeFile>& m_files;
    std::optional<FakeFile> m_file;
};

inline std::unique_ptr<convert::ProjectApplication> FakeProjectFactory::create()
{
    // Logged before the application exists, so fail("proj:create") makes creation itself throw.
    m_r.call("proj", "create");
    return std::make_unique<FakeProjectApplication>(m_r, files);
}

// ---- the spreadsheet application -------------------------------------------

// The workbook as the fake spreadsheet holds it; tests read the result here.
struct FakeBook
{
    // One sheet's state, shared by every FakeSheet handle for it; cells are keyed by (row, column)
    // counting from 1.
    struct SheetData
    {
        std::string name;
        std::map<std::pair<int, int>, Value> cells;
        bool autoFitted = false;
        std::string selectedRange;
    };

    // Sheets in tab order. active and selected point into this vector and are compared by pointer
    // identity, which Delete relies on.
    std::vector<std::shared_ptr<SheetData>> sheets;
    std::shared_ptr<SheetData> active;
    std::shared_ptr<SheetData> selected;
    // Feeds the default names Sheet1, Sheet2 and onward; it only grows, so a name freed by
    // deleting a sheet is not reused.
    int nextNumber = 1;
    int rowLimit = 1048576; // rows a sheet holds
    QString path;           // the folder it was saved in; empty while unsaved
    // Mirrors the application's DisplayAlerts for this book and decides whether Delete counts a
    // confirmation.
    bool alerts = true;
    bool visible = false;
    // Counts deletions made while alerts were on, so a test can check that alerts were switched
    // off before sheets were removed.
    int confirmationsAsked = 0;

    // Only creates and names the sheet; the caller must push it into sheets itself, as
    // FakeSheets::add and FakeWorkbooks::add do.
    std::shared_ptr<SheetData> addSheet()
    {
        auto s = std::make_shared<SheetData>();
        s->name = "Sheet" + std::to_string(nextNumber++);
        return s;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& s : sheets)
            out.push_back(s->name);
        return out;
    }
    // Rows from 1 as text, "<empty>" for a cell never written.
    static std::vector<std::vector<std::string>> rows(const SheetData& s)
    {
        // The last row is the highest row index ever written. Rows in between with nothing written
        // still appear, so cells at (1,1) and (3,2) give three rows, with row 2 all "<empty>".
        int last = 0;
        for (const auto& [key, value] : s.cells)
            last = std::max(last, key.first);
        std::vector<std::vector<std::string>> out;
        for (int r = 1; r <= last; ++r) {
            std::vector<std::string> row;
            // Only columns 1 to 4 are shown; a cell written further right does not appear in the
            // rows.
            for (int c = 1; c <= 4; ++c) {
                auto it = s.cells.find({r, c});
                row.push_back(it == s.cells.end() ? "<empty>" : show(it->second));
            }
            out.push_back(row);
        }
        return out;
    }
};

class FakeSheet : public convert::Sheet
{
public:
    // Many FakeSheet handles may wrap the same SheetData, so a change made through one is seen by
    // all of them and by the book.
    FakeSheet(Recorder& r, FakeBook& b, std::shared_ptr<FakeBook::SheetData> d)
        : m_r(r), m_b(b), m_d(std::move(d))
    {}
    QString name() override
    {
        m_r.call("xl", "name", "(" + m_d->name + ")");
        return QString::fromStdString(m_d->name);
    }
    void setName(const QString& name) override
    {
        // The new name follows "name=", so renaming to "Tasks" logs "xl:name=Tasks".
        m_r.call("xl", "name=", name.toStdString());
        m_d->name = name.toStdString();
    }
    void Delete() override
    {
        m_r.call("xl", "Delete", "(" + m_d->name + ")");
        // A confirmation is counted only while alerts are on, as a real delete would ask for one
        // then.
        if (m_b.alerts)
            ++m_b.confirmationsAsked;
        // Removes this exact sheet by pointer. If it was the active one, activity moves to the
        // first remaining sheet, or to null when none remain.
        std::erase(m_b.sheets, m_d);
        if (m_b.active == m_d)
            m_b.active = m_b.sheets.empty() ? nullptr : m_b.sheets.front();
    }
    void Select() override
    {
        m_r.call("xl", "Select", "(" + m_d->name + ")");
        m_b.selected = m_d;
    }
    void setCell(int row, int column, const Value& value) override
    {
        m_r.call("xl", "Cells",
                 "(" + std::to_string(row) + "," + std::to_string(column) + ")=" + show(value));
        // Checked after logging, so a write past the last row appears in the log, then throws 1004
        // and leaves the cells unchanged.
        checkRow(row);
        m_d->cells[{row, column}] = value;
    }
    void columnsAutoFit() override
    {
        m_r.call("xl", "AutoFit", "(" + m_d->name + ")");
        m_d->autoFitted = true;
    }
    void rangeSelect(const QString& reference) override
    {
        m_r.call("xl", "Range.Select", "(" + reference.toStdString() + ")");
        m_d->selectedRange = reference.toStdString();
    }
    int rowsCount() override
    {
        m_r.call("xl", "Rows.count");
        // Returns the book's row limit, not the number of rows in use.
        return m_b.rowLimit;
    }
    // Cells past the last row fail as a spreadsheet's do.
    void checkRow(int row) const
    {
        // A row equal to the limit is accepted; with the default limit, row 1048577 is the first
        // to fail.
        if (row > m_b.rowLimit)
            throw app::Failure(1004, QStringLiteral("Application-defined or object-defined error"));
    }

private:
    Recorder& m_r;
    FakeBook& m_b;
    std::shared_ptr<FakeBook::SheetData> m_d;
};

class FakeSheets : public convert::Sheets
{
public:
    FakeSheets(Recorder& r, FakeBook& b) : m_r(r), m_b(b) {}
    int count() override
    {
        m_r.call("xl", "Sheets.count");
        // Counts the book's current sheets, so it drops after each Delete.
        return static_cast<int>(m_b.sheets.size());
    }
    std::shared_ptr<convert::Sheet> item(int index) override
    {
        m_r.call("xl", "Sheets", "(" + std::to_string(index) + ")");
        // Indexes count from 1; zero, negative or too-large indexes fail with number 9, as a real
        // sheet collection does.
        if (index < 1 || index > static_cast<int>(m_b.sheets.size()))
            throw app::Failure(9, QStringLiteral("Subscript out of range"));
        return std::make_shared<FakeSheet>(m_r, m_b, m_b.sheets[index - 1]);
    }
    std::shared_ptr<convert::Sheet> item(const QString& name) override
    {
        m_r.call("xl", "Sheets", "(" + name.toStdString() + ")");
        for (const auto& s : m_b.sheets) {
            // The match is exact and case-sensitive; the first sheet with that name wins, and a
            // missing name fails with number 9.
            if (s->name == name.toStdString())
                return std::make_shared<FakeSheet>(m_r, m_b, s);
        }
        throw app::Failure(9, QStringLiteral("Subscript out of range"));
    }
    std::shared_ptr<convert::Sheet> add(const std::shared_ptr<convert::Sheet>& after) override
    {
        // The after argument only changes the log entry: the new sheet is always appended at the
        // end and becomes the active sheet.
        m_r.call("xl", "Sheets.add", after ? "(after)" : "()");
        auto s = m_b.addSheet();
        m_b.sheets.push_back(s);
        m_b.active = s;
        return std::make_shared<FakeSheet>(m_r, m_b, s);
    }

private:
    Recorder& m_r;
    FakeBook& m_b;
};

class FakeWorkbook : public convert::Workbook
{
public:
    FakeWorkbook(Recorder& r, FakeBook& b) : m_r(r), m_b(b) {}
    std::shared_ptr<convert::Sheet> ActiveSheet() override
    {
        m_r.call("xl", "ActiveSheet");
        return m_b.active ? std::make_shared<FakeSheet>(m_r, m_b, m_b.active) : nullptr;
    }
    std::shared_ptr<convert::Sheets> sheets() override
    {
        // Not logged, so every "xl:Sheets" entry in the log comes from an item() call and not from
        // fetching the collection.
        return std::make_shared<FakeSheets>(m_r, m_b);
    }
    QString name() override
    {
        m_r.call("xl", "Workbook.Name");
        // The name is fixed whatever the book holds, which is why tests expect an output file
        // called Book1.xlsx.
        return QStringLiteral("Book1.xlsx");
    }
    QString path() override
    {
        m_r.call("xl", "Workbook.Path");
        // Empty until the application is made visible with a non-empty savesIn, which stands for
        // the book having been saved.
        return m_b.path;
    }

private:
    Recorder& m_r;
    FakeBook& m_b;
};

class FakeWorkbooks : public convert::Workbooks
{
public:
    FakeWorkbooks(Recorder& r, std::vector<std::shared_ptr<FakeBook>>& books, int rowLimit)
        : m_r(r), m_books(books), m_rowLimit(rowLimit)
    {}
    // A new book starts with three sheets, Sheet1 to Sheet3, the first one active, and the
    // application's row limit.
    void add() override
    {
        m_r.call("xl", "Workbooks.add");
        auto b = std::make_shared<FakeBook>();
        b->rowLimit = m_rowLimit;
        for (int i = 0; i < 3; ++i)
            b->sheets.push_back(b->addSheet());
        b->active = b->sheets.front();
        m_books.push_back(b);
    }
    int count() override
    {
        m_r.call("xl", "Workbooks.count");
        return static_cast<int>(m_books.size());
    }
    std::shared_ptr<convert::Workbook> item(int index) override
    {
        m_r.call("xl", "Workbooks", "(" + std::to_string(index) + ")");
        // Indexes count from 1; an index outside the books throws std::out_of_range from at().
        return std::make_shared<FakeWorkbook>(m_r,
                                              *m_books.at(static_cast<std::size_t>(index) - 1));
    }

private:
    Recorder& m_r;
    std::vector<std::shared_ptr<FakeBook>>& m_books;
    int m_rowLimit;
};

class FakeSpreadsheetApplication : public convert::SpreadsheetApplication
{
public:
    // books is the factory's vector held by reference, so every application the factory creates
    // adds to and changes the same workbooks.
    FakeSpreadsheetApplication(Recorder& r, std::vector<std::shared_ptr<FakeBook>>& books,
                               QString defaultValue, QString savesIn = {}, int rowLimit = 1048576)
        : m_r(r), m_books(books), m_default(std::move(defaultValue)), m_savesIn(std::move(savesIn)),
          m_rowLimit(rowLimit)
    {}
    std::shared_ptr<convert::Workbooks> workbooks() override
    {
        return std::make_shared<FakeWorkbooks>(m_r, m_books, m_rowLimit);
    }
    void setDisplayAlerts(bool on) override
    {
        m_r.call("xl", on ? "DisplayAlerts=True" : "DisplayAlerts=False");
        // Applies to the books that exist now; a book added later starts with alerts on again.
        for (auto& b : m_books)
            b->alerts = on;
    }
    void setVisible(bool visible) override
    {
        m_r.call("xl", visible ? "Visible=True" : "Visible=False");
        // Showing the application sets every book's path to savesIn. Hiding it leaves the paths
        // unchanged, so a book once saved stays saved.
        for (auto& b : m_books) {
            b->visible = visible;
            if (visible)
                b->path = m_savesIn;
        }
    }
    QString defaultValue() override
    {
        m_r.call("xl", "defaultValue");
        return m_default;
    }

private:
    Recorder& m_r;
    std::vector<std::shared_ptr<FakeBook>>& m_books;
    QString m_default;
    QString m_savesIn;
    int m_rowLimit;
};

class FakeSpreadsheetFactory : public convert::SpreadsheetApplicationFactory
{
public:
    explicit FakeSpreadsheetFactory(Recorder& r) : m_r(r) {}

    std::unique_ptr<convert::SpreadsheetApplication> create() override
    {
        m_r.call("xl", "create");
        // A created application answers defaultValue() with a fixed text and uses the factory's
        // savesIn and rowLimit.
        return std::make_unique<FakeSpreadsheetApplication>(
            m_r, books, QStringLiteral("Microsoft Excel"), savesIn, rowLimit);
    }
    std::unique_ptr<convert::SpreadsheetApplication> attachRunning() override
    {
        m_r.call("xl", "attachRunning");
        // Fails with 429 when no running application is set. An attached one answers with the
        // running value and, through the constructor defaults, an empty savesIn and the default
        // row limit.
        if (!running)
            throw app::Failure(429, QStringLiteral("ActiveX component can't create object"));
        return std::make_unique<FakeSpreadsheetApplication>(m_r, books, *running);
    }

    // The default value of a running spreadsheet application, if one runs.
    std::optional<QString> running;
    // Where showing a workbook saves it, as the native hand-over does; empty: nowhere.
    QString savesIn;
    // Rows a sheet of the workbooks holds.
    int rowLimit = 1048576;
    // Every workbook added by any application from this factory, in creation order; tests read
    // results from here.
    std::vector<std::shared_ptr<FakeBook>> books;

private:
    Recorder& m_r;
};

} // namespace taskgrid::test
