#pragma once

#include <QString>

#include <ostream>
#include <string>
#include <vector>

namespace taskgrid::convert {
class ProjectApplicationFactory;
}
namespace taskgrid::workbook {
class OutputFiles;
}

// taskgrid-convert: the window's conversion run over files named on the
// command line, or their canonical rows with --tsv.
namespace taskgrid::cli {

enum ExitStatus : int { AllImported = 0, SomeNotImported = 1, BadUsage = 2 };

struct Environment
{
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
    // Where the workbook goes without -o: the window's output folder.
    QString outputFolder;
    // Tests put their own here; the native implementations otherwise.
    convert::ProjectApplicationFactory* projects = nullptr;
    workbook::OutputFiles* outputFiles = nullptr;
};

// Runs the converter over the arguments (the program name first) and gives
// its exit status.
int runConverter(const std::vector<std::string>& arguments, Environment& env);

} // namespace taskgrid::cli
