#pragma once

#include <QCursor>
#include <QString>

namespace taskgrid::app {

// Loads a Windows cursor file (.cur) with its hot spot. Throws Failure when
// the file cannot be read as a cursor.
QCursor loadCursorFile(const QString& path);

} // namespace taskgrid::app
