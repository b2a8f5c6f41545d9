#include "addfolder.h"

#include <QFile>
#include <QFileInfo>

namespace taskgrid::folders {

bool IsOpenableFile(const QString& path)
{
    QFileInfo info(path);
    if (!info.isFile())
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}

} // namespace taskgrid::folders
