#pragma once

#include <QString>

namespace taskgrid::queue {

// The file queue: one text per entry, the path of one file, positions 1-based
// from the top. The window's list is the queue itself, with no second copy,
// so it implements these operations and the commands work through them.
// Operations on a position out of range throw Failure 35600.
class FileQueue
{
public:
    virtual ~FileQueue() = default;

    virtual int count() const = 0;
    virtual QString text(int position) const = 0;
    virtual void setText(int position, const QString& text) = 0;
    virtual void append(const QString& text) = 0;
    virtual void insert(int position, const QString& text) = 0; // 1 to count + 1
    virtual void remove(int position) = 0;
    virtual void clearAll() = 0;
    // The current entry's position, 0 when there is none.
    virtual int currentPosition() const = 0;
    // Makes the entry the current one.
    virtual void select(int position) = 0;
    // Scrolls just enough to show the entry.
    virtual void ensureVisible(int position) = 0;
    // Gives the list the keyboard focus.
    virtual void focus() = 0;
};

} // namespace taskgrid::queue
