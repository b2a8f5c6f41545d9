#pragma once

#include "schedule/model.h"

#include <QString>

#include <functional>

#include <ostream>
#include <string>
#include <vector>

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
    // Tests put their own here; the schedule reader and the file system otherwise.
    std::function<schedule::ReadResult(const std::string& path)> read;
    workbook::OutputFiles* outputFiles = nullptr;
};

// Runs the converter over the arguments (the program name first) and gives
// its exit status.
int runConverter(const std::vector<std::string>& arguments, Environment& env);

} // namespace taskgrid::cli
