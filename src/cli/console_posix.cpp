/*
 * On POSIX the streams need no preparation; only the terminal test does any work.
 */
#include "console.h"

#include <unistd.h>

namespace taskgrid::cli {

void prepareStandardStreams() {}

bool errorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace taskgrid::cli
