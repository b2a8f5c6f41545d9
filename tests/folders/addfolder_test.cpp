/*
 * Exercises the folder helpers against real temporary trees (TempTree) and against a
 * MemoryFileSystem that ScopedFileSystem puts in place for one test. The collectSubfolders tests
 * cover walk order, name sorting, skipped names, length limits, attribute filters and how failures
 * are handled. The other tests cover how FileAttributes, IsFolder and IsOpenableFile map files on
 * each platform, ListFilesInFolder's pattern matching, HasUnusualCharacters and the separator
 * BrowseForFolder returns. The helpers convert between native and "/" paths, so each expected list
 * is written once for both platforms. ScriptedDialogs records every dialog call, so an empty call
 * list shows that nothing was reported.
 */
#include "folders/addfolder.h"
#include "folders/filesystem.h"
#include "support/fakes.h"
#include "support/memoryfilesystem.h"
#include "support/nativepath.h"
#include "support/temptree.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

using namespace taskgrid;
using folders::collectSubfolders;
using test::MemoryFileSystem;
using test::native;
using test::ScriptedDialogs;
using test::TempTree;

namespace {

// The folder list relative to a root, with "R/" standing for the root.
QStringList relative(const QStringList& list, const QString& root)
{
    // Each entry is taken by value, so replace() changes only the copy, never the caller's list;
    // for example, with root "/tmp/t", "/tmp/t/a/x/" becomes "R/a/x/".
    QStringList out;
    for (QString e : list)
        out.append(test::portable(e.replace(native(root + "/"), "R/")));
    return out;
}

QStringList scan(ScriptedDialogs& dialogs, const QString& root, bool recurse = true)
{
    // The list starts with the root and its trailing separator, the form collectSubfolders appends
    // to in place.
    QStringList list{native(root + "/")};
    collectSubfolders(dialogs, list, recurse);
    return relative(list, root);
}

// Walks a folder list given with "/" and gives it back that way.
QStringList walked(ScriptedDialogs& dialogs, const QStringList& given)
{
    // Entries go in with native separators and come back as "/", so expectations are written the
    // same on Windows.
    QStringList list = native(given);
    collectSubfolders(dialogs, list, true);
    for (QString& e : list)
        e = test::portable(e);
    return list;
}

} // namespace

// The root comes first, then every first-level folder, then the second level and then "p". The
// file "b/file.mpp" never appears. Without recursion only the direct children are added.
TEST(collectSubfolders, WalksBreadthFirst)
{
    TempTree t;
    t.add("a/x/p/").add("a/y/").add("b/z/").add("b/file.mpp");
    ScriptedDialogs dialogs;

    EXPECT_EQ(scan(dialogs, t.root()),
              QStringList({"R/", "R/a/", "R/b/", "R/a/x/", "R/a/y/", "R/b/z/", "R/a/x/p/"}));
    EXPECT_EQ(scan(dialogs, t.root(), false), QStringList({"R/", "R/a/", "R/b/"}));
    EXPECT_TRUE(dialogs.calls.empty());
}

// Case is ignored, so "C" sorts after "b", and ".hidden" comes first and is kept: a leading dot is
// not a reason to skip a folder.
TEST(collectSubfolders, ListsSubfoldersByNameWithoutRegardToCase)
{
    TempTree t;
    t.add("b/").add("C/").add("a/").add(".hidden/");
    ScriptedDialogs dialogs;
    EXPECT_EQ(scan(dialogs, t.root()), QStringList({"R/", "R/.hidden/", "R/a/", "R/b/", "R/C/"}));
}

