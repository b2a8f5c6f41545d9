/*
 * Checks the command that shows a multi-select open-file dialog and queues the chosen files. Each
 * case scripts one dialog result or failure on the window and runs commands::addFiles. It then
 * checks the queue, the request sent to the dialog, and any message box that followed.
 */
#include "app/commands/addfiles.h"
#include "support/nativepath.h"
#include "testwindow.h"

#include <gtest/gtest.h>

using namespace taskgrid;
using test::native;
using Window = test::TestWindow;

namespace {

using test::top;

// This is the separator the dialog puts between the folder and the names when several files are
// chosen.
const QChar nul(0);

} // namespace

TEST(PushButton1, QueuesWhatTheDialogReturns)
{
    struct Case
    {
        const char* name;
        QString result;
        QStringList expected;
    };
    // An empty result queues nothing. A single path is queued exactly as returned, doubled slash
    // kept. Several files arrive as the folder followed by each name after a NUL, and are joined
    // with one separator even when the folder is the root.
    const Case cases[] = {
        {"cancelled", "", {}},
        {"one file, as returned",
         native(top + "/home/u//Plan A.mpp"),
         {top + "/home/u//Plan A.mpp"}},
        {"several files",
         native(top + "/home/u") + nul + "a.mpp" + nul + "b.mpp",
         {top + "/home/u/a.mpp", top + "/home/u/b.mpp"}},
        {"several files in the root",
         native(top + "/") + nul + "a.mpp" + nul + "b.mpp" + nul + "c.mpp",
         {top + "/a.mpp", top + "/b.mpp", top + "/c.mpp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        // An entry queued beforehand must stay first.
        w.list.append("/already/queued.mpp");
        w.dialogs.answer(c.result);
        commands::addFiles(w.ctx);
        EXPECT_EQ(w.entries(), QStringList{"/already/queued.mpp"} + c.expected);
        EXPECT_TRUE(w.dialogs.messages().empty());

        ASSERT_EQ(w.dialogs.openFileRequests.size(), 1u);
        const shell::OpenFileRequest& r = w.dialogs.openFileRequests[0];
        EXPECT_EQ(r.title, "Add File(s) - Use Ctrl & Shift to select multiple files");
        EXPECT_EQ(r.filter, "MS Project Files (*.mpp)|*.mpp|All Project Files (*.mpp *.mpt "
                            "*.xml *.mpx)|*.mpp;*.mpt;*.xml;*.mpx|");
        // The flags and buffer size are fixed values, passed unchanged on every call.
        EXPECT_EQ(r.flags, 2621953u);
        EXPECT_EQ(r.bufferSize, 30000);
    }
}

TEST(PushButton1, QueuesTheSameFileAgain)
{
    Window w;
    // There is no de-duplication: the same file is queued twice.
    w.dialogs.answer("/p/a.mpp").answer("/p/a.mpp");
    commands::addFiles(w.ctx);
    commands::addFiles(w.ctx);
    EXPECT_EQ(w.entries(), QStringList({"/p/a.mpp", "/p/a.mpp"}));
}

TEST(PushButton1, TooManyFilesShowsTheMessageAndAddsNothing)
{
    Window w;
    // This failure code gets its own message instead of the general error report.
    w.dialogs.fail(20476, "Buffer too small");
    commands::addFiles(w.ctx);
    EXPECT_EQ(w.list.count(), 0);
    // The second call is the message box shown after the failed dialog.
    ASSERT_EQ(w.dialogs.calls.size(), 2u);
    const test::DialogCall& box = w.dialogs.calls[1];
    EXPECT_EQ(box.text, "You've selected too many files to add.\r\r"
                        "Please try adding via the \"Add All\" button.");
    EXPECT_EQ(box.style, shell::OkOnly);
    EXPECT_EQ(box.title, QString()) << "the application title";
}

TEST(PushButton1, OtherDialogFailuresGetTheErrorReport)
{
    Window w;
    // Any other failure code goes to the general error report, titled "Application Error".
    w.dialogs.fail(32755, "Dialog failed");
    commands::addFiles(w.ctx);
    EXPECT_EQ(w.list.count(), 0);
    ASSERT_EQ(w.dialogs.messages().size(), 1u);
    EXPECT_TRUE(w.dialogs.messages()[0].startsWith(
        "Dialog failed\r\nin Tessera2021/08/31.Form1.PushButton1_Click at line 102\r\r"));
    EXPECT_EQ(w.dialogs.calls[1].title, "Application Error");
}
