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

// How a run ended, for callers that need more than the messages (the batch
// converter's exit status); the window ignores it.
struct RunOutcome
{
    enum class Ending { Abandoned, NoFiles, Done };
    Ending ending = Ending::Abandoned;
    QStringList notImported; // queued paths, in queue order
};

// "Start Importing Project Files": the whole run.
RunOutcome PushButton2_Click(RunView& view, app::Dialogs& dialogs,
                             ProjectApplicationFactory& projects,
                             SpreadsheetApplicationFactory& spreadsheets);

} // namespace taskgrid::convert
