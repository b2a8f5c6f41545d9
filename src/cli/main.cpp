/*
 * Entry point of the command-line converter: it pins the local time zone and prepares the standard
 * streams before Qt starts, then fills an Environment with the console streams and the
 * Documents/Taskgrid output folder and hands the arguments to runConverter.
 */
#include "console.h"
#include "converter.h"
#include "schedule/timezone.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <iostream>

int main(int argc, char** argv)
{
    taskgrid::schedule::pinLocalTimeZone();
    taskgrid::cli::prepareStandardStreams();
    QCoreApplication app(argc, argv);
    // As UTF-8 from Qt: Windows hands argv over in the ANSI code page.
    std::vector<std::string> arguments;
    for (const QString& a : QCoreApplication::arguments())
        arguments.push_back(a.toStdString());
    taskgrid::cli::Environment env{std::cout, std::cerr, false, {}, nullptr, nullptr};
    env.errIsTerminal = taskgrid::cli::errorIsTerminal();
    env.outputFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                       QStringLiteral("/Taskgrid");
    return taskgrid::cli::runConverter(arguments, env);
}
