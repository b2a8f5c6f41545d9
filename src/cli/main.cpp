#include "converter.h"
#include "schedule/timezone.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    taskgrid::schedule::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    std::vector<std::string> arguments(argv, argv + argc);
    taskgrid::cli::Environment env{std::cout, std::cerr, false, {}, nullptr, nullptr};
    env.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    env.outputFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                       QStringLiteral("/Taskgrid");
    return taskgrid::cli::runConverter(arguments, env);
}
