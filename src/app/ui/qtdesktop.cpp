#include "qtdesktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace taskgrid::app {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// Qt hands a folder to xdg-open and counts it opened once xdg-open starts,
// though with no program for folders xdg-open then gives up. The desktop's
// choice is asked first: none means nothing would show.
bool desktopShowsFolders()
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return true; // Qt's own way decides
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("inode/directory")});
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return true;
    }
    return process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
           !process.readAllStandardOutput().trimmed().isEmpty();
}
#endif

bool QtDesktop::openUrl(const QUrl& url)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir() && !desktopShowsFolders())
        return false;
#endif
    return QDesktopServices::openUrl(url);
}

} // namespace taskgrid::app
