/*
 * Checks that two of the main window's buttons and a file drop on its list each add to the queue.
 * The scripted dialogs are given their answers before each click. The list is then read back in
 * order and compared with the expected paths, and no error message may have been shown.
 */
#include "app/ui/filelist.h"
#include "support/nativepath.h"
#include "support/temptree.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace taskgrid;
using test::native;
using test::WindowTest;

namespace {

// Finds the button by its object name. If no button has that name, the test fails with the name in
// the message, and the button is not clicked.
void click(app::MainWindow& w, const char* name)
{
    auto* button = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

void dropFiles(QWidget* target, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    data.setUrls(urls);
    // The drag-enter has to be accepted before a drop reaches the widget, so the helper asserts
    // that before it sends the drop with the same data.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

} // namespace

// The window's buttons and list reach the adding commands.
TEST_F(WindowTest, ButtonsAndDropsFillTheQueue)
{
    test::TempTree t;
    t.add("a.mpp").add("sub/b.mpp").add("notes.txt");
    app::MainWindow& w = window();
    app::FileList& list = w.list();

    // The dialogs answer with the platform's separators, as the real ones do.
    dialogs.answer(native(t.path("notes.txt")));
    click(w, "PushButton1");
    // The answers are used in the order the dialogs ask for them: "mpp" goes to the first dialog
    // and the tree's root to the second.
    dialogs.answer("mpp").answer(native(t.root()));
    click(w, "PushButton4");
    EXPECT_EQ(w.pointer(), shell::DefaultPointer);
    // Dropping the folder "sub" queues the schedule file inside it, sub/b.mpp, a second time.
    dropFiles(list.viewport(), {t.path("sub")});

    QStringList entries;
    // The list's rows are numbered from 1 up to count(), not from 0.
    for (int i = 1; i <= list.count(); ++i)
        entries.append(list.text(i));
    // notes.txt stays in the list because the file dialog picked it by name. The folder scan adds
    // only a.mpp and sub/b.mpp, and the drop repeats sub/b.mpp, so the list keeps duplicates.
    EXPECT_EQ(entries, native({t.path("notes.txt"), t.path("a.mpp"), t.path("sub/b.mpp"),
                               t.path("sub/b.mpp")}));
    EXPECT_TRUE(reports().empty());
}
