#include "filedrop.h"

#include "folders/addfolder.h"

#include <QAbstractItemView>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace taskgrid::commands {

namespace {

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
    FileDrop(QAbstractItemView& list, const CommandContext& ctx) : QObject(&list), m_ctx(ctx) {}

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
            // The filter may go during the scan; the context is kept by value.
            const CommandContext ctx = m_ctx;
            ListView1_OLEDragDrop(ctx, paths, *parent());
            return true;
        }
        default:
            return false;
        }
    }

private:
    CommandContext m_ctx;
};

} // namespace

void ListView1_OLEDragDrop(const CommandContext& ctx, const QStringList& paths, const QObject& list)
{
    // The scan yields to the event loop; the window, the list and the drop's
    // filter with it may go meanwhile.
    const QPointer<const QObject> alive = &list;
    for (const QString& path : paths) {
        if (!alive)
            return;
        try {
            if (!folders::IsFolder(path)) {
                ctx.list.append(path);
                continue;
            }
            folders::ScanDroppedFolder(ctx.dialogs, path, [&](const QString& found) {
                if (alive)
                    ctx.list.append(found);
            });
        } catch (const std::exception&) {
            // No report belongs to a drop; what was added stays and the
            // next dropped path is taken.
        }
    }
}

void installFileDrop(QAbstractItemView& list, const CommandContext& ctx)
{
    auto* filter = new FileDrop(list, ctx);
    list.installEventFilter(filter);
    list.viewport()->installEventFilter(filter);
    list.setAcceptDrops(true);
    list.viewport()->setAcceptDrops(true);
    list.setDragEnabled(false);
}

} // namespace taskgrid::commands
