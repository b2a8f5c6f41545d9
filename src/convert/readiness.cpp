#include "readiness.h"

#include <exception>

namespace taskgrid::convert {

namespace {

const QString kParagraph = QStringLiteral("\r\n\r\n");

} // namespace

bool IsExcelRunning(SpreadsheetApplicationFactory& spreadsheets)
{
    // Anything that cannot be reached counts as not running.
    try {
        const std::unique_ptr<SpreadsheetApplication> running = spreadsheets.attachRunning();
        return running && running->defaultValue() == QStringLiteral("Microsoft Excel");
    } catch (...) {
        return false;
    }
}

bool WarnIfExcelOpen(SpreadsheetApplicationFactory& spreadsheets, app::Dialogs& dialogs)
{
    if (!IsExcelRunning(spreadsheets))
        return false;
    const QString text =
        QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                       "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.") +
        kParagraph + QStringLiteral("Would you like to proceed anyway?");
    return dialogs.messageBox(text, app::YesNo) != app::AnswerYes;
}

bool CheckExcelInstance(SpreadsheetApplicationFactory& spreadsheets, app::Dialogs& dialogs)
{
    bool created = false;
    try {
        created = spreadsheets.create() != nullptr;
    } catch (...) {
    }
    if (created)
        return true;
    const QString text =
        QStringLiteral("Error 842001. A normal instance of Excel could not be created.") +
        kParagraph + QStringLiteral("1. Please make sure Excel is installed on this computer.") +
        kParagraph +
        QStringLiteral("2. Please open Excel normally and make sure a blank spreadsheet opens "
                       "immediately without any interrupting window (such as an Excel file "
                       "recovery window).") +
        kParagraph +
        QStringLiteral("3. Please make sure that when you double-click on a XLS or XLSX file that "
                       "Excel opens normally without any interrupting messages.") +
        kParagraph +
        QStringLiteral("4. All versions of Excel are supported by this software except for the "
                       "rare Excel Starter and Student editions.");
    try {
        dialogs.messageBox(text, app::OkOnly);
    } catch (...) {
    }
    return false;
}

void CheckProjectInstalled(ProjectApplicationFactory& projects, app::Dialogs& dialogs)
{
    bool created = false;
    try {
        created = projects.create() != nullptr;
    } catch (...) {
    }
    if (created)
        return;
    try {
        dialogs.messageBox(QStringLiteral("Project is not installed on this computer. You need to "
                                          "have it installed to use this software without error."),
                           app::OkOnly);
    } catch (...) {
    }
}

} // namespace taskgrid::convert
