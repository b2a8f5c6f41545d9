#pragma once

#include <QString>

namespace taskgrid::queue {

class FileQueue;

// Collapses doubled separators in a path just formed from a folder, a
// separator and a name. A leading run of separators becomes a single "/" on
// POSIX (two backslashes where the separator is "\", for network paths).
QString CleanPath(const QString& path);

// A folder without the separators that end it, but for a root's ("/" or
// "C:\"), so that callers can always add exactly one.
QString WithoutEndingSeparators(QString folder);

// True when some entry's text equals the text exactly.
bool IsInList(const FileQueue& list, const QString& text);

} // namespace taskgrid::queue
