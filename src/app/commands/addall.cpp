#include "addall.h"

#include "folders/addfolder.h"
#include "queue/paths.h"
#include "shell/designnames.h"
#include "shell/errorreport.h"

#include <QDir>
#include <QPointer>

namespace taskgrid::commands {

namespace {

const QString kLocation = shell::design::locationText(shell::design::Routine::AddAllFilesInFolder);
const QString kPrompt = QStringLiteral("Enter file extension to load:\r\r"
                                       "(* for all files, txt for all txt files, doc for all "
                                       "doc files, etc.)");
const QString kFolderTitle = QStringLiteral("Please select folder:");

// Names beginning with "~" are the lock and backup files of open documents.
bool isLeftOut(const QString& name)
{
    return name.startsWith(QLatin1Char('~'));
}

} // namespace

void addAllFilesInFolder(CommandContext& ctx)
{
    shell::Guard guard(ctx.dialogs, kLocation);

    QString answer;
    guard.step(100, [&] {
        answer = ctx.dialogs.inputBox(kPrompt, QString(),
                                      ctx.settings.read(shell::Settings::kExtension));
    });
    if (guard.test(100, [&] { return !answer.isEmpty(); }))
        guard.step(100, [&] { ctx.settings.write(shell::Settings::kExtension, answer); });
    // A failed test must not end the command: it goes on as if it passed.
    if (!guard.test(102, [&] { return !answer.isEmpty(); }))
        return;
    guard.step(104, [&] { ctx.settings.write(shell::Settings::kExtension, answer); });

    QString folder;
    guard.step(106, [&] {
        const QString lastFolder = ctx.settings.read(shell::Settings::kLastFolder);
        folder = folders::BrowseForFolder(ctx.dialogs, kFolderTitle, lastFolder);
    });
    if (!guard.test(108, [&] { return !folder.isEmpty(); }))
        return;
    QString lastFolder;
    guard.step(333, [&] { lastFolder = folder; });
    guard.step(334, [&] { ctx.settings.write(shell::Settings::kLastFolder, lastFolder); });

    guard.step(110, [&] { ctx.pointer.setPointer(shell::BusyPointer); });
    const QChar sep = QDir::separator();
    QStringList folderList;
    guard.step(112, [&] { folderList = QStringList{folder + sep}; });
    // The walk yields to the event loop; the window and its list may go
    // meanwhile. A queue that is no object cannot go that way.
    QObject* const listObject = dynamic_cast<QObject*>(&ctx.list);
    const QPointer<QObject> list = listObject;
    guard.step(114, [&] { folders::collectSubfolders(ctx.dialogs, folderList, true); });

    const QString pattern = QStringLiteral("*.") + answer;
    for (const QString& entry : std::as_const(folderList)) { // 116
        if (listObject && !list)
            return;
        QString dir;
        guard.step(118, [&] { dir = entry.chopped(1); });
        // Cleared first, so a failed listing adds nothing rather than the
        // previous folder's names again.
        QStringList names;
        guard.step(120, [&] { names = folders::ListFilesInFolder(dir, pattern); });
        for (const QString& name : std::as_const(names)) { // 122
            if (!guard.test(124, [&] { return !isLeftOut(name); }))
                continue;
            QString path;
            guard.step(126, [&] { path = dir + sep + name; });
            if (guard.test(128, [&] { return folders::IsQueueableListedFile(path); }))
                guard.step(128, [&] { ctx.list.append(queue::CleanPath(path)); });
        } // 130
    }
    guard.step(132, [&] { ctx.pointer.setPointer(shell::DefaultPointer); });
}

} // namespace taskgrid::commands
