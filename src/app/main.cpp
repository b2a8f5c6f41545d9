#include "app/ui/commandline.h"
#include "app/ui/mainwindow.h"
#include "app/ui/qtdesktop.h"
#include "app/ui/qtdialogs.h"
#include "app/ui/singleinstance.h"
#include "schedule/timezone.h"
#include "shell/settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <iostream>

namespace {

QStringList decoded(int argc, char* argv[])
{
    QStringList out;
    for (int i = 0; i < argc; ++i)
        out.append(QFile::decodeName(argv[i]));
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    using taskgrid::app::CommandLine;
    // Answered before the toolkit starts, so they work without a display.
    const CommandLine early =
        taskgrid::app::readCommandLine(decoded(argc, argv), QDir::currentPath());
    if (early.action == CommandLine::Action::ShowVersion) {
        std::cout << taskgrid::app::versionText().toStdString();
        return 0;
    }
    if (early.action == CommandLine::Action::ShowHelp) {
        std::cout << taskgrid::app::commandLineHelp().toStdString();
        return 0;
    }

    taskgrid::schedule::pinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(taskgrid::shell::kSettingsOrganization);
    QApplication::setApplicationName(taskgrid::shell::kSettingsApplication);

    // The toolkit has taken its own options (-platform, -style, ...) out by now.
    const CommandLine line =
        taskgrid::app::readCommandLine(QCoreApplication::arguments(), QDir::currentPath());
    if (line.action == CommandLine::Action::BadUsage) {
        std::cerr << "taskgrid: " << line.problem.toLocal8Bit().toStdString()
                  << "\nTry 'taskgrid --help'.\n";
        return 2;
    }

    // One window per user and session: a running one takes the paths (none:
    // it just comes to the front) and this start ends.
    taskgrid::app::InstanceChannel channel(taskgrid::app::instanceChannelName());
    if (channel.handOverOrListen(line.paths) == taskgrid::app::InstanceChannel::Role::HandedOver)
        return 0;

    taskgrid::app::QtDialogs dialogs;
    taskgrid::shell::Settings settings;
    taskgrid::app::QtDesktop desktop;
    taskgrid::app::MainWindow window(dialogs, settings, desktop);
    // The window shows only after the whole start-up; it may decide the
    // program cannot run at all.
    if (!window.load())
        return 0;
    window.show();
    // Files named on the command line come after the start-up, as a drop.
    taskgrid::app::queueCommandLinePaths(window, line.paths);
    // Later starts' paths, and those that came during the start-up, after these.
    taskgrid::app::receiveHandOvers(channel, window);
    return app.exec();
}
