#pragma once

#include "queue/filequeue.h"

#include <QTreeWidget>

namespace taskgrid::app {

// The file queue as the window shows it: one entry per queued path, shown in
// queue order. Its entries are the queue; there is no other copy. The first
// entry added to an empty list becomes the current one; removing the current
// entry makes a neighbour current.
class FileList : public QTreeWidget, public queue::FileQueue
{
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    int count() const override;
    QString text(int position) const override;
    void setText(int position, const QString& text) override;
    void append(const QString& text) override;
    void insert(int position, const QString& text) override;
    void remove(int position) override;
    void clearAll() override;
    int currentPosition() const override;
    void select(int position) override;
    void ensureVisible(int position) override;
    void focus() override;
    // The entry at a point of the viewport, 0 when none.
    int hitTest(const QPoint& point) const;

protected:
    // The list shows when it has the keyboard, as the buttons do.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QTreeWidgetItem* itemAt1(int position) const;
};

} // namespace taskgrid::app
