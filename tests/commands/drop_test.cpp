/*
 * Checks drag-and-drop onto the queue list after commands::installFileDrop. Helpers build MIME
 * data holding either file URLs or plain text. They send synthetic drag-enter, drag-move and drop
 * events to the list's viewport. The tests then look at which events were accepted and at the
 * entries queued.
 */
#include "app/commands/filedrop.h"
#include "support/temptree.h"
#include "testwindow.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace taskgrid;
using test::TempTree;
using test::TestWindow;

namespace {

// Each path becomes a local-file URL, the form a file drop carries.
std::unique_ptr<QMimeData> files(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    data->setUrls(urls);
    return data;
}

std::unique_ptr<QMimeData> text(const QString& s)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(s);
    return data;
}

struct DragAnswer
{
    bool enterAccepted;
    bool moveAccepted;
    Qt::DropAction action;
};

// Offers copy or move and proposes copy. It then returns whether the enter and move events were
// accepted, and the action the move event ended with.
DragAnswer drag(TestWindow& w, const QMimeData& data)
{
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    enter.setDropAction(Qt::CopyAction);
    QCoreApplication::sendEvent(w.list.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(Qt::CopyAction);
    QCoreApplication::sendEvent(w.list.viewport(), &move);
    return {enter.isAccepted(), move.isAccepted(), move.dropAction()};
}

// A drop comes after the drag has entered, as the platform delivers it.
void drop(TestWindow& w, const QMimeData& data)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.list.viewport(), &enter);
    QDropEvent e(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.list.viewport(), &e);
}

} // namespace

TEST(FileDrop, DragOverRefusesDataWithoutAFileList)
{
    TempTree t;
    t.add("plan.mpp");
    TestWindow w;
    commands::installFileDrop(w.list, w.ctx);

    const DragAnswer plain = drag(w, *text("just some text"));
    EXPECT_FALSE(plain.enterAccepted);
    EXPECT_FALSE(plain.moveAccepted);

    auto web = std::make_unique<QMimeData>();
    // A URL that is not a local file is refused too.
    web->setUrls({QUrl("https://example.org/plan.mpp")});
    EXPECT_FALSE(drag(w, *web).moveAccepted);

    const DragAnswer file = drag(w, *files({t.path("plan.mpp")}));
    EXPECT_TRUE(file.enterAccepted);
    EXPECT_TRUE(file.moveAccepted);
    EXPECT_EQ(file.action, Qt::CopyAction) << "the proposed effect stands";

    // A drop of plain text queues nothing.
    drop(w, *text("/not/a/file/list"));
    EXPECT_EQ(w.list.count(), 0);
    EXPECT_FALSE(w.list.dragEnabled()) << "entries are not dragged by the list itself";
}

TEST(FileDrop, QueuesFilesAsSuppliedAndScansFoldersInDropOrder)
{
    TempTree t;
    t.add("notes.txt").add("empty/");
    t.add("one/a.mpp").add("one/~a.mpp").add("one/.ha.txt").add("one/.hro").add("one/sub/b.doc");
    t.add("two/c.xml");
    // In "one", ".hro" is hidden and read-only while ".ha.txt" is only hidden. The first is queued
    // and the second is not, and "~a.mpp" is skipped.
    t.hidden("one/.ha.txt").hidden("one/.hro").readOnly("one/.hro");
    TestWindow w;
    // This file is already queued, so the drop shows that dropped files are not de-duplicated.
    w.list.append(t.path("notes.txt"));
    commands::installFileDrop(w.list, w.ctx);

    drop(w, *files({t.path("notes.txt"), t.path("two"), t.path("empty"), t.path("one"),
                    t.path("missing.mpp")}));

    // Dropped items keep their order: the file as given, then each folder's files (nothing comes
    // from "empty"), then "missing.mpp" even though it does not exist. Files found in folders are
    // taken whatever their extension.
    EXPECT_EQ(w.entries(t.root()),
              QStringList({"R/notes.txt", "R/notes.txt", "R/two/c.xml", "R/one/.hro", "R/one/a.mpp",
                           "R/one/sub/b.doc", "R/missing.mpp"}));
    // A drop asks for nothing, so no dialogs appear.
    EXPECT_TRUE(w.dialogs.calls.empty());
}