// A name that HasUnusualCharacters flags is dropped together with everything under it, so neither
// the euro nor the CJK folder's "inner" is reached. "café" passes, so its "inner" is walked.
TEST(collectSubfolders, SkipsUnusualNamesWithTheirSubtrees)
{
    TempTree t;
    t.add(QString::fromUtf8("caf\u00e9/inner/"))
        .add(QString::fromUtf8("\u20acuro/inner/"))
        .add(QString::fromUtf8("\u65e5\u672c/inner/"))
        .add("plain name/");
#ifndef _WIN32
    // Names that Windows cannot hold at all.
    t.add("what?/inner/").add("tab\tname/inner/");
#endif
    ScriptedDialogs dialogs;
    EXPECT_EQ(scan(dialogs, t.root()),
              QStringList({"R/", QString::fromUtf8("R/caf\u00e9/"), "R/plain name/",
                           QString::fromUtf8("R/caf\u00e9/inner/")}));
}

// The 260-character name is left out along with its "in". The 255-character one is listed, and its
// 259-character path is still searched, which is how "c/" is found.
TEST(collectSubfolders, LeavesLongNamesOutAndLongPathsUnsearched)
{
    const QString name255(255, 'n');
    MemoryFileSystem fs;
    fs.folder("/r/" + QString(260, 'x') + "/in").folder("/r/" + name255 + "/c/d");
    folders::ScopedFileSystem use(fs);
    ScriptedDialogs dialogs;

    // "/r/n...n/c/" has 261 characters: listed, but its own subfolders are not.
    EXPECT_EQ(walked(dialogs, {"/r/"}),
              QStringList({"/r/", "/r/" + name255 + "/", "/r/" + name255 + "/c/"}));
}

// "//" is the root "/" with a separator appended. The root itself is Hidden|System but is kept,
// because caller entries are not filtered. "hs" and "hsl" are dropped with their subtrees, "hsr"
// is kept because it is also ReadOnly, and plain "h" and "s" stay.
TEST(collectSubfolders, FiltersHiddenSystemFoldersUnlessRoot)
{
    MemoryFileSystem fs;
    using namespace folders;
    fs.folder("/", Hidden | System)
        .folder("/hs", Hidden | System)
        .folder("/hs/below")
        .folder("/hsl", Hidden | System | ReparsePoint)
        .folder("/hsr", Hidden | System | ReadOnly)
        .folder("/hsr/below")
        .folder("/h", Hidden)
        .folder("/s", System);
    ScopedFileSystem use(fs);
    ScriptedDialogs dialogs;

    EXPECT_EQ(walked(dialogs, {"//"}),
              QStringList({"//", "//h/", "//hsr/", "//s/", "//hsr/below/"}));

    // The entries the caller gives are never filtered.
    EXPECT_EQ(walked(dialogs, {"/hs/"}), QStringList({"/hs/"}));
}

TEST(collectSubfolders, DeniedOrMissingFoldersLeaveTheList)
{
    // Each case makes listing "failing" fail with the error number "number". "expected" is the
    // whole walk, and it is empty when the root itself is dropped.
    struct Case
    {
        const char* name;
        QString failing;
        int number;
        QStringList expected;
    };
    const Case cases[] = {
        {"root denied", "/r", 70, {}},
        {"root gone", "/r", 76, {}},
        {"child denied", "/r/a", 70, {"/r/", "/r/b/", "/r/b/y/"}},
        {"other failure keeps the folder", "/r/a", 75, {"/r/", "/r/a/", "/r/b/", "/r/b/y/"}},
    };
    // A fresh file system and dialog recorder are used for each case, so one case's failure does
    // not carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        // With 70 or 76 the failing folder leaves the list along with its subtree. With 75 "/r/a/"
        // stays, but "/r/a/x/" is not found.
        fs.folder("/r/a/x").folder("/r/b/y").failListing(c.failing, c.number);
        folders::ScopedFileSystem use(fs);
        ScriptedDialogs dialogs;
        EXPECT_EQ(walked(dialogs, {"/r/"}), c.expected);
        EXPECT_TRUE(dialogs.calls.empty()) << "listing failures are not reported";
    }
}

