#pragma once

#include "shell/desktop.h"

namespace taskgrid::app {

// Opens addresses and files with the desktop's default applications.
class QtDesktop : public Desktop
{
public:
    bool openUrl(const QUrl& url) override;
};

} // namespace taskgrid::app
