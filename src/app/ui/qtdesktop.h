#pragma once

#include "shell/desktop.h"

namespace taskgrid::app {

// Opens addresses and files with the desktop's default applications.
class QtDesktop : public shell::Desktop
{
public:
    bool openUrl(const QUrl& url) override;
};

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// Whether the desktop names a program for folders (xdg-mime); true where it
// cannot tell.
bool desktopShowsFolders();
#endif

} // namespace taskgrid::app
