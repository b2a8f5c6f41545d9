/*
 * Chooses the folder of the program's own files: a test folder when set, else the executable's
 * folder if it holds Samples or HAND-M.CUR, else an existing ../share/taskgrid, else the
 * executable's folder.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace taskgrid::shell {

namespace {

QString& testFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString programFolder()
{
    // An empty test folder means none is set.
    if (!testFolder().isEmpty())
        return testFolder();
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(exeDir + QStringLiteral("/Samples")) ||
        QFileInfo::exists(exeDir + QStringLiteral("/HAND-M.CUR")))
        return exeDir;
    const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/taskgrid"));
    if (QFileInfo::exists(installed))
        return installed;
    return exeDir;
}

void setProgramFolderForTesting(const QString& folder)
{
    testFolder() = folder;
}

} // namespace taskgrid::shell
