#pragma once

#include <QString>
#include <QStringList>

namespace taskgrid::app {

class MainWindow;

// What the window's command line asks for.
struct CommandLine
{
    enum class Action { Start, ShowVersion, ShowHelp, BadUsage };
    Action action = Action::Start;
    // Files and folders to queue, made absolute, in the order given.
    QStringList paths;
    // For BadUsage: what was wrong.
    QString problem;
};

// Reads the arguments (the program name first). --help and --version win
// wherever they stand, so they can be answered before the toolkit takes its
// own options out; "--" ends the options.
CommandLine readCommandLine(const QStringList& arguments, const QString& currentFolder);

QString commandLineHelp();
QString versionText();

// Queues what the command line named, as a drop of the same paths would.
void queueCommandLinePaths(MainWindow& window, const QStringList& paths);

} // namespace taskgrid::app
