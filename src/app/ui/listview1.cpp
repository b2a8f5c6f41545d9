/*
 * Wraps a QTreeWidget as a flat, single-selection, read-only list whose entries are addressed by
 * 1-based positions. A position outside the list throws Failure with IndexOutOfBounds. Position 0
 * means "none" for the current entry and for hit tests. Inserting into an empty list and removing
 * the current entry keep a selected entry, and the viewport shows a focus frame while the list has
 * focus.
 */
#include "listview1.h"

#include "focusframe.h"
#include "shell/failure.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

namespace taskgrid::app {

namespace {

[[noreturn]] void invalidIndex()
{
    throw app::Failure(app::ErrorNumber::IndexOutOfBounds, QStringLiteral("Index out of bounds"));
}

} // namespace

ListView1::ListView1(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("ListView1"));
    setColumnCount(0);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
}

QTreeWidgetItem* ListView1::itemAt1(int position) const
{
    // Valid positions run from 1 to count(): with 3 entries, 0 and 4 throw.
    if (position < 1 || position > count())
        invalidIndex();
    return topLevelItem(position - 1);
}

int ListView1::count() const
{
    return topLevelItemCount();
}

QString ListView1::text(int position) const
{
    return itemAt1(position)->text(0);
}

void ListView1::setText(int position, const QString& text)
{
    itemAt1(position)->setText(0, text);
}

void ListView1::append(const QString& text)
{
    insert(count() + 1, text);
}

void ListView1::insert(int position, const QString& text)
{
    // Here count() + 1 is also valid and appends, which append() relies on.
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

void ListView1::remove(int position)
{
    // Called only to check the position, so a bad one throws before anything changes.
    itemAt1(position);
    // Removing the current entry 3 of 3 leaves 2 entries, and select(min(3, 2)) makes entry 2
    // current.
    const bool wasCurrent = currentPosition() == position;
    // takeTopLevelItem hands the item over to the caller, so it is deleted here.
    delete takeTopLevelItem(position - 1);
    // The neighbour takes over: the entry now at that place, or the new last.
    if (wasCurrent && count() > 0)
        select(std::min(position, count()));
}

void ListView1::clearAll()
{
    clear();
}

int ListView1::currentPosition() const
{
    QTreeWidgetItem* item = currentItem();
    // An item that is current but not selected counts as no current entry.
    if (!item || !item->isSelected())
        return 0;
    return indexOfTopLevelItem(item) + 1;
}

void ListView1::select(int position)
{
    QTreeWidgetItem* item = itemAt1(position);
    setCurrentItem(item);
    item->setSelected(true);
}

void ListView1::ensureVisible(int position)
{
    scrollToItem(itemAt1(position));
}

void ListView1::focus()
{
    setFocus();
}

void ListView1::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    drawFocusFrame(painter, viewport()->rect().adjusted(1, 1, -1, -1),
                   palette().color(QPalette::Text));
}

void ListView1::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    // paintEvent draws the frame only while focused, so gaining or losing focus repaints the
    // viewport.
    viewport()->update();
}

void ListView1::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

int ListView1::hitTest(const QPoint& point) const
{
    QTreeWidgetItem* item = itemAt(point);
    // A point off every entry gives no item, so the result is 0.
    return item ? indexOfTopLevelItem(item) + 1 : 0;
}

} // namespace taskgrid::app
