#pragma once

#include <QUrl>

namespace taskgrid::shell {

// Opening files, folders and web pages with the desktop's default
// application. Tests record the requests instead of opening anything.
class Desktop
{
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

} // namespace taskgrid::shell
