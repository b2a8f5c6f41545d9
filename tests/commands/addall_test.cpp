/*
 * Checks the command that asks for an extension and then a folder, and queues every matching file
 * beneath that folder. Each test scripts the answers on a TestWindow's dialogs and runs
 * commands::addAllFilesInFolder on its context. It then inspects the queued entries, the dialog
 * calls in order, the stored settings and the pointer history. Real trees come from TempTree.
 * MemoryFileSystem, installed through ScopedFileSystem for one test's scope, replaces the file
 * system so that roots, failing listings and the walk's timing can be checked.
 */
#include "app/commands/addall.h"
#include "folders/filesystem.h"
#include "support/memoryfilesystem.h"
#include "support/nativepath.h"
#include "support/temptree.h"
#include "testwindow.h"

#include <functional>
#include <gtest/gtest.h>

using namespace taskgrid;
using test::native;
using test::TempTree;
using test::TestWindow;

namespace {

// The prompt must match exactly, including the two carriage returns between its sentences.
const QString kPrompt = "Enter file extension to load:\r\r(* for all files, txt for all txt "
                        "files, doc for all doc files, etc.)";

// A tree with a file of every kind the command tells apart.
void fill(TempTree& t)
{
    // These names cover an upper-case extension, another extension, a tilde prefix, a hidden file
    // and a hidden read-only file, so each filter rule has a file to act on.
    t.add("plan.mpp").add("B.MPP").add("Notes.txt").add("~plan.mpp").add(".ha.mpp").add(".hro.mpp");
    // Subfolders at two depths test the walk. The folder whose own name ends in .mpp shows that
    // only files are matched, never folders.
    t.add("ro.mpp").add("a/one.mpp").add("a/x/deep.mpp").add("b/two.mpp").add("sub.mpp/in.mpp");
    // ".hro.mpp" is both hidden and read-only, while ".ha.mpp" is only hidden. The expectations
    // below include the first and leave out the second.
    t.hidden(".ha.mpp").hidden(".hro.mpp").readOnly(".hro.mpp").readOnly("ro.mpp");
}

using test::top;

} // namespace

TEST(PushButton4, AsksForExtensionAndFolderThenQueuesTheTree)
{
    TempTree t;
    fill(t);
    TestWindow w;
    w.settings.values[shell::Settings::kLastFolder.key] = "/old";
    w.dialogs.answer("mpp").answer(native(t.root()));

    commands::addAllFilesInFolder(w.ctx);

    // Entries are given relative to the tree root, with an "R" prefix. The top folder's files come
    // first, then those one level down, then "a/x/deep.mpp", so the walk goes level by level.
    // "~plan.mpp", ".ha.mpp" and "Notes.txt" are left out, and "B.MPP" is kept, so the match
    // ignores case.
    EXPECT_EQ(w.entries(t.root()),
              QStringList({"R/.hro.mpp", "R/B.MPP", "R/plan.mpp", "R/ro.mpp", "R/a/one.mpp",
                           "R/b/two.mpp", "R/sub.mpp/in.mpp", "R/a/x/deep.mpp"}));
    // Exactly two dialogs are shown: the extension prompt, then the folder chooser.
    ASSERT_EQ(w.dialogs.calls.size(), 2u);
    EXPECT_EQ(w.dialogs.calls[0].kind, test::DialogCall::Input);
    EXPECT_EQ(w.dialogs.calls[0].text, kPrompt);
    EXPECT_EQ(w.dialogs.calls[0].title, QString()) << "the application title";
    // With no extension stored, the prompt offers "mpp". The folder chooser offers the stored last
    // folder.
    EXPECT_EQ(w.dialogs.calls[0].initial, "mpp");
    EXPECT_EQ(w.dialogs.calls[1].kind, test::DialogCall::Folder);
    EXPECT_EQ(w.dialogs.calls[1].text, "Please select folder:");
    EXPECT_EQ(w.dialogs.calls[1].initial, "/old");
    // Both answers are stored for the next run.
    EXPECT_EQ(w.settings.values[shell::Settings::kExtension.key], "mpp");
    EXPECT_EQ(w.settings.values[shell::Settings::kLastFolder.key], native(t.root()));
    // Busy is shown only around the walk and is reset afterwards.
    EXPECT_EQ(w.pointer.history, (std::vector<int>{shell::BusyPointer, shell::DefaultPointer}));
}

