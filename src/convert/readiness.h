#pragma once

#include "shell/dialogs.h"

namespace taskgrid::convert {

// What the start-up checks look at: the schedule reader and the workbook
// writer are built into the program, so both are always there. Tests say
// otherwise to see the checks answer.
struct ConversionTools
{
    bool workbookWriter = true;
    bool scheduleReader = true;
};

// False when no workbook can be written: the program must end after the
// message. No spreadsheet program is ever driven, so nothing warns that one
// is open before a run.
bool CheckExcelInstance(const ConversionTools& tools, shell::Dialogs& dialogs);
void CheckProjectInstalled(const ConversionTools& tools, shell::Dialogs& dialogs);

} // namespace taskgrid::convert
