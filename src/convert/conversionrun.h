#pragma once

#include "projectapp.h"
#include "runview.h"
#include "shell/dialogs.h"
#include "spreadsheetapp.h"

#include <QString>
#include <QStringList>

namespace taskgrid::convert {

// The part of a path after its last separator, or the whole path.
QString FileNameFromPath(const QString& path);

// A queued file the run did not import, and why.
struct NotImported
{
    QString path;   // the queue entry's text
    QString reason; // what the reader said, or why the run left the file out

    // "path: reason" on one line: control characters in the path are written
    // as \n, \r, \t or \xHH, so a name with a line break cannot pass for two files.
    QString line() const;

    friend bool operator==(const NotImported&, const NotImported&) = default;
};

// How a run ended, for callers that need more than the messages (the batch
// converter's exit status and its list of files).
struct RunOutcome
{
    enum class Ending { Abandoned, NoFiles, Done };
    Ending ending = Ending::Abandoned;
    QList<NotImported> notImported; // in queue order
    QString savedAs;                // the workbook's file, when the hand-over wrote one
};

// The reason given for the file whose tasks no longer fit on the one sheet,
// and for every file after it.
inline const QString kSheetFull = QStringLiteral("the sheet is full");

// "Start Importing Project Files": the whole run.
RunOutcome PushButton2_Click(RunView& view, app::Dialogs& dialogs,
                             ProjectApplicationFactory& projects,
                             SpreadsheetApplicationFactory& spreadsheets);

} // namespace taskgrid::convert
