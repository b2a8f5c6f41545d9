/*
 * Shows the file queue as a tree widget with 1-based positions and implements the FileQueue
 * interface directly on the widget's top-level items. Every method that takes a position goes
 * through itemAt1, which throws an IndexOutOfBounds Failure outside 1 to count. The current entry
 * counts only while it is also selected. A dotted focus frame is painted over the list while it
 * has the keyboard.
 */
#include "filelist.h"

#include "focusframe.h"
#include "shell/designnames.h"
#include "shell/failure.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

namespace taskgrid::app {

namespace {

[[noreturn]] void invalidIndex()
{
    throw shell::Failure(shell::ErrorNumber::IndexOutOfBounds,
                         QStringLiteral("Index out of bounds"));
}

} // namespace

FileList::FileList(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(shell::design::kFileList);
    setColumnCount(0);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
}

QTreeWidgetItem* FileList::itemAt1(int position) const
{
    // With 3 entries, positions 1 to 3 are valid; 0 and 4 throw.
    if (position < 1 || position > count())
        invalidIndex();
    return topLevelItem(position - 1);
}

int FileList::count() const
{
    return topLevelItemCount();
}

QString FileList::text(int position) const
{
    return itemAt1(position)->text(0);
}

void FileList::setText(int position, const QString& text)
{
    itemAt1(position)->setText(0, text);
}

void FileList::append(const QString& text)
{
    insert(count() + 1, text);
}

void FileList::insert(int position, const QString& text)
{
    // count() + 1 is also accepted and means "at the end"; append depends on this.
    if (position < 1 || position > count() + 1)
        invalidIndex();
    const bool wasEmpty = count() == 0;
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    insertTopLevelItem(position - 1, item);
    // As the list control of the design does: the first entry of an empty list
    // becomes the current one, so Move Up and Move Down act at once.
    if (wasEmpty)
        select(position);
}

void FileList::remove(int position)
{
    // Called only so that a bad position throws before anything changes.
    itemAt1(position);
    // Removing current entry 3 of 3 leaves 2 entries and selects 2; removing current entry 2 of 3
    // selects the entry that moved up into place 2.
    const bool wasCurrent = currentPosition() == position;
    delete takeTopLevelItem(position - 1);
    // The neighbour takes over: the entry now at that place, or the new last.
    if (wasCurrent && count() > 0)
        select(std::min(position, count()));
}

void FileList::clearAll()
{
    clear();
}

int FileList::currentPosition() const
{
    QTreeWidgetItem* item = currentItem();
    // An item that is current but not selected reports 0, the same as no entry.
    if (!item || !item->isSelected())
        return 0;
    return indexOfTopLevelItem(item) + 1;
}

void FileList::select(int position)
{
    QTreeWidgetItem* item = itemAt1(position);
    // Made both current and selected, so currentPosition reports it.
    setCurrentItem(item);
    item->setSelected(true);
}

void FileList::ensureVisible(int position)
{
    scrollToItem(itemAt1(position));
}

void FileList::focus()
{
    setFocus();
}

void FileList::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    // Inset by one pixel so the frame sits inside the viewport's border.
    drawFocusFrame(painter, viewport()->rect().adjusted(1, 1, -1, -1),
                   palette().color(QPalette::Text));
}

void FileList::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    // Repaints the viewport so the focus frame appears at once.
    viewport()->update();
}

void FileList::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    // Repaints the viewport so the focus frame goes away at once.
    viewport()->update();
}

int FileList::hitTest(const QPoint& point) const
{
    QTreeWidgetItem* item = itemAt(point);
    // Returns a 1-based position, matching the queue interface.
    return item ? indexOfTopLevelItem(item) + 1 : 0;
}

} // namespace taskgrid::app
