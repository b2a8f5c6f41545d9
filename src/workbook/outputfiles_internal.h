#pragma once

#include <string>

// What each platform's file steps give the shared part of saving.
namespace taskgrid::workbook::platform {

unsigned long long currentProcess();
// True unless the process is known to have ended: a process that cannot be
// asked counts as running, so its file is kept.
bool processRunning(unsigned long long pid);
// The computer's name, for telling its processes from those of others that
// save into the same shared folder.
std::string computerName();
// How a temporary file is named in a message: a file that has no name yet is
// named by its folder.
std::string describeTemporary(const std::string& path);

} // namespace taskgrid::workbook::platform
