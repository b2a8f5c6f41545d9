/*
 * Tests how the command line is read and how its paths reach the window. readCommandLine takes the
 * arguments with the program name first, plus the folder relative paths are resolved against. It
 * returns an action, the paths in the platform's spelling and, for bad usage, a problem text. The
 * second test builds a real tree in a temporary folder, loads and shows the window, then hands the
 * read paths to queueCommandLinePaths. It checks the list's final contents.
 */
#include "app/ui/commandline.h"
#include "app/ui/filelist.h"
#include "support/nativepath.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace taskgrid;
using app::CommandLine;
using taskgrid::test::WindowTest;

namespace {

// Positions run from 1 to count(), which is how the list's text() is indexed here.
QStringList queued(app::MainWindow& w)
{
    QStringList out;
    for (int i = 1; i <= w.list().count(); ++i)
        out << w.list().text(i);
    return out;
}

void touch(const QString& path)
{
    // The parent folders are made first, so nested paths such as plans/deeper/c.xml can be opened
    // for writing.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // Opening for writing creates an empty file; a failure is reported with the path.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(CommandLine, ReadsPathsAndOptions)
{
    using test::top;
    // Relative arguments resolve against this folder: "sub/../c.mpx" becomes here + "/c.mpx", and
    // "." becomes here itself.
    const QString here = top + "/home/pat/plans";
    const struct
    {
        QStringList args;
        CommandLine::Action action;
        QStringList paths;
    } cases[] = {
        {{}, CommandLine::Action::Start, {}},
        {{"b.mpp", top + "/data/a.xml", "sub/../c.mpx", "."},
         CommandLine::Action::Start,
         {here + "/b.mpp", top + "/data/a.xml", here + "/c.mpx", here}},
        // Answered wherever they stand, even after something unknown.
        {{"a.mpp", "--version"}, CommandLine::Action::ShowVersion, {}},
        {{"-platform", "offscreen", "--help"}, CommandLine::Action::ShowHelp, {}},
        {{"-h"}, CommandLine::Action::ShowHelp, {}},
        {{"--", "--version", "-x"},
         CommandLine::Action::Start,
         {here + "/--version", here + "/-x"}},
        {{"a.mpp", "--bogus"}, CommandLine::Action::BadUsage, {}},
        {{"-", ""}, CommandLine::Action::Start, {here + "/-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CommandLine line =
            app::readCommandLine(QStringList{QStringLiteral("taskgrid")} + c.args, here);
        EXPECT_EQ(line.action, c.action);
        // test::native turns the expected paths into the platform's separators before comparing.
        EXPECT_EQ(line.paths, test::native(c.paths)) << "paths as the platform spells them";
        if (c.action == CommandLine::Action::BadUsage) {
            EXPECT_EQ(line.problem, QStringLiteral("unknown option --bogus"));
        }
    }
}

TEST_F(WindowTest, FilesAndFoldersOnTheCommandLineAreQueuedAsADropAfterStartUp)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    touch(root + "/second.mpp");
    touch(root + "/first.xml");
    touch(root + "/plans/b.mpx");
    touch(root + "/plans/a.mpp");
    touch(root + "/plans/~lock.mpp");
    touch(root + "/plans/deeper/c.xml");
    settings.values.insert(shell::Settings::kSnapshot.key, QStringLiteral("recorded"));

    // The arguments mix three forms: a name relative to root, an absolute file, and a folder given
    // with a trailing slash.
    const CommandLine line =
        app::readCommandLine({QStringLiteral("taskgrid"), QStringLiteral("second.mpp"),
                              root + "/first.xml", QStringLiteral("plans/")},
                             root);
    ASSERT_EQ(line.action, CommandLine::Action::Start);
    ASSERT_TRUE(window().load());
    // Loading alone queues nothing; entries come only from queueCommandLinePaths after the window
    // is shown.
    EXPECT_EQ(window().list().count(), 0);
    window().show();
    app::queueCommandLinePaths(window(), line.paths);

    // In the order given; the folder as a dropped folder is walked.
    EXPECT_EQ(queued(window()),
              test::native({root + "/second.mpp", root + "/first.xml", root + "/plans/a.mpp",
                            root + "/plans/b.mpx", root + "/plans/deeper/c.xml"}));
    // Neither an error nor any other dialog was raised while queuing.
    EXPECT_TRUE(dialogs.calls.empty());
}
