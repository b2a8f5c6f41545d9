/*
 * Builds the error box text (the description, then the location and step on the next line, then a
 * screenshot request) and shows it.
 */
#include "errorreport.h"

namespace taskgrid::shell {

QString errorReportText(const QString& description, const QString& location, int step)
{
    // The location ends in a space, so "at line" follows it directly.
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(step) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + kSupportAddress;
}

void showErrorReport(Dialogs& dialogs, const QString& description, const QString& location,
                     int step)
{
    dialogs.messageBox(errorReportText(description, location, step), Exclamation,
                       QStringLiteral("Application Error"));
}

} // namespace taskgrid::shell
