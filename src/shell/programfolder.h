#pragma once

#include <QString>

namespace taskgrid::shell {

// The folder holding the program's own files ("HAND-M.CUR", "drag.ico",
// "Samples", ...): the executable's folder when it holds them, else
// ../share/taskgrid beside it.
QString programFolder();

// Tests point the program at a folder of their own.
void setProgramFolderForTesting(const QString& folder);

} // namespace taskgrid::shell
