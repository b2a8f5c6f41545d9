#include "support/queuefixture.h"

#include "app/ui/listgestures.h"
#include "shell/programfolder.h"

#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace taskgrid;
using taskgrid::test::QueueFixture;

namespace {

constexpr int kBelowLast = 0; // a point of the list below its last entry

class Gestures : public QueueFixture
{
protected:
    Gestures()
    {
        EXPECT_TRUE(m_folder.isValid());
        shell::setProgramFolderForTesting(m_folder.path());
        app::installListGestures(*list, ctx);
        gestures = app::ListGestures::of(*list);
        gestures->setCursorSource([this] { return QPoint(40, screenY); });
    }
    ~Gestures() override { shell::setProgramFolderForTesting(QString()); }

    void writeDragIcon()
    {
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(picture.save(m_folder.filePath(QStringLiteral("drag.ico")), "ICO"));
    }

    QPoint point(int position) const
    {
        if (position != kBelowLast) {
            // Near the top edge, so a partly shown entry is hit as well.
            const QRect r = list->visualItemRect(list->topLevelItem(position - 1));
            return QPoint(r.center().x(), r.top() + r.height() / 4);
        }
        const QRect last = list->visualItemRect(list->topLevelItem(list->count() - 1));
        return QPoint(last.left() + 5, last.bottom() + last.height());
    }

    void press(int position)
    {
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, point(position));
    }
    void moveTo(int position) { QTest::mouseMove(list->viewport(), point(position)); }
    void release(int position)
    {
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, point(position));
    }

    void drag(int from, const std::vector<int>& over)
    {
        press(from);
        for (int p : over)
            moveTo(p);
        release(over.empty() ? from : over.back());
    }

    // The entry shown at the top of the list.
    int topEntry() const { return list->hitTest(QPoint(5, 1)); }

    app::ListGestures* gestures = nullptr;
    int screenY = 330; // where neither scroll rule applies

private:
    QTemporaryDir m_folder;
};

TEST_F(Gestures, DraggedEntryExchangesWithTheEntryUnderThePointer)
{
    struct Case
    {
        const char* what;
        QStringList before;
        int from;
        std::vector<int> over;
        QStringList after;
        int selected;
    };
    const QStringList five{"A", "B", "C", "D", "E"};
    const Case cases[] = {
        {"slowly down from 3 to 5", five, 3, {3, 4, 4, 5}, {"A", "B", "D", "E", "C"}, 5},
        {"one move from 2 to 5", five, 2, {5}, {"A", "E", "C", "D", "B"}, 5},
        {"up from 4 to 2", five, 4, {3, 2}, {"A", "D", "B", "C", "E"}, 2},
        {"over an equal text", {"A", "X", "X"}, 2, {3}, {"A", "X", "X"}, 2},
        {"below the last entry", {"A", "B", "C"}, 2, {kBelowLast}, {"A", "B", "C"}, 2},
        {"below the last and back", {"A", "B", "C"}, 1, {kBelowLast, 3}, {"C", "B", "A"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.before);
        drag(c.from, c.over);
        EXPECT_EQ(texts(), c.after);
        EXPECT_EQ(list->currentPosition(), c.selected);
        EXPECT_FALSE(gestures->dragActive());
    }
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(Gestures, PressBesideTheEntriesCarriesNoEntry)
{
    fill({"A", "B", "C"});
    drag(3, {});
    drag(kBelowLast, {1, 2});
    EXPECT_EQ(texts(), (QStringList{"A", "B", "C"}));
}

TEST_F(Gestures, RemovingTheDraggedEntryEndsItsCarry)
{
    fill({"A", "B", "C"});
    press(2);
    QTest::keyClick(list, Qt::Key_Delete);
    moveTo(1);
    release(1);
    EXPECT_EQ(texts(), (QStringList{"A", "C"}));
}

TEST_F(Gestures, ListPointerShowsTheDragPictureUntilTheButtonComesUp)
{
    // The file drop handler switches drops on; the gesture must leave that alone.
    list->setAcceptDrops(true);
    fill({"A", "B", "C"});

    // Without the picture the gesture still arms.
    press(1);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor);
    moveTo(2);
    release(2);
    EXPECT_EQ(texts(), (QStringList{"B", "A", "C"}));

    writeDragIcon();
    press(2);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_TRUE(gestures->dragActive());
    EXPECT_EQ(gestures->dragPosition(), 2);
    moveTo(3);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::BitmapCursor);
    release(3);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(texts(), (QStringList{"B", "C", "A"}));

    EXPECT_FALSE(list->dragEnabled());
    EXPECT_TRUE(list->acceptDrops());
    EXPECT_TRUE(list->viewport()->acceptDrops());
}

