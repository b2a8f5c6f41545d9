#pragma once

#include "app/dialogs.h"
#include "projectapp.h"
#include "runview.h"
#include "spreadsheetapp.h"

#include <QString>

namespace taskgrid::convert {

// The part of a path after its last backslash, or the whole path.
QString FileNameFromPath(const QString& path);

// "Start Importing Project Files": the whole run.
void PushButton2_Click(RunView& view, app::Dialogs& dialogs, ProjectApplicationFactory& projects,
                       SpreadsheetApplicationFactory& spreadsheets);

} // namespace taskgrid::convert
