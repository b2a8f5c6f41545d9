/*
 * Asks the open-file dialog for one or more files and queues them. A lone path is queued as given.
 * A multiple selection comes back as the folder followed by the names, split on NUL characters,
 * and each name is joined to that folder and cleaned before queueing. A selection too large for
 * the dialog's buffer ends in a message pointing to Add All.
 */
#include "addfiles.h"

#include "queue/paths.h"

#include "shell/designnames.h"
#include "shell/errorreport.h"
#include "shell/failure.h"

#include <QDir>

namespace taskgrid::commands {

namespace {

const QString kLocation = shell::design::locationText(shell::design::Routine::AddFiles);

} // namespace

void addFiles(CommandContext& ctx)
{
    shell::Guard guard(ctx.dialogs, kLocation);

    shell::OpenFileRequest request;
    guard.step(100, [&] {
        request.title = kOpenFileTitle;
        request.filter = kOpenFileFilter;
        request.flags = kOpenFileFlags;
    });

    QString fileName;
    bool tooMany = false;
    guard.step(102, [&] {
        try {
            fileName = ctx.dialogs.openFile(request);
        } catch (const shell::Failure& f) {
            // Only the buffer error means too many files; any other failure is rethrown to the
            // guard's step.
            if (f.number() != shell::kBufferTooSmall)
                throw;
            tooMany = true;
        }
    });
    if (tooMany) {
        guard.step(102, [&] {
            ctx.dialogs.messageBox(QStringLiteral("You've selected too many files to add.\r\r"
                                                  "Please try adding via the \"Add All\" button."),
                                   shell::OkOnly);
        });
        return;
    }

    if (!guard.test(104, [&] { return !fileName.isEmpty(); }))
        return;

    QStringList parts;
    guard.step(106, [&] { parts = fileName.split(QChar(0)); });

    // Example: "C:\a.mpp" gives one part and is queued uncleaned; "C:\d", "a.mpp", "b.mpp" gives
    // three and queues C:\d\a.mpp and C:\d\b.mpp.
    if (guard.test(108, [&] { return parts.size() <= 1; })) {
        guard.step(110, [&] { ctx.list.append(parts.value(0)); });
        return;
    }

    const QString folder = parts.front();
    for (qsizetype i = 1; i < parts.size(); ++i) { // 112
        // A failure here costs this one file; the others are still added.
        guard.step(114, [&] {
            if (!parts[i].isEmpty())
                ctx.list.append(queue::CleanPath(folder + QDir::separator() + parts[i]));
        });
    }
}

} // namespace taskgrid::commands
