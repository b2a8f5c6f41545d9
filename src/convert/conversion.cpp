#include "conversion.h"

#include "columncells.h"
#include "columns.h"
#include "schedule/reader.h"
#include "shell/errorreport.h"
#include "shell/failure.h"
#include "workbook/error.h"
#include "workbook/outputfiles.h"
#include "workbook/writer.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <exception>
#include <memory>
#include <optional>

namespace taskgrid::convert {

QString FileNameFromPath(const QString& path)
{
    // Queued paths use the platform's separator.
    const qsizetype i = path.lastIndexOf(QDir::separator());
    return i < 0 ? path : path.mid(i + 1);
}

QString escapedPath(const QString& path)
{
    QString shown;
    shown.reserve(path.size());
    for (const QChar c : path) {
        if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(static_cast<uint>(c.unicode()), 2, 16,
                                                 QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString NotImported::line() const
{
    return escapedPath(path) + QStringLiteral(": ") + reason;
}

QString CutCells::notice() const
{
    return (cells == 1 ? QStringLiteral("1 cell") : QStringLiteral("%1 cells").arg(cells)) +
           QStringLiteral(" cut to the first 32,767 characters a cell holds");
}

QString CutCells::line() const
{
    return escapedPath(path) + QStringLiteral(": ") + notice();
}

namespace {

// Tasks are counted with a 16-bit index.
constexpr int kMaxTasks = 32767;

// The step numbers the error report quotes, written as the run's handler
// numbers its statement groups. The task loop is the same in both modes with
// numbers of its own. Columns after the fourth, which only the batch converter
// asks for, share the fourth's step.
struct ModeSteps
{
    int headers[4]; // the header cells
    int taskCount;  // the tasks are counted
    int cells[4];   // a task's cells
    int fit;        // the columns are fitted
    int select;     // the selection at the end
    int save;       // the hand-over: the workbook is written
};

constexpr ModeSteps kOneSheet{{124, 126, 128, 130}, 154, {160, 162, 164, 166}, 208, 210, 212};
constexpr ModeSteps kMultiSheet{{244, 246, 248, 250}, 260, {266, 268, 270, 272}, 312, 324, 326};

// Per file, before it is read: the yield, the busy pointer, the progress and
// the status text with the second yield.
struct FileSteps
{
    int yield;
    int busy;
    int progress;
    int path;
};

constexpr FileSteps kOneSheetFile{132, 136, 134, 138};
constexpr FileSteps kMultiSheetFile{226, 228, 228, 232};

// "Sheet1" holds the one sheet's rows; "Sheet2" and "Sheet3" stay as a new
// workbook has them. In multi-sheet mode each file's sheet is named as a
// spreadsheet names a sheet added to a new workbook of three: "Sheet4" on.
constexpr int kNewWorkbookSheets = 3;

// The workbook takes UTF-8 paths on every platform, with the platform's
// separators (the path it gives back is shown).
std::string local(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

class Conversion
{
public:
    Conversion(const ConversionRequest& request, ConversionQueue& queue,
               ConversionObserver& observer, shell::Dialogs& dialogs)
        : m_request(request), m_queue(queue), m_observer(observer),
          m_guard(dialogs, kStartImportLocation),
          m_steps(request.mode == CombineMode::OneSheet ? kOneSheet : kMultiSheet),
          m_fileSteps(request.mode == CombineMode::OneSheet ? kOneSheetFile : kMultiSheetFile)
    {}

    ConversionOutcome run();

private:
    void startWorkbook();
    void oneSheetFile(int n);
    void multiSheetFile(int n);
    // The yields, progress and status of file n.
    void beginFile(int n);
    std::optional<schedule::Schedule> read();
    void writeHeaders();
    void writeTasks(const schedule::Schedule& schedule);
    bool sheetFull();
    void recordNotImported(const QString& reason);
    void save();
    int columnCount() const { return static_cast<int>(m_request.columns.size()); }
    // Runs f(writer) when the workbook was started. Without one nothing is
    // written, and the reason is reported once, where it would have been saved.
    template <class F> void withWriter(F&& f)
    {
        if (m_writer)
            f(*m_writer);
    }

    const ConversionRequest& m_request;
    ConversionQueue& m_queue;
    ConversionObserver& m_observer;
    shell::Guard m_guard;
    const ModeSteps& m_steps;
    const FileSteps& m_fileSteps;

    ConversionOutcome m_outcome;
    std::unique_ptr<workbook::WorkbookWriter> m_writer;
    QString m_startFailure;
    QString m_path;
    int m_row = 2;
    int m_cut = 0; // cells of the current file cut to fit
    bool m_sheetFull = false;
};

ConversionOutcome Conversion::run()
{
    // 114: the mode was chosen by the caller.
    startWorkbook();
    if (m_request.mode == CombineMode::OneSheet) {
        withWriter([](workbook::WorkbookWriter& w) { w.addSheet("Sheet1"); });
        m_row = 2; // 122
        writeHeaders();
    }

    // The queue's count is read once; a count that cannot be read leaves
    // nothing to convert.
    int count = 0;
    if (m_guard.step(m_fileSteps.yield, [&] { count = m_queue.count(); })) {
        for (int n = 1; n <= count; ++n) {
            if (m_request.mode == CombineMode::OneSheet)
                oneSheetFile(n);
            else
                multiSheetFile(n);
            if (n == INT_MAX)
                break;
        }
    }

    if (m_request.mode == CombineMode::OneSheet) {
        m_guard.step(m_steps.fit,
                     [&] { withWriter([](workbook::WorkbookWriter& w) { w.fitColumns(1); }); });
        m_guard.step(m_steps.select, [&] {
            withWriter([](workbook::WorkbookWriter& w) {
                w.selectCell(1, 1);
                // The new workbook's other two sheets.
                for (int i = 2; i <= kNewWorkbookSheets; ++i)
                    w.addSheet("Sheet" + std::to_string(i));
                w.activate(1);
            });
        });
    } else {
        // Every sheet is fitted, each as the last one would be.
        m_guard.step(m_steps.fit, [&] {
            withWriter([](workbook::WorkbookWriter& w) {
                for (int i = 1; i <= w.sheetCount(); ++i)
                    w.fitColumns(i);
            });
        });
        // 314-322: the three temporary sheets are deleted while the workbook
        // holds more than one sheet; with no sheet of a file the third stays.
        m_guard.step(m_steps.select, [&] {
            withWriter([](workbook::WorkbookWriter& w) {
                if (w.sheetCount() == 0)
                    w.addSheet("Temp Sheet xx3");
                w.activate(1);
            });
        });
    }
    save();
    return m_outcome;
}

void Conversion::startWorkbook()
{
    // 116-120 or 214-224: a failure here shows when the workbook is saved.
    const QString folder = m_request.outputFile.isEmpty() ? m_request.outputFolder
                                                          : QFileInfo(m_request.outputFile).path();
    try {
        if (m_request.outputFile.isEmpty() && !QDir().mkpath(folder)) {
            throw workbook::Error(workbook::kPathNotFound,
                                  "Path not found: cannot create the folder " + local(folder));
        }
        workbook::OutputFiles& output =
            m_request.files ? *m_request.files : workbook::systemOutputFiles();
        // One sheet streams; so do the sheets of a run of up to a few hundred files.
        int fileCount = 0;
        try {
            fileCount = m_queue.count();
        } catch (const shell::Failure&) {
            fileCount = 0; // the run reports it where it reads the count
        }
        const workbook::RowStorage rows =
            m_request.mode == CombineMode::OneSheet || fileCount <= workbook::kMostStreamedSheets
                ? workbook::RowStorage::Streamed
                : workbook::RowStorage::Held;
        m_writer = std::make_unique<workbook::WorkbookWriter>(local(folder), output, rows);
    } catch (const workbook::Error& e) {
        m_startFailure = QString::fromUtf8(e.what());
    } catch (const std::bad_alloc&) {
        m_startFailure = QStringLiteral("Out of memory");
    }
}

void Conversion::beginFile(int n)
{
    m_guard.step(m_fileSteps.yield, [&] { m_observer.yield(); });
    m_guard.step(m_fileSteps.busy, [&] { m_observer.setBusy(); });
    m_guard.step(m_fileSteps.progress, [&] {
        // Read again: files added during the run change the share.
        const int count = m_queue.count();
        if (count == 0)
            throw shell::Failure(shell::ErrorNumber::DivisionByZero,
                                 QStringLiteral("Division by zero"));
        m_observer.showProgress(static_cast<double>(n) / count * 100.0);
    });
    // Never open the previous file again when this entry cannot be read.
    m_path.clear();
    m_guard.step(m_fileSteps.path, [&] { m_path = m_queue.text(n); });
    m_guard.step(m_fileSteps.path, [&] {
        m_observer.showStatus(QStringLiteral("Processing: ") + FileNameFromPath(m_path));
    });
    m_guard.step(m_fileSteps.path, [&] { m_observer.yield(); });
    m_cut = 0;
}

std::optional<schedule::Schedule> Conversion::read()
{
    // 142 or 236: a file that cannot be read is listed, not reported.
    schedule::ReadResult result;
    try {
        const std::string path = m_path.toStdString(); // UTF-8 on every platform
        // The links, assignments and notes are read only for their columns.
        result =
            m_request.read
                ? m_request.read(path)
                : schedule::readScheduleFile(path, schedule::readOptionsFor(m_request.columns));
    } catch (const std::bad_alloc&) {
        result = schedule::ReadResult::failure("out of memory");
    } catch (const std::exception&) {
        // A reader fault on hostile input still only means the file cannot be opened.
        result = schedule::ReadResult::failure("damaged file");
    }
    if (!result.ok()) {
        recordNotImported(QString::fromStdString(result.error.description));
        return std::nullopt;
    }
    return std::move(result.schedule);
}

void Conversion::oneSheetFile(int n)
{
    beginFile(n);
    // Nothing more can be written: the file is not even opened.
    if (m_sheetFull) {
        recordNotImported(kSheetFull);
    } else if (const std::optional<schedule::Schedule> schedule = read()) {
        writeTasks(*schedule);
    }
    m_guard.step(204, [&] { m_observer.setBusy(); });
}

void Conversion::multiSheetFile(int n)
{
    beginFile(n);
    const std::optional<schedule::Schedule> schedule = read();
    if (!schedule)
        return;
    // Without its sheet the file's rows would land on the sheet before it.
    const bool added = m_guard.step(242, [&] {
        withWriter([](workbook::WorkbookWriter& w) {
            w.addSheet("Sheet" + std::to_string(kNewWorkbookSheets + w.sheetCount() + 1));
        });
    });
    if (!added) {
        recordNotImported(QStringLiteral("no sheet could be added for it"));
        return;
    }
    writeHeaders();
    m_row = 2; // 258
    writeTasks(*schedule);
}

void Conversion::writeHeaders()
{
    for (int column = 1; column <= columnCount(); ++column) {
        m_guard.step(m_steps.headers[std::min(column, 4) - 1], [&] {
            withWriter([&](workbook::WorkbookWriter& w) {
                w.setCell(1, column, columnHeader(m_request.columns[std::size_t(column) - 1]));
            });
        });
    }
}

void Conversion::writeTasks(const schedule::Schedule& schedule)
{
    if (schedule.tasks.size() > static_cast<std::size_t>(kMaxTasks)) {
        // Without a bound the tasks cannot be walked.
        m_guard.report(QStringLiteral("Overflow"), m_steps.taskCount);
        recordNotImported(QStringLiteral("more than 32,767 tasks"));
        return;
    }
    // The project column: the file's name as the progress text shows it.
    const std::string projectName = FileNameFromPath(m_path).toStdString();
    const std::string costFormat = currencyFormat(schedule.properties.currency);
    for (const schedule::Task& task : schedule.tasks) {
        // An empty task entry writes nothing.
        if (task.blank)
            continue;
        if (sheetFull())
            break;
        if (m_request.outline) {
            m_guard.step(m_steps.cells[0], [&] {
                withWriter(
                    [&](workbook::WorkbookWriter& w) { w.setRowLevel(m_row, rowLevel(task)); });
            });
        }
        for (int column = 1; column <= columnCount(); ++column) {
            m_guard.step(m_steps.cells[std::min(column, 4) - 1], [&] {
                const schedule::Field field = m_request.columns[std::size_t(column) - 1];
                const workbook::CellValue value =
                    cellOf(task, field, schedule.properties, projectName);
                const workbook::CellLook look =
                    cellLook(task, field, costFormat, m_request.outline);
                withWriter([&](workbook::WorkbookWriter& w) {
                    if (w.setCell(m_row, column, value, look) == workbook::CellWritten::Cut)
                        ++m_cut;
                });
            });
        }
        ++m_row;
    }
    if (m_cut > 0)
        m_outcome.cutCells.append(CutCells{m_path, m_cut});
}

bool Conversion::sheetFull()
{
    if (m_request.mode != CombineMode::OneSheet || m_row <= workbook::kMaxRows)
        return false;
    // Said once: every further cell would fail the same way, each with a box
    // to click away. This file and all later ones are listed instead.
    if (!m_sheetFull) {
        m_sheetFull = true;
        m_guard.report(QStringLiteral("The sheet is full: all its %1 rows are used, so the tasks "
                                      "that follow cannot be written")
                           .arg(workbook::kMaxRows),
                       m_steps.cells[0]);
        recordNotImported(kSheetFull);
    }
    return true;
}

void Conversion::recordNotImported(const QString& reason)
{
    const NotImported file{m_path, reason};
    m_outcome.notImported.append(file);
    m_guard.step(m_fileSteps.path, [&] { m_observer.fileNotImported(file); });
}

void Conversion::save()
{
    m_guard.step(m_steps.save, [&] {
        if (!m_writer)
            throw shell::Failure(shell::ErrorNumber::FileAccess, m_startFailure);
        const std::string written =
            m_request.outputFile.isEmpty()
                ? m_writer->saveAsNextFree(
                      [](int n) { return "Book" + std::to_string(n) + ".xlsx"; })
                : m_writer->save(local(m_request.outputFile), m_request.replace);
        m_outcome.savedAs = QString::fromStdString(written);
    });
    // Whatever happened, the workbook's temporary files go now.
    m_writer.reset();
    if (!m_outcome.savedAs.isEmpty())
        m_guard.step(m_steps.save, [&] { m_observer.workbookSaved(m_outcome.savedAs); });
}

} // namespace

ConversionOutcome runConversion(const ConversionRequest& request, ConversionQueue& queue,
                                ConversionObserver& observer, shell::Dialogs& dialogs)
{
    return Conversion(request, queue, observer, dialogs).run();
}

} // namespace taskgrid::convert