// Here the attribute query fails instead of the listing, with a different number for each folder,
// to show the two outcomes side by side.
TEST(collectSubfolders, ReportsUnexpectedFailuresAndGoesOn)
{
    MemoryFileSystem fs;
    fs.folder("/r/a/x").folder("/r/b/y").failAttributes("/r/a", 5).failAttributes("/r/b", 76);
    folders::ScopedFileSystem use(fs);
    ScriptedDialogs dialogs;

    const QStringList list = walked(dialogs, {"/r/"});

    // /r/a fails before its listing starts: reported, and the tests it broke
    // count as passed. /r/b fails after the listing handler took over: it is
    // dropped without a report.
    EXPECT_EQ(list, QStringList({"/r/", "/r/a/", "/r/a/x/"}));
    // Every message must start with the same fixed text; the number after "at line " is collected,
    // and exactly four of them are expected in order.
    std::vector<int> lines;
    for (const QString& m : dialogs.messages()) {
        EXPECT_TRUE(m.startsWith("Attributes failed\r\nin Quenlit2021/08/31.AddFolder."
                                 "GetSubDirectories2016 at line "))
            << m.toStdString();
        // section("at line ", 1) keeps the text after the marker, and section('\r', 0, 0) cuts it
        // at the first carriage return before toInt.
        lines.push_back(m.section("at line ", 1).section('\r', 0, 0).toInt());
    }
    EXPECT_EQ(lines, (std::vector<int>{108, 112, 154, 158}));
}

#ifndef _WIN32
// POSIX only: symbolic links (Windows programs see shortcuts).
TEST(collectSubfolders, NeverFollowsALinkIntoALoop)
{
    // "a/up" leads back to the root and "a/side" leads to "b", both already taken. "a/out" leads
    // outside, and "ext/back" from there leads back in.
    TempTree outside;
    TempTree t;
    outside.add("ext/");
    t.add("a/").add("b/");
    t.link("a/up", t.root()).link("a/side", t.path("b")).link("a/out", outside.path("ext"));
    // If this link were followed, the whole tree would reappear under "R/a/out/back/".
    outside.link("ext/back", t.root());
    ScriptedDialogs dialogs;

    // A link to a folder outside the tree is followed once; links to folders
    // already taken are not.
    EXPECT_EQ(scan(dialogs, t.root()), QStringList({"R/", "R/a/", "R/b/", "R/a/out/"}));
}
#endif

