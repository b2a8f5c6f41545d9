#include "readiness.h"

namespace taskgrid::convert {

bool IsExcelRunning(SpreadsheetApplicationFactory&)
{
    return false;
}

bool WarnIfExcelOpen(SpreadsheetApplicationFactory&, app::Dialogs&)
{
    return false;
}

bool CheckExcelInstance(SpreadsheetApplicationFactory&, app::Dialogs&)
{
    return true;
}

void CheckProjectInstalled(ProjectApplicationFactory&, app::Dialogs&) {}

} // namespace taskgrid::convert
