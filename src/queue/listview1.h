#pragma once

#include <QTreeWidget>

namespace taskgrid::queue {

// The file queue: one text entry per queued path, positions 1-based from the
// top, shown in queue order. The first entry added to an empty list becomes
// the current one; removing the current entry makes a neighbour current.
class ListView1 : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ListView1(QWidget* parent = nullptr);

    int count() const;
    QString text(int position) const;
    void setText(int position, const QString& text);
    void append(const QString& text);
    void insert(int position, const QString& text); // 1 to count + 1
    void remove(int position);
    void clearAll();
    // The current entry's position, 0 when there is none.
    int currentPosition() const;
    void select(int position);
    void ensureVisible(int position);
    // The entry at a point of the viewport, 0 when none.
    int hitTest(const QPoint& point) const;

private:
    QTreeWidgetItem* itemAt1(int position) const;
};

} // namespace taskgrid::queue
