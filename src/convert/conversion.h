#pragma once

#include "schedule/model.h"
#include "schedule/rows.h"
#include "shell/designnames.h"
#include "shell/dialogs.h"

#include <QList>
#include <QString>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace taskgrid::workbook {
class OutputFiles;
}

// The conversion: every queued path read through the schedule reader, its
// rows written straight into a workbook that streams to its file. The window's
// Start Import and the batch converter both run it.
namespace taskgrid::convert {

// The part of a path after its last separator, or the whole path.
QString FileNameFromPath(const QString& path);

// Writes control characters as \n, \r, \t or \xHH, so that a path with a line
// break cannot pass for two files on a line of its own.
QString escapedPath(const QString& path);

// A queued file the run did not import, and why.
struct NotImported
{
    QString path;   // the queue entry's text
    QString reason; // what the reader said, or why the run left the file out

    // "path: reason" on one line, the path escaped.
    QString line() const;

    friend bool operator==(const NotImported&, const NotImported&) = default;
};

// A file some of whose texts were longer than a cell holds: each was cut to
// its first 32,767 UTF-16 units and the file still imported.
struct CutCells
{
    QString path;
    int cells = 0;

    // "N cells cut to the first 32,767 characters a cell holds".
    QString notice() const;
    // "path: " and the notice, the path escaped.
    QString line() const;

    friend bool operator==(const CutCells&, const CutCells&) = default;
};

// The reason given for the file whose tasks no longer fit on the one sheet,
// and for every file after it.
inline const QString kSheetFull = QStringLiteral("the sheet is full");

enum class CombineMode { OneSheet, MultiSheet };

// Where the error reports of Start Import say they come from.
inline const QString kStartImportLocation =
    shell::design::locationText(shell::design::Routine::StartImport);

// What to convert and where the workbook goes.
struct ConversionRequest
{
    CombineMode mode = CombineMode::OneSheet;
    std::vector<schedule::Field> columns{std::begin(schedule::kFourFields),
                                         std::end(schedule::kFourFields)};
    // Each name cell indented by its task's outline level and the rows grouped
    // under their summary tasks, as Project folds them.
    bool outline = false;
    // The next free "BookN.xlsx" in this folder (created when needed)...
    QString outputFolder;
    // ...or this file, an existing one replaced only when `replace`.
    QString outputFile;
    bool replace = false;
    // Tests simulate failing disks and readers here; the real ones otherwise.
    workbook::OutputFiles* files = nullptr;
    std::function<schedule::ReadResult(const std::string& path)> read;
};

// The file queue as the run reads it: the count when the run starts and
// again for each file's share of the progress, and each entry's text.
class ConversionQueue
{
public:
    virtual ~ConversionQueue() = default;
    virtual int count() = 0;
    virtual QString text(int position) = 0; // 1-based
};

// What the run tells while it works. Every call may throw shell::Failure: it is
// reported with its step and the run goes on.
class ConversionObserver
{
public:
    virtual ~ConversionObserver() = default;
    virtual void setBusy() {}                  // a file is being worked on
    virtual void showProgress(double) {}       // 0 to 100: the share of files started
    virtual void showStatus(const QString&) {} // "Processing: name"
    virtual void yield() {}                    // twice for each file
    virtual void fileNotImported(const NotImported&) {}
    virtual void workbookSaved(const QString&) {}
};

// How a run ended.
struct ConversionOutcome
{
    QList<NotImported> notImported; // in queue order
    QList<CutCells> cutCells;       // in queue order
    QString savedAs;                // the workbook's file; empty when none was written
};

// The run over a queue that is not empty. Failures that can happen (a full
// sheet, a value no cell holds, a save that fails) are reported through
// `dialogs` with the location "PushButton2_Click" and their step numbers;
// files that cannot be read are listed, not reported.
ConversionOutcome runConversion(const ConversionRequest& request, ConversionQueue& queue,
                                ConversionObserver& observer, shell::Dialogs& dialogs);

// A list of paths as a queue.
class ListQueue : public ConversionQueue
{
public:
    explicit ListQueue(QList<QString> paths) : m_paths(std::move(paths)) {}
    int count() override { return static_cast<int>(m_paths.size()); }
    QString text(int position) override { return m_paths.value(position - 1); }

private:
    QList<QString> m_paths;
};

} // namespace taskgrid::convert