TEST(PushButton4, TheAnswerMakesThePattern)
{
    TempTree t;
    fill(t);
    struct Case
    {
        QString answer;
        QStringList expected;
    };
    // Each answer runs on a fresh window whose stored extension is "xml", so the prompt's initial
    // value can be seen to come from the settings. "*" takes every extension but still drops the
    // tilde and hidden-only files. "TXT" matches "Notes.txt" whatever the case. A leading dot, or
    // an extension with no files, matches nothing.
    const Case cases[] = {
        {"*",
         {"R/.hro.mpp", "R/B.MPP", "R/Notes.txt", "R/plan.mpp", "R/ro.mpp", "R/a/one.mpp",
          "R/b/two.mpp", "R/sub.mpp/in.mpp", "R/a/x/deep.mpp"}},
        {"TXT", {"R/Notes.txt"}},
        {".mpp", {}},
        {"doc", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        TestWindow w;
        w.settings.values[shell::Settings::kExtension.key] = "xml";
        w.dialogs.answer(c.answer).answer(native(t.root()));
        commands::addAllFilesInFolder(w.ctx);
        EXPECT_EQ(w.entries(t.root()), c.expected);
        EXPECT_EQ(w.dialogs.calls[0].initial, "xml");
        // The answer is stored as typed, upper case included.
        EXPECT_EQ(w.settings.values[shell::Settings::kExtension.key], c.answer);
        // No answer brings up a message, not even one that matches nothing.
        EXPECT_TRUE(w.dialogs.messages().empty());
    }
}

TEST(PushButton4, CancellingChangesNothingFurther)
{
    {
        // Cancelling the first prompt (an empty answer) ends the command before the folder
        // chooser, before any settings write and before any pointer change.
        SCOPED_TRACE("extension prompt");
        TestWindow w;
        w.dialogs.answer(QString());
        commands::addAllFilesInFolder(w.ctx);
        EXPECT_EQ(w.dialogs.calls.size(), 1u);
        EXPECT_TRUE(w.settings.writes.empty());
        EXPECT_TRUE(w.pointer.history.empty());
    }
    {
        // Cancelling the folder chooser keeps the extension already stored by then. The last
        // folder, the queue and the pointer stay untouched.
        SCOPED_TRACE("folder dialog");
        TestWindow w;
        w.settings.values[shell::Settings::kLastFolder.key] = "/old";
        w.dialogs.answer("txt").answer(QString());
        commands::addAllFilesInFolder(w.ctx);
        EXPECT_EQ(w.settings.values[shell::Settings::kExtension.key], "txt");
        EXPECT_EQ(w.settings.values[shell::Settings::kLastFolder.key], "/old");
        EXPECT_EQ(w.list.count(), 0);
        EXPECT_TRUE(w.pointer.history.empty());
    }
}

TEST(PushButton4, RunningTwiceQueuesTwice)
{
    TempTree t;
    t.add("a.mpp").add("d/b.mpp");
    TestWindow w;
    // Four answers are queued up front, two for each run.
    w.dialogs.answer("mpp").answer(native(t.root())).answer("mpp").answer(native(t.root()));
    commands::addAllFilesInFolder(w.ctx);
    commands::addAllFilesInFolder(w.ctx);
    // Entries are not de-duplicated: the second run appends the same files again.
    EXPECT_EQ(w.entries(t.root()), QStringList({"R/a.mpp", "R/d/b.mpp", "R/a.mpp", "R/d/b.mpp"}));
    // The fourth dialog is the second run's folder chooser, and it offers the folder the first run
    // stored.
    EXPECT_EQ(w.dialogs.calls[3].initial, native(t.root())) << "the last folder is offered";
}

TEST(PushButton4, TheRootGivesPathsWithOneSeparator)
{
    // This root path already ends in a separator, and joining it with names must not double that
    // separator.
    const QString root = native(top + "/");
    test::MemoryFileSystem fs;
    fs.file(top + "/plan.mpp").folder(top + "/a").file(top + "/a/x.mpp");
    // ScopedFileSystem makes the walk use fs until the end of this test.
    folders::ScopedFileSystem use(fs);
    TestWindow w;
    w.dialogs.answer("mpp").answer(root);
    commands::addAllFilesInFolder(w.ctx);
    EXPECT_EQ(w.entries(), QStringList({top + "/plan.mpp", top + "/a/x.mpp"}));
    // The folder is stored as answered, with its trailing separator kept.
    EXPECT_EQ(w.settings.values[shell::Settings::kLastFolder.key], root);
}

TEST(PushButton4, TheWalkShowsBusyAndLetsEventsRunBeforeQueuing)
{
    // Looks at the window each time the walk lists a folder.
    struct WatchedFileSystem : test::MemoryFileSystem
    {
        std::function<void()> onListing;
        // Overridden so that every folder listing first records a snapshot through onListing.
        QStringList subFolders(const QString& folder) const override
        {
            onListing();
            return MemoryFileSystem::subFolders(folder);
        }
    } fs;
    fs.file(top + "/r/a.mpp").file(top + "/r/b/c.mpp");
    folders::ScopedFileSystem use(fs);
    TestWindow w;
    w.dialogs.answer("mpp").answer(native(top + "/r"));

    bool eventRan = false;
    // This event is queued before the command runs. If the walk processes events before listing,
    // eventRan is already true at the first snapshot.
    QMetaObject::invokeMethod(
        &w.list, [&] { eventRan = true; }, Qt::QueuedConnection);
    struct Seen
    {
        int pointer;
        bool eventRan;
        int entries;
    };
    std::vector<Seen> seen;
    // Records the pointer code, whether the queued event has run, and the queue size at each
    // listing.
    fs.onListing = [&] { seen.push_back({w.pointer.code, eventRan, w.list.count()}); };

    commands::addAllFilesInFolder(w.ctx);

    // There are two listings: "r" and "r/b".
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.pointer, shell::BusyPointer);
        EXPECT_TRUE(s.eventRan) << "the walk yields before it lists a folder";
        EXPECT_EQ(s.entries, 0) << "files are queued after the walk";
    }
    EXPECT_EQ(w.entries(), QStringList({top + "/r/a.mpp", top + "/r/b/c.mpp"}));
}

