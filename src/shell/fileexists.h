#pragma once

#include <QString>

namespace taskgrid::app {

// True when the last-modified time of the file at path can be read; never
// fails.
bool FileExists(const QString& path);

} // namespace taskgrid::app
