#pragma once

#include <QString>
#include <QStringList>

// The folder-import services: folder dialog, tree walk, file listing.
namespace taskgrid::folders {

// True when the path can be opened as an existing file.
bool IsOpenableFile(const QString& path);

} // namespace taskgrid::folders
