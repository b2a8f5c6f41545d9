#include "appicon.h"

// The resources live in a static library: they must be registered by name.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace taskgrid::app {

QIcon applicationIcon()
{
    initIconResources();
    QIcon icon;
    for (int size : {32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/taskgrid-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace taskgrid::app