TEST(PushButton4, ADeniedFolderAddsNothingAndThePointerComesBack)
{
    test::MemoryFileSystem fs;
    // Listing the chosen folder is made to fail, so neither file beneath it is reached.
    fs.file(top + "/r/plan.mpp").file(top + "/r/a/x.mpp").failListing(top + "/r", 70);
    folders::ScopedFileSystem use(fs);
    TestWindow w;
    w.dialogs.answer("mpp").answer(native(top + "/r"));
    commands::addAllFilesInFolder(w.ctx);
    EXPECT_EQ(w.list.count(), 0);
    // The failure is silent: no message appears, yet the pointer is still reset.
    EXPECT_TRUE(w.dialogs.messages().empty());
    EXPECT_EQ(w.pointer.history, (std::vector<int>{shell::BusyPointer, shell::DefaultPointer}));
}

TEST(PushButton4, FailuresAreReportedWithTheirStepsAndTheCommandGoesOn)
{
    TempTree t;
    t.add("a.mpp");
    TestWindow w;
    // Every settings write fails, so each step that stores a setting produces its own report.
    w.settings.failWrites = true;
    w.dialogs.answer("mpp").answer(native(t.root()));
    commands::addAllFilesInFolder(w.ctx);

    // Despite the failed writes, the file is still queued.
    EXPECT_EQ(w.entries(t.root()), QStringList({"R/a.mpp"}));
    std::vector<int> lines;
    for (const QString& m : w.dialogs.messages()) {
        EXPECT_TRUE(m.startsWith("Path/File access error\r\n"
                                 "in Tessera2021/08/31.Form1.PushButton4_Click at line "))
            << m.toStdString();
        // Takes the number after "at line ", up to the next carriage return.
        lines.push_back(m.section("at line ", 1).section('\r', 0, 0).toInt());
    }
    // There are three reports, in this order, and each number names the step that failed.
    EXPECT_EQ(lines, (std::vector<int>{100, 104, 334}));
    EXPECT_EQ(w.pointer.history, (std::vector<int>{shell::BusyPointer, shell::DefaultPointer}));
}
