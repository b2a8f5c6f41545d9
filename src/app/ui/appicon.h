#pragma once

#include <QIcon>

namespace taskgrid::app {

// The program's icon: the images shipped in the program folder, or a small
// drawn one when none are there.
QIcon applicationIcon();

} // namespace taskgrid::app
