#include "listgestures.h"

#include "app/commands/removeentry.h"
#include "filelist.h"

#include "shell/programfolder.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <exception>
#include <utility>

namespace taskgrid::app {

namespace {

// The gesture handlers have no error report: a failing list operation must
// not escape into the event loop, and the gesture simply does nothing more.
template <class F> void quietly(F&& statements)
{
    try {
        std::forward<F>(statements)();
    } catch (const std::exception&) {
    }
}

} // namespace

ListGestures::ListGestures(FileList& list, const commands::CommandContext& ctx)
    : QObject(&list), m_list(list), m_ctx(ctx), m_cursorSource([] { return QCursor::pos(); })
{
    setObjectName(QStringLiteral("ListGestures"));
    // Moves without a button held restore the window's pointer too.
    list.viewport()->setMouseTracking(true);
    list.installEventFilter(this);
    list.viewport()->installEventFilter(this);
    connect(&list, &QTreeWidget::itemPressed, this, [this] { quietly([this] { itemClick(); }); });
}

ListGestures* ListGestures::of(const FileList& list)
{
    return list.findChild<ListGestures*>(QStringLiteral("ListGestures"),
                                         Qt::FindDirectChildrenOnly);
}

void ListGestures::setCursorSource(std::function<QPoint()> source)
{
    m_cursorSource = std::move(source);
}

int ListGestures::dragPosition() const
{
    return m_dragItem.isValid() ? m_dragItem.row() + 1 : 0;
}

void ListGestures::setDragItem(int position)
{
    QAbstractItemModel* model = m_list.model();
    m_dragItem = position > 0 ? QPersistentModelIndex(model->index(position - 1, 0))
                              : QPersistentModelIndex();
}

bool ListGestures::eventFilter(QObject* watched, QEvent* event)
{
    // The type comes first: the list also sends events while it is being
    // destroyed, and only these few types concern the gestures.
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == &m_list && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
            quietly([this] { commands::removeCurrentEntry(m_ctx); });
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return false;
    }
    if (watched != m_list.viewport())
        return false;

    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    bool consumed = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        quietly([&] { mouseDown(at); });
        break;
    case QEvent::MouseMove:
        // While dragging, the list's own drag-selection would move the
        // current entry by itself, apart from the exchanges.
        quietly([&] { consumed = mouseMove(at); });
        break;
    case QEvent::MouseButtonRelease:
        quietly([this] { mouseUp(); });
        break;
    default:
        // Once the entry is gone the list must not treat the second press as
        // a new click on whatever moved up into its place.
        quietly([&] { consumed = commands::removeCurrentEntry(m_ctx); });
        break;
    }
    return consumed;
}

void ListGestures::itemClick()
{
    FileList& list = m_list;
    const QPixmap picture(shell::programFolder() + QStringLiteral("/drag.ico"));
    // Without a readable picture the list keeps the arrow; the gesture still works.
    list.setCursor(picture.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(picture));
    // Only the list's own entry dragging goes off: its file drops stay on.
    list.setDragEnabled(false);
    setDragItem(list.currentPosition());
}

void ListGestures::mouseDown(const QPoint& at)
{
    m_dragActive = true;
    // A press beside the entries grabs none: the entry of an earlier gesture
    // must not start travelling with the pointer.
    if (m_list.hitTest(at) == 0)
        setDragItem(0);
}

bool ListGestures::mouseMove(const QPoint& at)
{
    if (!m_ctx.pointer.isBusy())
        m_ctx.pointer.setPointer(shell::DefaultPointer);
    if (!m_dragActive)
        return false;

    FileList& list = m_list;
    const int hover = list.hitTest(at);
    const int drag = dragPosition();
    if (hover == 0 || drag == 0)
        return true;
    const QString dragged = list.text(drag);
    const QString hovered = list.text(hover);
    if (hovered == dragged)
        return true;

    list.setText(drag, hovered);
    list.setText(hover, dragged);
    // Only the screen-height rules below scroll during the gesture; selecting
    // would otherwise also pull a partly hidden entry into view.
    const bool autoScroll = list.hasAutoScroll();
    list.setAutoScroll(false);
    list.select(hover);
    list.setAutoScroll(autoScroll);
    setDragItem(hover);

    const int y = m_cursorSource().y();
    if (y < kScrollUpBelow) {
        if (hover - 1 > 0)
            list.ensureVisible(hover - 1);
    } else if (y >= kScrollDownFrom) {
        if (hover + 1 <= list.count())
            list.ensureVisible(hover + 1);
    }
    return true;
}

void ListGestures::mouseUp()
{
    m_dragActive = false;
    m_list.setCursor(Qt::ArrowCursor);
}

void installListGestures(FileList& list, const commands::CommandContext& ctx)
{
    if (!ListGestures::of(list))
        new ListGestures(list, ctx);
}

} // namespace taskgrid::app
