/*
 * Checks the list commands that reorder and remove queue entries: Move Up, Move Down, Clear List,
 * the Delete key and double-click. The last two are wired up by app::installListGestures.
 * QueueFixture supplies the list, a second focusable widget, the pointer and the dialogs. fill
 * sets the entries, and positions count from 1, with 0 meaning no current entry. Every test drives
 * commands through run, so buttons, keys and mouse share one path. Afterwards it checks texts, the
 * current position, focus and any dialog.
 */
#include "support/queuefixture.h"

#include "app/commands/clearlist.h"
#include "app/commands/moveentry.h"
#include "app/ui/listgestures.h"

#include <QTest>

using namespace taskgrid;
using taskgrid::test::QueueFixture;

namespace {

enum class Command { MoveUp, MoveDown, Clear, DeleteKey, DoubleClick };

// Gives the label used only in SCOPED_TRACE output.
const char* name(Command c)
{
    switch (c) {
    case Command::MoveUp:
        return "Move Up";
    case Command::MoveDown:
        return "Move Down";
    case Command::Clear:
        return "Clear List";
    case Command::DeleteKey:
        return "Delete key";
    case Command::DoubleClick:
        return "double-click";
    }
    // Reached only for a value outside the enum.
    return "?";
}

const Command kAllCommands[] = {Command::MoveUp, Command::MoveDown, Command::Clear,
                                Command::DeleteKey, Command::DoubleClick};

class Reorder : public QueueFixture
{
protected:
    // The gestures must be installed before any key or mouse command can remove entries.
    Reorder() { app::installListGestures(*list, ctx); }

    void run(Command c)
    {
        switch (c) {
        case Command::MoveUp:
            commands::moveUp(ctx);
            break;
        case Command::MoveDown:
            commands::moveDown(ctx);
            break;
        case Command::Clear:
            commands::clearList(ctx);
            break;
        case Command::DeleteKey:
            QTest::keyClick(list, Qt::Key_Delete);
            break;
        case Command::DoubleClick:
            // Below the entries, so the press itself makes no entry current.
            doubleClick(QPoint(5, list->viewport()->height() - 5));
            break;
        }
    }

    void doubleClick(const QPoint& where)
    {
        QWidget* vp = list->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, where);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, where);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, where);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, where);
    }

    // Moves focus to the other widget, so tests can check whether a command gives focus back to
    // the list.
    void focusElsewhere()
    {
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());
    }
};

TEST_F(Reorder, MoveButtonsMoveOnlyTheCurrentEntryOnePlace)
{
    struct Case
    {
        QStringList before;
        int current;
        Command command;
        QStringList after;
        int selected;
    };
    // Each case gives the entries, the current position, the command, the entries after, and the
    // position selected after. Moving the first entry up or the last one down changes nothing but
    // keeps the selection. With "Y","X","X" and the third entry current, Move Up leaves the texts
    // unchanged yet selects position 2.
    const Case cases[] = {
        {{"A", "B", "C"}, 2, Command::MoveUp, {"B", "A", "C"}, 1},
        {{"A", "B", "C"}, 2, Command::MoveDown, {"A", "C", "B"}, 3},
        {{"A", "B", "C"}, 1, Command::MoveUp, {"A", "B", "C"}, 1},
        {{"A", "B", "C"}, 3, Command::MoveDown, {"A", "B", "C"}, 3},
        {{"A", "B"}, 1, Command::MoveDown, {"B", "A"}, 2},
        // Equal texts: the current one moves, not the first of its text.
        {{"Y", "X", "X"}, 3, Command::MoveUp, {"Y", "X", "X"}, 2},
        {{"X", "X", "Y"}, 2, Command::MoveDown, {"X", "Y", "X"}, 3},
        {{"X", "X", "Y"}, 1, Command::MoveDown, {"X", "X", "Y"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.command)) + " from " + std::to_string(c.current) + " of " +
                     c.before.join(',').toStdString());
        fill(c.before);
        list->select(c.current);
        focusElsewhere();
        run(c.command);
        EXPECT_EQ(texts(), c.after);
        // After a move exactly one entry is selected, at its new place, and the list has the focus
        // again.
        EXPECT_EQ(list->currentPosition(), c.selected);
        EXPECT_EQ(list->selectedItems().size(), 1);
        EXPECT_TRUE(list->hasFocus());
    }
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(Reorder, MoveScrollsTheMovedEntryIntoView)
{
    QStringList many;
    // There are enough entries that the last ones lie below the visible area.
    for (int i = 1; i <= 60; ++i)
        many << QStringLiteral("/plans/p%1.mpp").arg(i);
    fill(many);
    // Position 59 holds "/plans/p59.mpp". topLevelItem takes a 0-based index, so item 59 is the
    // 60th entry.
    list->select(59);
    list->scrollToItem(list->topLevelItem(0));
    // Guards the precondition: the entry below the current one starts beneath the viewport.
    ASSERT_TRUE(list->visualItemRect(list->topLevelItem(59)).top() > list->viewport()->height());
    run(Command::MoveDown);
    EXPECT_EQ(list->text(60), QStringLiteral("/plans/p59.mpp"));
    // After Move Down, p59 sits at position 60 (item 59) and must now lie inside the viewport.
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->topLevelItem(59))));
}

