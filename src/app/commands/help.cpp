#include "help.h"

#include "shell/designnames.h"
#include "shell/errorreport.h"
#include "shell/programfolder.h"

#include <QFileInfo>
#include <QUrl>

namespace taskgrid::commands {

const QString kHelpText = QStringLiteral(
    "Please make sure you are able to open your MPP Project  files normally and they display "
    "correct without error or warning message. If there is a message when you first open your "
    "files, this software will not be able to process them.\r\n\r\n"
    "Would you like to see a screenshot of these error messages so you know what I'm talking "
    "about?");

// In the box's details, so the question above stays as it always was.
const QString kColumnsHelp =
    QStringLiteral("Columns: right-click the Import Options frame or the window's background\n"
                   "and choose \"Columns\u2026\" to pick and order the workbook's columns.\n"
                   "For example, check \"Resource Names\" and \"Cost\" and move them up under\n"
                   "\"Task Name\" to see who does each task and what it costs.\n"
                   "\"Outline\" indents the names and groups the rows under their summary tasks.\n"
                   "\"Use the four standard columns\" goes back to Task Name, Duration,\n"
                   "Start Date and Finish Date.");

void showHelp(CommandContext& ctx)
{
    shell::Guard guard(ctx.dialogs, shell::design::locationText(shell::design::Routine::Help));
    // A failed question goes on as if Yes had been chosen.
    int answer = shell::AnswerYes;
    guard.step(100, [&] {
        answer = ctx.dialogs.messageBox(kHelpText, shell::YesNo, QString(), kColumnsHelp);
    });
    if (answer == shell::AnswerNo)
        return;
    guard.step(102, [&] {
        const QString picture =
            shell::programFolder() + QStringLiteral("/possible-error-messages/error.jpg");
        // Some desktops answer a missing file with an error box of their own;
        // a missing picture must show nothing.
        if (QFileInfo(picture).isFile())
            ctx.desktop.openUrl(QUrl::fromLocalFile(picture));
    });
}

} // namespace taskgrid::commands