TEST_F(Gestures, MovingRestoresTheWindowPointerUnlessBusy)
{
    struct Case
    {
        int before;
        int after;
    };
    const Case cases[] = {
        {shell::HandPointer, shell::DefaultPointer},
        {shell::DefaultPointer, shell::DefaultPointer},
        {shell::BusyPointer, shell::BusyPointer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        fill({"A", "B", "C"});
        pointer.code = c.before;
        pointer.history.clear();
        // Without a button held nothing moves.
        moveTo(1);
        moveTo(3);
        EXPECT_EQ(texts(), (QStringList{"A", "B", "C"}));
        EXPECT_EQ(pointer.code, c.after);
        // The gesture works while a long command shows the Busy pointer.
        pointer.code = c.before;
        drag(1, {2});
        EXPECT_EQ(texts(), (QStringList{"B", "A", "C"}));
        EXPECT_EQ(pointer.code, c.after);
    }
}

TEST_F(Gestures, ExchangeScrollsByTheHeightOfThePointerOnTheScreen)
{
    QStringList entries;
    for (int i = 1; i <= 20; ++i)
        entries << QStringLiteral("/plans/p%1.mpp").arg(i);
    fill(entries);
    // Five whole rows in view and half of a sixth.
    const int row = list->visualItemRect(list->topLevelItem(0)).height();
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFixedHeight(list->height() - list->viewport()->height() + 5 * row + row / 2);
    QTest::qWait(0);
    ASSERT_EQ(list->viewport()->height(), 5 * row + row / 2);

    struct Case
    {
        int screenY;
        int top; // entry at the top before the drag; top..top+4 show, top+5 in part
        int from;
        int to;
        int topAfter;
    };
    const Case cases[] = {
        {304, 8, 9, 8, 7},     // the entry above comes into view
        {0, 8, 9, 8, 7},       //
        {305, 8, 9, 8, 8},     // between the heights nothing scrolls
        {364, 8, 9, 8, 8},     //
        {364, 8, 11, 12, 8},   //
        {365, 8, 11, 12, 9},   // the entry below comes into view
        {900, 8, 11, 12, 9},   //
        {304, 8, 11, 12, 8},   // the entry above is in view already
        {365, 8, 9, 8, 8},     // the entry below is in view already
        {0, 1, 2, 1, 1},       // the first entry has none above
        {900, 16, 19, 20, 16}, // the last entry has none below
        {0, 8, 9, 9, 8},       // no exchange, no scrolling
        {330, 8, 12, 13, 8},   // not even to show the partly hidden entry whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("screen y " + std::to_string(c.screenY) + ", drag " + std::to_string(c.from) +
                     " to " + std::to_string(c.to));
        fill(entries);
        list->scrollToItem(list->topLevelItem(c.top - 1), QAbstractItemView::PositionAtTop);
        ASSERT_EQ(topEntry(), c.top);
        screenY = c.screenY;
        press(c.from);
        ASSERT_EQ(topEntry(), c.top);
        moveTo(c.to);
        EXPECT_EQ(topEntry(), c.topAfter);
        EXPECT_EQ(list->text(c.to), entries[c.from - 1]);
        release(c.to);
    }
    EXPECT_TRUE(dialogs.calls.empty());
}

} // namespace
