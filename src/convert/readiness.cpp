/*
 * Start-up checks that read the ConversionTools flags and show an OK-only message for a flag that
 * is false; only the workbook check reports its outcome to the caller.
 */
#include "readiness.h"

#include <exception>

namespace taskgrid::convert {

namespace {

// A blank line between the numbered paragraphs of the message, written as two CRLF pairs.
const QString kParagraph = QStringLiteral("\r\n\r\n");

} // namespace

bool CheckExcelInstance(const ConversionTools& tools, shell::Dialogs& dialogs)
{
    if (tools.workbookWriter)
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
    // A failure while showing the box is swallowed, so the caller still gets false and can end the
    // program.
    try {
        dialogs.messageBox(text, shell::OkOnly);
    } catch (...) {
    }
    return false;
}

void CheckProjectInstalled(const ConversionTools& tools, shell::Dialogs& dialogs)
{
    if (tools.scheduleReader)
        return;
    // The same swallowing applies here; the project check returns nothing, so the caller goes on
    // whatever happens.
    try {
        dialogs.messageBox(QStringLiteral("Project is not installed on this computer. You need to "
                                          "have it installed to use this software without error."),
                           shell::OkOnly);
    } catch (...) {
    }
}

} // namespace taskgrid::convert