#ifndef _WIN32
// POSIX only: permission bits, links and pipes as the compared values.
TEST(FileAttributes, MapPosixFilesToTheComparedValues)
{
    using namespace folders;
    // On POSIX the attributes are derived. A leading dot gives Hidden and a missing write bit
    // gives ReadOnly. Regular files carry Archive and folders carry Directory alone. A link adds
    // ReparsePoint to its target's kind.
    TempTree t;
    t.add("plain.mpp").add(".hidden.mpp").add("ro.mpp").add(".hro.mpp").add("dir/").add(".hdir/");
    t.readOnly("ro.mpp").readOnly(".hro.mpp");
    t.link("filelink", t.path("plain.mpp")).link("dirlink", t.path("dir"));
    t.link("dangling", t.path("nowhere"));
    // A FIFO is neither a folder nor a regular file, so the case list needs one; without it the
    // later checks would mean nothing, hence ASSERT.
    ASSERT_EQ(mkfifo(t.path("fifo").toLocal8Bit().constData(), 0644), 0);

    struct Case
    {
        const char* name;
        int attributes;
        bool folder;
        bool openable;
    };
    // The dangling link still reports ReparsePoint|Archive but cannot be opened. The FIFO gives 0
    // and a missing path gives -1, and neither counts as a folder or an openable file.
    const Case cases[] = {
        {"plain.mpp", Archive, false, true},
        {".hidden.mpp", Hidden | Archive, false, true},
        {"ro.mpp", ReadOnly | Archive, false, true},
        {".hro.mpp", ReadOnly | Hidden | Archive, false, true},
        {"dir", Directory, true, false},
        {"dir/", Directory, true, false},
        {".hdir", Hidden | Directory, true, false},
        {"filelink", ReparsePoint | Archive, false, true},
        {"dirlink", ReparsePoint | Directory, true, false},
        {"dangling", ReparsePoint | Archive, false, false},
        {"fifo", 0, false, false},
        {"missing", -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = t.path(c.name);
        EXPECT_EQ(FileAttributes(path), c.attributes);
        EXPECT_EQ(IsFolder(path), c.folder);
        EXPECT_EQ(IsOpenableFile(path), c.openable);
    }
}
#endif

#ifdef _WIN32
// Windows keeps the attributes itself; a leading "." hides nothing there.
TEST(FileAttributes, AreTheOnesWindowsKeeps)
{
    using namespace folders;
    TempTree t;
    t.add("plain.mpp").add(".dot.mpp").add("hidden.mpp").add("system.mpp").add("ro.mpp");
    t.add("both.mpp").add("dir/").add("hdir/");
    // The attributes are set through the Win32 call on the native path, since TempTree only
    // creates the entries.
    const auto set = [&](const char* name, DWORD attributes) {
        const std::wstring path = QDir::toNativeSeparators(t.path(name)).toStdWString();
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes)) << name;
    };
    set("hidden.mpp", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    set("system.mpp", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    set("ro.mpp", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    set("both.mpp", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    set("hdir", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);

    struct Case
    {
        const char* name;
        int attributes;
        bool folder;
        bool openable;
    };
    // ".dot.mpp" reports plain Archive, which is where this table differs from the POSIX one.
    const Case cases[] = {
        {"plain.mpp", Archive, false, true},
        {".dot.mpp", Archive, false, true},
        {"hidden.mpp", Hidden | Archive, false, true},
        {"system.mpp", System | Archive, false, true},
        {"ro.mpp", ReadOnly | Archive, false, true},
        {"both.mpp", Hidden | System | Archive, false, true},
        {"dir", Directory, true, false},
        {"dir/", Directory, true, false},
        {"hdir", Hidden | Directory, true, false},
        {"missing", -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = t.path(c.name);
        EXPECT_EQ(FileAttributes(path), c.attributes);
        EXPECT_EQ(IsFolder(path), c.folder);
        EXPECT_EQ(IsOpenableFile(path), c.openable);
    }
    set("ro.mpp", FILE_ATTRIBUTE_ARCHIVE); // so the folder can be removed
}
#endif

TEST(ListFilesInFolder, MatchesWithoutRegardToCaseAndSortsByName)
{
    TempTree t;
    // Only files are returned: "sub.mpp" is a folder and "deep.mpp" lies below the root, so
    // neither appears even though both match "*.mpp".
    t.add("b.mpp").add("A.MPP").add(".hidden.mpp").add("~lock.mpp").add("note.txt").add("Makefile");
    t.add("sub.mpp/").add("sub.mpp/deep.mpp");
#ifdef _WIN32
    t.add("linked.mpp"); // links there are shortcuts, which are plain files
#else
    // The dangling "gone.mpp" is left out and "linked.mpp", which reaches a file, is kept.
    t.link("gone.mpp", t.path("nowhere")).link("linked.mpp", t.path("b.mpp"));
#endif

    struct Case
    {
        QString pattern;
        QStringList expected;
    };
    // Sorting ignores case, so "A.MPP" precedes "b.mpp", and "~lock.mpp" sorts last. "*.*" matches
    // "Makefile" even though it has no dot. "?" stands for exactly one character.
    const Case cases[] = {
        {"*.mpp", {".hidden.mpp", "A.MPP", "b.mpp", "linked.mpp", "~lock.mpp"}},
        {"*.*",
         {".hidden.mpp", "A.MPP", "b.mpp", "linked.mpp", "Makefile", "note.txt", "~lock.mpp"}},
        {"*", {".hidden.mpp", "A.MPP", "b.mpp", "linked.mpp", "Makefile", "note.txt", "~lock.mpp"}},
        {"*.TXT", {"note.txt"}},
        {"?.mpp", {"A.MPP", "b.mpp"}},
        {"*..mpp", {}},
        {"*.doc", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        // The folder is given both with and without a trailing separator, and both must give the
        // same list.
        EXPECT_EQ(folders::ListFilesInFolder(t.root(), c.pattern), c.expected);
        EXPECT_EQ(folders::ListFilesInFolder(t.root() + "/", c.pattern), c.expected);
    }
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_EQ(folders::ListFilesInFolder(t.path("missing"), "*.*"), QStringList{});
}

#ifndef _WIN32
// POSIX only: file names are bytes there, UTF-16 on Windows.
TEST(ListFilesInFolder, LeavesOutNamesThatCannotBeNamedBack)
{
    TempTree t;
    t.add(QString::fromUtf8("r\u00e9sum\u00e9.mpp"));
    // A Latin-1 name on a UTF-8 system: its decoded form names no file.
    const QByteArray odd = QFile::encodeName(t.root()) + "/r\xe9sum\xe9.mpp";
    // The file is created through the raw byte path because a QString path would be encoded back
    // as UTF-8 and name a different file.
    const int fd = ::open(odd.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(folders::ListFilesInFolder(t.root(), "*.mpp"),
              QStringList{QString::fromUtf8("r\u00e9sum\u00e9.mpp")});
}
#endif

TEST(ListFilesInFolder, KeepsEveryNameOfALargeFolder)
{
    TempTree t;
    // Zero-padding to three digits makes name order the same as number order, so the first and
    // last entries can be checked.
    for (int i = 0; i < 151; ++i)
        t.add(QString("f%1.mpp").arg(i, 3, 10, QChar('0')));
    const QStringList names = folders::ListFilesInFolder(t.root(), "*.mpp");
    ASSERT_EQ(names.size(), 151);
    EXPECT_EQ(names.front(), "f000.mpp");
    EXPECT_EQ(names.back(), "f150.mpp");
}

TEST(HasUnusualCharacters, AcceptsPrintableWindows1252Only)
{
    struct Case
    {
        QString name;
        bool unusual;
    };
    // The no-break space and ÿ are accepted, and so is the empty string.
    const Case cases[] = {
        {"Plans 2024 (final)", false},
        {QString::fromUtf8("caf\u00e9 \u00e0 \u00ff \u00a0"), false},
        {QString::fromUtf8("\u20ac"), true},     // 128 in the Western code page
        {QString::fromUtf8("\u2019"), true},     // 146
        {QString(QChar(0x7f)), true},            // 127
        {QString(QChar(0x9f)), true},            // C1 control
        {"a\tb", true},                          // control
        {"why?", true},                          // 63
        {QString::fromUtf8("\u0101"), true},     // no Western equivalent
        {QString::fromUtf8("\U0001F600"), true}, // outside the basic plane
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(folders::HasUnusualCharacters(c.name), c.unusual) << c.name.toStdString();
}

TEST(BrowseForFolder, GivesTheRootWithItsSeparatorAndOthersWithout)
{
    struct Case
    {
        QString answer;
        QString expected;
    };
#ifdef _WIN32
    // An empty answer comes back empty. A doubled root collapses to one separator, and any other
    // trailing separator is removed.
    const Case cases[] = {{"", ""},
                          {"C:\\", "C:\\"},
                          {"C:\\\\", "C:\\"},
                          {"C:\\Users\\u", "C:\\Users\\u"},
                          {"C:\\Users\\u\\", "C:\\Users\\u"}};
#else
    // "/:/" loses its separator, so a colon does not make a drive root on POSIX.
    const Case cases[] = {
        {"", ""},     {"/", "/"}, {"//", "/"}, {"/home/u", "/home/u"}, {"/home/u/", "/home/u"},
        {"/:/", "/:"}};
#endif
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        dialogs.answer(c.answer);
        EXPECT_EQ(folders::BrowseForFolder(dialogs, "Please select folder:", "/start"), c.expected);
        // Exactly one dialog call is expected, and it must receive the prompt text and the
        // starting folder unchanged.
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].text, "Please select folder:");
        EXPECT_EQ(dialogs.calls[0].initial, "/start");
    }
}
