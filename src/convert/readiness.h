#pragma once

#include "projectapp.h"
#include "shell/dialogs.h"
#include "spreadsheetapp.h"

namespace taskgrid::convert {

bool IsExcelRunning(SpreadsheetApplicationFactory& spreadsheets);
// True means abandon the run.
bool WarnIfExcelOpen(SpreadsheetApplicationFactory& spreadsheets, app::Dialogs& dialogs);
// False when no spreadsheet application can be created: the program must end.
bool CheckExcelInstance(SpreadsheetApplicationFactory& spreadsheets, app::Dialogs& dialogs);
void CheckProjectInstalled(ProjectApplicationFactory& projects, app::Dialogs& dialogs);

} // namespace taskgrid::convert