TEST_F(Reorder, NothingHappensOnAnEmptyQueueOrWhileBusy)
{
    // Runs two rounds: first an empty queue with the default pointer, then three entries with the
    // busy pointer set.
    for (bool busy : {false, true}) {
        for (Command c : kAllCommands) {
            SCOPED_TRACE(std::string(name(c)) + (busy ? " while busy" : " on empty queue"));
            const QStringList before = busy ? QStringList{"A", "B", "C"} : QStringList{};
            fill(before);
            if (busy)
                list->select(2);
            pointer.code = busy ? shell::BusyPointer : shell::DefaultPointer;
            focusElsewhere();
            run(c);
            EXPECT_EQ(texts(), before);
            if (c == Command::MoveUp || c == Command::MoveDown) {
                // Moves that do nothing also leave the focus where it was.
                EXPECT_TRUE(other->hasFocus()) << "the focus stays where it was";
            }
            // No command changes the pointer in either round.
            EXPECT_EQ(pointer.code, busy ? shell::BusyPointer : shell::DefaultPointer);
        }
    }
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(Reorder, EntriesWithoutACurrentEntryStayIntact)
{
    struct Case
    {
        Command command;
        const char* location; // nullptr: no report expected
    };
    // Without a current entry, the move buttons show an exclamation-style error report naming
    // their handler. Delete and double-click do nothing, silently.
    const Case cases[] = {
        {Command::MoveUp, "in Tessera2021/08/31.Form1.PushButton3_Click at line 104"},
        {Command::MoveDown, "in Tessera2021/08/31.Form1.PushButton5_Click at line 104"},
        {Command::DeleteKey, nullptr},
        {Command::DoubleClick, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.command));
        dialogs.calls.clear();
        fill({"A", "B", "C"});
        // Clearing both the current item and the selection gives position 0.
        list->setCurrentItem(nullptr);
        list->clearSelection();
        ASSERT_EQ(list->currentPosition(), 0);
        run(c.command);
        EXPECT_EQ(texts(), (QStringList{"A", "B", "C"}));
        if (c.location) {
            ASSERT_EQ(dialogs.calls.size(), 1u);
            EXPECT_TRUE(dialogs.calls[0].text.contains(QString::fromUtf8(c.location)))
                << dialogs.calls[0].text.toStdString();
            EXPECT_EQ(dialogs.calls[0].title, QStringLiteral("Application Error"));
            EXPECT_EQ(dialogs.calls[0].style, shell::Exclamation);
        } else {
            EXPECT_TRUE(dialogs.calls.empty());
        }
    }
}

// As the design's list control does: the first entry of an empty list
// becomes current, and removing the current entry makes a neighbour current.
TEST_F(Reorder, TheListKeepsACurrentEntryWhileItHasEntries)
{
    // Filling an empty list makes the first entry current, so Move Down acts without any select.
    fill({"A", "B", "C"});
    EXPECT_EQ(list->currentPosition(), 1);
    run(Command::MoveDown);
    EXPECT_EQ(texts(), (QStringList{"B", "A", "C"}));

    struct Case
    {
        int current;
        QStringList after;
        int next; // the current position afterwards, 0 for none
    };
    // Removing the middle entry makes the next one current at the same position. Removing the last
    // entry makes the new last one current. Removing the first keeps position 1.
    const Case cases[] = {
        {2, {"A", "C"}, 2},
        {3, {"A", "B"}, 2},
        {1, {"B", "C"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        fill({"A", "B", "C"});
        list->select(c.current);
        run(Command::DeleteKey);
        EXPECT_EQ(texts(), c.after);
        EXPECT_EQ(list->currentPosition(), c.next);
        EXPECT_EQ(list->selectedItems().size(), 1);
    }
    fill({"A"});
    // Deleting the only entry leaves no current entry.
    run(Command::DeleteKey);
    EXPECT_EQ(list->currentPosition(), 0);
    // Adding to a list that has entries leaves the current one where it is.
    fill({"A", "B"});
    list->select(2);
    list->append(QStringLiteral("C"));
    EXPECT_EQ(list->currentPosition(), 2);
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(Reorder, ClearListEmptiesTheQueueWithoutAsking)
{
    fill({"A", "B", "C"});
    run(Command::Clear);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(Reorder, DeleteKeyWithAnyModifiersRemovesTheCurrentEntry)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList after;
    };
    // Delete removes the current entry with any modifiers, keypad included. Backspace, D and
    // Insert do nothing.
    const Case cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, {"A", "C"}},
        {Qt::Key_Delete, Qt::ShiftModifier, {"A", "C"}},
        {Qt::Key_Delete, Qt::ControlModifier, {"A", "C"}},
        {Qt::Key_Delete, Qt::AltModifier, {"A", "C"}},
        {Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, {"A", "C"}},
        {Qt::Key_Delete, Qt::KeypadModifier, {"A", "C"}},
        {Qt::Key_Backspace, Qt::NoModifier, {"A", "B", "C"}},
        {Qt::Key_D, Qt::NoModifier, {"A", "B", "C"}},
        {Qt::Key_Insert, Qt::NoModifier, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        // Shows the key and its modifiers in the trace as a key sequence.
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        fill({"A", "B", "C"});
        list->select(2);
        QTest::keyClick(list, c.key, c.modifiers);
        EXPECT_EQ(texts(), c.after);
    }
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(Reorder, DoubleClickRemovesTheCurrentEntryOnly)
{
    // Equal texts: the entry double-clicked goes, the other "B" stays.
    fill({"A", "B", "C", "B"});
    // at(2) is the second entry's place. Double-clicking there removes that "B", leaving the later
    // "B" at position 3.
    doubleClick(at(2));
    EXPECT_EQ(texts(), (QStringList{"A", "C", "B"}));
    // Now the remaining "B" is at position 3, and it goes too.
    doubleClick(at(3));
    EXPECT_EQ(texts(), (QStringList{"A", "C"}));
    EXPECT_TRUE(dialogs.calls.empty());
}

} // namespace
