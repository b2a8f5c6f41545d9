// Builds a tree of 100,000 files in 5,000 folders under /tmp and compares the
// folder import's walk and listing with `find` over the same tree; also shows
// how long the event loop goes unserved while the walk runs.
//
//   scan [-n REPEATS]

#include "app/commands/addall.h"
#include "app/ui/filelist.h"
#include "folders/addfolder.h"
#include "folders/filesystem.h"
#include "queue/paths.h"
#include "shell/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace taskgrid;
using Clock = std::chrono::steady_clock;

namespace {

// The tree is 10 areas, each with 10 projects, each with 49 phase folders: 10 + 100 + 4,900 =
// 5,010 folders, each given 20 files, so 100,200 files.
constexpr int kTop = 10, kMiddle = 10, kLeaves = 49, kFilesPerFolder = 20;

// Any dialog in a benchmark run is a fault: say so and go on.
class NoDialogs : public shell::Dialogs
{
public:
    int messageBox(const QString& text, int, const QString&, const QString&) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        return shell::AnswerOk;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const shell::OpenFileRequest&) override { return {}; }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
};

void makeFiles(const QByteArray& folder)
{
    for (int i = 0; i < kFilesPerFolder; ++i) {
        // Mostly project files, with the lock and text files real folders hold.
        const char* name = i == 0 ? "~$plan.mpp" : i % 5 == 0 ? "notes%02d.txt" : "Plan%02d.mpp";
        char buf[64];
        // Index 0 gives ~$plan.mpp, whose pattern has no field, so i goes unused; 5, 10 and 15
        // give notes05.txt to notes15.txt; the other 16 give Plan01.mpp to Plan19.mpp.
        std::snprintf(buf, sizeof buf, name, i);
        const QByteArray path = folder + '/' + buf;
        // O_EXCL makes the open fail on a file already there, which is then left alone; nothing is
        // written, so every file is empty.
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

// A failing mkdir on an existing folder is not checked, so the count is of folders visited, 5,010
// for this tree.
int buildTree(const QString& root)
{
    int folders = 0;
    auto mk = [&](const QString& path) {
        QDir().mkdir(path);
        makeFiles(QFile::encodeName(path));
        ++folders;
    };
    for (int a = 0; a < kTop; ++a) {
        const QString pa = root + QString("/Area %1").arg(a);
        mk(pa);
        for (int b = 0; b < kMiddle; ++b) {
            const QString pb = pa + QString("/Project %1").arg(b);
            mk(pb);
            for (int c = 0; c < kLeaves; ++c)
                mk(pb + QString("/phase-%1").arg(c));
        }
    }
    return folders;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double timeFind(const QString& root)
{
    // The root is single-quoted for the shell, and the output goes to /dev/null, so the walk and
    // the process start-up are what get timed.
    const QByteArray cmd = "find '" + QFile::encodeName(root) + "' -type f > /dev/null";
    const auto start = Clock::now();
    if (std::system(cmd.constData()) != 0)
        std::fprintf(stderr, "find failed\n");
    return secondsSince(start);
}

// The walk and the listing as the folder import does them, without the list.
struct ScanResult
{
    double walk = 0;
    double listing = 0;
    qsizetype folders = 0;
    qsizetype files = 0;
};

ScanResult scan(const QString& root)
{
    NoDialogs dialogs;
    ScanResult r;
    auto start = Clock::now();
    // The seed entry ends in a slash; the listing below takes every entry to end in one and cuts
    // it off with chopped(1) before joining names.
    QStringList list{root + "/"};
    folders::collectSubfolders(dialogs, list, true);
    r.walk = secondsSince(start);
    r.folders = list.size();

    start = Clock::now();
    QStringList paths;
    for (const QString& entry : std::as_const(list)) {
        const QString dir = entry.chopped(1);
        for (const QString& name : folders::ListFilesInFolder(dir, "*.*")) {
            // Names starting with '~' are skipped, which drops the lock file made in each folder.
            if (name.startsWith('~'))
                continue;
            const QString path = dir + '/' + name;
            if (folders::IsQueueableListedFile(path))
                paths.append(queue::CleanPath(path));
        }
    }
    r.listing = secondsSince(start);
    r.files = paths.size();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    int repeats = 3;
    // The bound i + 1 < argc leaves a trailing -n without a count ignored; counts below 1 become
    // 1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0)
            repeats = std::max(1, std::atoi(argv[++i]));
    }
    // Falls back to the offscreen platform when none is set, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir tmp(QStringLiteral("/tmp/taskgrid-scan-XXXXXX"));
    if (!tmp.isValid()) {
        std::fprintf(stderr, "cannot make a folder under /tmp\n");
        return 1;
    }
    const QString root = tmp.path();
    auto start = Clock::now();
    const int built = buildTree(root);
    std::printf("tree: %d folders, %d files, built in %.2f s\n", built, built * kFilesPerFolder,
                secondsSince(start));

    timeFind(root); // both sides read a warm cache
    // Both start far above any real time, so the first run sets them; each keeps the best of the
    // repeats, the scan judged by walk plus listing together.
    double find = 1e9;
    ScanResult best;
    best.walk = best.listing = 1e9;
    for (int i = 0; i < repeats; ++i) {
        find = std::min(find, timeFind(root));
        const ScanResult r = scan(root);
        if (r.walk + r.listing < best.walk + best.listing)
            best = r;
    }
    const double ours = best.walk + best.listing;
    std::printf("find -type f:        %.3f s\n", find);
    std::printf("walk:                %.3f s (%lld folders)\n", best.walk,
                static_cast<long long>(best.folders));
    std::printf("listing and tests:   %.3f s (%lld files queued)\n", best.listing,
                static_cast<long long>(best.files));
    std::printf("ratio to find:       %.2f (target at most 3)\n", ours / find);

    // The whole command into a real list, with a timer standing in for the
    // window's repaints: the longest stretch without a tick is how long the
    // window went unserved.
    app::FileList list;
    // Whatever folder the command asks for is answered with the tree's root, and any text it asks
    // for with "*", so it runs with nobody at the keyboard.
    struct AnswerDialogs : NoDialogs
    {
        QString root;
        QString inputBox(const QString&, const QString&, const QString&) override { return "*"; }
        QString browseForFolder(const QString&, const QString&) override { return root; }
    } answers;
    answers.root = root;
    // Reads give each setting's default and writes are dropped, so stored settings neither steer
    // the run nor get changed by it.
    struct Settings : shell::Settings
    {
        QString read(const shell::Setting& s) const override { return s.defaultValue; }
        void write(const shell::Setting&, const QString&) override {}
    } settings;
    // Keeps only the last code set, so what the command sets can be read back.
    struct Pointer : shell::PointerState
    {
        int code = 0;
        int pointer() const override { return code; }
        void setPointer(int c) override { code = c; }
    } pointer;
    struct NoDesktop : shell::Desktop
    {
        bool openUrl(const QUrl&) override { return true; }
    } desktop;
    commands::CommandContext ctx{list, answers, settings, pointer, desktop};

    std::vector<double> ticks;
    QElapsedTimer clock;
    QTimer timer;
    // An interval of 0 makes the timer fire whenever the event loop has nothing else pending, so
    // each tick marks one turn, stamped in milliseconds since clock started.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout,
                     [&] { ticks.push_back(clock.nsecsElapsed() / 1e6); });
    // The first entry marks the end of the walk: entries come after it.
    double walkEnd = -1;
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, [&] {
        if (walkEnd < 0)
            walkEnd = clock.nsecsElapsed() / 1e6;
    });
    timer.start();
    clock.start();
    // No event loop runs here apart from what the command itself lets through, so ticks are
    // recorded only while the command processes events.
    commands::addAllFilesInFolder(ctx);
    const double total = clock.nsecsElapsed() / 1e6;
    timer.stop();

    // Longest stretch without an event-loop turn up to a moment.
    auto longestUntil = [&](double end) {
        // Gaps are measured from 0, tick to tick, and from the last tick to end; for ticks at 2, 5
        // and 40 ms with end 30, the gaps are 2, 3 and 30 - 5 = 25, giving 25.
        double last = 0, longest = 0;
        for (double t : ticks) {
            if (t > end)
                break;
            longest = std::max(longest, t - last);
            last = t;
        }
        return std::max(longest, end - last);
    };
    // When no row was ever inserted, the whole command counts as walk.
    if (walkEnd < 0)
        walkEnd = total;
    std::printf("add all (into list): %.3f s, %d entries, %zu event-loop turns\n", total / 1000,
                list.count(), ticks.size());
    std::printf("  walk %.3f s, longest without a turn %.1f ms\n", walkEnd / 1000,
                longestUntil(walkEnd));
    std::printf("  listing and queuing %.3f s (does not yield)\n", (total - walkEnd) / 1000);
    return 0;
}
