#include "app/commands/addfiles.h"
#include "queue/listview1.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

using namespace taskgrid;
using test::ScriptedDialogs;

namespace {

struct Window
{
    queue::ListView1 list;
    ScriptedDialogs dialogs;
    test::MemorySettings settings;
    test::PointerHolder pointer;
    test::RecordingDesktop desktop;
    queue::CommandContext ctx{nullptr, list, dialogs, settings, pointer, desktop};

    QStringList entries() const
    {
        QStringList out;
        for (int i = 1; i <= list.count(); ++i)
            out.append(list.text(i));
        return out;
    }
};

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
    const Case cases[] = {
        {"cancelled", "", {}},
        {"one file, as returned", "/home/u//Plan A.mpp", {"/home/u//Plan A.mpp"}},
        {"several files",
         QString("/home/u") + nul + "a.mpp" + nul + "b.mpp",
         {"/home/u/a.mpp", "/home/u/b.mpp"}},
        {"several files in the root",
         QString("/") + nul + "a.mpp" + nul + "b.mpp" + nul + "c.mpp",
         {"/a.mpp", "/b.mpp", "/c.mpp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.list.append("/already/queued.mpp");
        w.dialogs.answer(c.result);
        queue::PushButton1_Click(w.ctx);
        EXPECT_EQ(w.entries(), QStringList{"/already/queued.mpp"} + c.expected);
        EXPECT_TRUE(w.dialogs.messages().empty());

        ASSERT_EQ(w.dialogs.openFileRequests.size(), 1u);
        const app::OpenFileRequest& r = w.dialogs.openFileRequests[0];
        EXPECT_EQ(r.title, "Add File(s) - Use Ctrl & Shift to select multiple files");
        EXPECT_EQ(r.filter, "MS Project Files (*.mpp)|*.mpp|");
        EXPECT_EQ(r.flags, 2621953u);
        EXPECT_EQ(r.bufferSize, 30000);
    }
}

TEST(PushButton1, QueuesTheSameFileAgain)
{
    Window w;
    w.dialogs.answer("/p/a.mpp").answer("/p/a.mpp");
    queue::PushButton1_Click(w.ctx);
    queue::PushButton1_Click(w.ctx);
    EXPECT_EQ(w.entries(), QStringList({"/p/a.mpp", "/p/a.mpp"}));
}

TEST(PushButton1, TooManyFilesShowsTheMessageAndAddsNothing)
{
    Window w;
    w.dialogs.fail(20476, "Buffer too small");
    queue::PushButton1_Click(w.ctx);
    EXPECT_EQ(w.list.count(), 0);
    ASSERT_EQ(w.dialogs.calls.size(), 2u);
    const test::DialogCall& box = w.dialogs.calls[1];
    EXPECT_EQ(box.text, "You've selected too many files to add.\r\r"
                        "Please try adding via the \"Add All\" button.");
    EXPECT_EQ(box.style, app::OkOnly);
    EXPECT_EQ(box.title, QString()) << "the application title";
}

TEST(PushButton1, OtherDialogFailuresGetTheErrorReport)
{
    Window w;
    w.dialogs.fail(32755, "Dialog failed");
    queue::PushButton1_Click(w.ctx);
    EXPECT_EQ(w.list.count(), 0);
    ASSERT_EQ(w.dialogs.messages().size(), 1u);
    EXPECT_TRUE(w.dialogs.messages()[0].startsWith(
        "Dialog failed\r\nin Tessera2021/08/31.Form1.PushButton1_Click at line 102\r\r"));
    EXPECT_EQ(w.dialogs.calls[1].title, "Application Error");
}

TEST(OpenFileResult, JoinsTheChoiceInTheDialogsForm)
{
    EXPECT_EQ(queue::openFileResult({}, 30000), "");
    EXPECT_EQ(queue::openFileResult({"/p/a.mpp"}, 30000), "/p/a.mpp");
    EXPECT_EQ(queue::openFileResult({"/p/a.mpp", "/p/b.mpp"}, 30000),
              QString("/p") + nul + "a.mpp" + nul + "b.mpp");
    EXPECT_EQ(queue::openFileResult({"/a.mpp", "/b.mpp"}, 30000),
              QString("/") + nul + "a.mpp" + nul + "b.mpp");

    // "/p", NUL, name, NUL, name: 22 characters and a terminating NUL.
    const QStringList two{"/p/a1234.mpp", "/p/b1234.mpp"};
    EXPECT_EQ(queue::openFileResult(two, 23).size(), 22);
    try {
        queue::openFileResult(two, 22);
        ADD_FAILURE() << "no failure";
    } catch (const app::Failure& f) {
        EXPECT_EQ(f.number(), 20476);
    }
}

TEST(OpenFileResult, NameFiltersForTheQtDialog)
{
    EXPECT_EQ(queue::openFileNameFilters("MS Project Files (*.mpp)|*.mpp|"),
              QStringList{"MS Project Files (*.mpp)"});
    EXPECT_EQ(queue::openFileNameFilters("Plans|*.mpp;*.xml|All|*.*"),
              QStringList({"Plans (*.mpp *.xml)", "All (*.*)"}));
}
