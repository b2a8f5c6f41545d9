#pragma once

#include <QIcon>

namespace taskgrid::app {

// The program's icon, built into the program at 32, 48, 128 and 256 pixels.
QIcon applicationIcon();

} // namespace taskgrid::app
