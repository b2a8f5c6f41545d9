#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <string>

// What the converter checks of the files it is about to write before any
// work is done, and of standard output when it is done.
namespace taskgrid::cli {

// A file the converter writes: the -o workbook or the --report file.
struct OutputPath
{
    const char* option; // "-o" or "--report", for the message
    std::string path;   // as given; a symbolic link is replaced by its target
    bool given = false;
};

// Checks one output path before any work: it must not be empty, must not be
// a link to nothing, and where a file is there it is replaced only with
// `overwrite` and only when it is a regular file. A symbolic link is followed
// and `out.path` becomes the file it names, which is what gets replaced.
// Gives the usage error, or nothing when the path may be written.
std::optional<QString> checkOutputPath(OutputPath& out, bool overwrite);

// No file is both read and written: the outputs (each other included) and
// every input are compared as files, not as names, so links and other
// spellings of one file are caught. Gives the usage error, or nothing.
std::optional<QString> checkNoInputIsAnOutput(const OutputPath& output, const OutputPath& report,
                                              const QStringList& inputs);

// Flushes what went to standard output; false when any of it was lost (a
// full disk, a closed pipe), after saying so on `err`.
bool outputWasWritten(std::ostream& out, std::ostream& err);

} // namespace taskgrid::cli
