#include "qtdesktop.h"

#include <QDesktopServices>

namespace taskgrid::app {

bool QtDesktop::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace taskgrid::app
