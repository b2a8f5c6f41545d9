#include "addall.h"

#include "folders/addfolder.h"
#include "folders/filesystem.h"

#include "queue/listview1.h"
#include "queue/paths.h"
#include "shell/errorreport.h"
#include "shell/pointer.h"
#include "shell/settings.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace taskgrid::folders {

namespace {

const QString kLocation = QStringLiteral("in Tessera2021/08/31.Form1.PushButton4_Click ");
const QString kPrompt = QStringLiteral("Enter file extension to load:\r\r"
                                       "(* for all files, txt for all txt files, doc for all "
                                       "doc files, etc.)");
const QString kFolderTitle = QStringLiteral("Please select folder:");

// Names beginning with "~" are the lock and backup files of open documents.
bool isLeftOut(const QString& name)
{
    return name.startsWith(QLatin1Char('~'));
}

QStringList localFiles(const QMimeData* data)
{
    QStringList out;
    if (!data || !data->hasUrls())
        return out;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            out.append(QDir::toNativeSeparators(url.toLocalFile()));
    }
    return out;
}

// Takes the list's drag and drop events before the list sees them, so its
// own moving of entries by drag and drop stays off.
class FileDrop : public QObject
{
public:
    explicit FileDrop(queue::CommandContext& ctx) : QObject(&ctx.list), m_ctx(ctx) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            // Without a list of files there is nothing to drop; otherwise
            // the proposed effect stands.
            if (localFiles(e->mimeData()).isEmpty())
                e->ignore();
            else
                e->acceptProposedAction();
            return true;
        }
        case QEvent::DragLeave:
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const QStringList paths = localFiles(e->mimeData());
            if (paths.isEmpty()) {
                e->ignore();
                return true;
            }
            e->acceptProposedAction();
            drop(paths);
            return true;
        }
        default:
            return false;
        }
    }

private:
    void drop(const QStringList& paths)
    {
        // The scan yields to the event loop; the window may go meanwhile.
        QPointer<queue::ListView1> list(&m_ctx.list);
        for (const QString& path : paths) {
            if (!list)
                return;
            try {
                if (!IsFolder(path)) {
                    list->append(path);
                    continue;
                }
                ScanDroppedFolder(m_ctx.dialogs, path, [&](const QString& found) {
                    if (list)
                        list->append(found);
                });
            } catch (const std::exception&) {
                // No report belongs to a drop; what was added stays and the
                // next dropped path is taken.
            }
        }
    }

    queue::CommandContext m_ctx;
};

} // namespace

void PushButton4_Click(queue::CommandContext& ctx)
{
    app::Guard guard(ctx.dialogs, kLocation);

    QString answer;
    guard.step(100, [&] {
        answer = ctx.dialogs.inputBox(
            kPrompt, QString(),
            ctx.settings.read(app::Settings::kExtension, QStringLiteral("mpp")));
    });
    if (guard.test(100, [&] { return !answer.isEmpty(); }))
        guard.step(100, [&] { ctx.settings.write(app::Settings::kExtension, answer); });
    // A failed test must not end the command: it goes on as if it passed.
    if (!guard.test(102, [&] { return !answer.isEmpty(); }))
        return;
    guard.step(104, [&] { ctx.settings.write(app::Settings::kExtension, answer); });

    QString folder;
    guard.step(106, [&] {
        const QString lastFolder = ctx.settings.read(app::Settings::kLastFolder, QString());
        folder = BrowseForFolder(ctx.dialogs, kFolderTitle, lastFolder);
    });
    if (!guard.test(108, [&] { return !folder.isEmpty(); }))
        return;
    QString lastFolder;
    guard.step(333, [&] { lastFolder = folder; });
    guard.step(334, [&] { ctx.settings.write(app::Settings::kLastFolder, lastFolder); });

    guard.step(110, [&] { ctx.pointer.setPointer(app::BusyPointer); });
    const QChar sep = QDir::separator();
    QStringList folders;
    guard.step(112, [&] { folders = QStringList{folder + sep}; });
    // The walk yields to the event loop; the window may go meanwhile.
    QPointer<queue::ListView1> list(&ctx.list);
    guard.step(114, [&] { GetSubDirectories2016(ctx.dialogs, folders, true); });

    const QString pattern = QStringLiteral("*.") + answer;
    for (const QString& entry : std::as_const(folders)) { // 116
        if (!list)
            return;
        QString dir;
        guard.step(118, [&] { dir = entry.chopped(1); });
        // Cleared first, so a failed listing adds nothing rather than the
        // previous folder's names again.
        QStringList names;
        guard.step(120, [&] { names = ListFilesInFolder(dir, pattern); });
        for (const QString& name : std::as_const(names)) { // 122
            if (!guard.test(124, [&] { return !isLeftOut(name); }))
                continue;
            QString path;
            guard.step(126, [&] { path = dir + sep + name; });
            if (guard.test(128, [&] { return IsQueueableListedFile(path); }))
                guard.step(128, [&] { ctx.list.append(queue::CleanPath(path)); });
        } // 130
    }
    guard.step(132, [&] { ctx.pointer.setPointer(app::DefaultPointer); });
}

void installFileDrop(queue::CommandContext& ctx)
{
    auto* filter = new FileDrop(ctx);
    ctx.list.installEventFilter(filter);
    ctx.list.viewport()->installEventFilter(filter);
    ctx.list.setAcceptDrops(true);
    ctx.list.viewport()->setAcceptDrops(true);
    ctx.list.setDragEnabled(false);
}

} // namespace taskgrid::folders
