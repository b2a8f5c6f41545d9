#pragma once

#include <QString>

namespace taskgrid::shell {

// True when the last-modified time of the file at path can be read; never
// fails.
bool FileExists(const QString& path);

} // namespace taskgrid::shell
