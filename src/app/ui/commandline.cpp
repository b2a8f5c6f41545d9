/*
 * Turns the command line into an action, absolute paths or a problem, gives the help and version
 * texts, and queues the named paths through the same drop handler the list uses.
 */
#include "commandline.h"

#include "app/commands/filedrop.h"
#include "filelist.h"
#include "mainwindow.h"
#include "taskgrid/version.h"

#include <QDir>

namespace taskgrid::app {

CommandLine readCommandLine(const QStringList& arguments, const QString& currentFolder)
{
    CommandLine line;
    const QDir here(currentFolder);
    bool options = true;
    // Starts at 1 to skip the program name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a == QLatin1String("--version")) {
            // Returns at once, so --version or --help wins even after an unknown option or paths;
            // whichever of the two comes first wins.
            return {CommandLine::Action::ShowVersion, {}, {}};
        } else if (options && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            return {CommandLine::Action::ShowHelp, {}, {}};
        } else if (options && a.size() > 1 && a.startsWith(QLatin1Char('-'))) {
            if (line.problem.isEmpty())
                line.problem = QStringLiteral("unknown option %1").arg(a);
        } else if (!a.isEmpty()) {
            // A drop hands over full paths; so does the command line.
            line.paths.append(QDir::toNativeSeparators(QDir::cleanPath(here.absoluteFilePath(a))));
        }
    }
    // A bad option drops every path, so nothing is queued.
    if (!line.problem.isEmpty()) {
        line.action = CommandLine::Action::BadUsage;
        line.paths.clear();
    }
    return line;
}

QString commandLineHelp()
{
    return QStringLiteral(
        "Usage: taskgrid [FILE | FOLDER]...\n"
        "Opens the Taskgrid window. Files and folders named here are queued as if\n"
        "they were dropped on the list; folders are searched with their subfolders.\n"
        "\n"
        "  -h, --help  show this help and exit\n"
        "  --version   show the version and exit\n");
}

QString versionText()
{
    return QStringLiteral("taskgrid " TASKGRID_VERSION "\n");
}

void queueCommandLinePaths(MainWindow& window, const QStringList& paths)
{
    if (!paths.isEmpty())
        commands::ListView1_OLEDragDrop(window.context(), paths, window.list());
}

} // namespace taskgrid::app
