#pragma once

#include "app/commands/commandcontext.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>

#include <functional>

class QMouseEvent;

namespace taskgrid::app {

class FileList;

// The list's Delete key, double-click removal and the drag gesture that
// carries the clicked entry along with the pointer. Watches the list and its
// viewport; it leaves drag-and-drop events to whoever handles file drops.
class ListGestures : public QObject
{
    Q_OBJECT
public:
    // Lives as long as the list (its parent).
    ListGestures(FileList& list, const commands::CommandContext& ctx);

    static ListGestures* of(const FileList& list);

    // Pointer heights on the screen, in pixels from its top edge: above the
    // first an exchange scrolls the entry above into view, from the second on
    // the entry below; in between nothing scrolls.
    static constexpr int kScrollUpBelow = 305;
    static constexpr int kScrollDownFrom = 365;

    // Where the pointer is on the screen; tests put it where they need it.
    void setCursorSource(std::function<QPoint()> source);

    bool dragActive() const { return m_dragActive; }
    // The dragged entry's position, 0 when there is none.
    int dragPosition() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void itemClick();
    void mouseDown(const QPoint& at);
    bool mouseMove(const QPoint& at);
    void mouseUp();
    void setDragItem(int position);

    FileList& m_list;
    commands::CommandContext m_ctx;
    bool m_dragActive = false;
    // Follows its entry through insertions and goes invalid when the entry
    // is removed, so a stale reference never reaches a list operation.
    QPersistentModelIndex m_dragItem;
    std::function<QPoint()> m_cursorSource;
};

// The list's own key, double-click and drag gestures, once.
void installListGestures(FileList& list, const commands::CommandContext& ctx);

} // namespace taskgrid::app
