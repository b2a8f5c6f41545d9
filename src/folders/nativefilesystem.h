#pragma once

#include "filesystem.h"

namespace taskgrid::folders {

// The platform's own file system. Its members are defined once per platform,
// in filesystem_posix.cpp and filesystem_win.cpp.
class NativeFileSystem final : public FileSystem
{
public:
    int attributes(const QString& path) const override;
    bool isRootFolder(const QString& path) const override;
    QStringList subFolders(const QString& folder) const override
    {
        return list(folder, true, true);
    }
    QStringList fileNames(const QString& folder) const override
    {
        return list(folder, false, false);
    }
    bool isOpenableFile(const QString& path) const override;
    bool isHiddenArchiveOnly(const QString& path) const override;
    std::optional<FolderKey> folderKey(const QString& path) const override;

private:
    // The subfolders or the files of a folder, in the order the listing gives
    // them. A folder that is not there has none unless missingFails.
    static QStringList list(const QString& folder, bool folders, bool missingFails);
};

} // namespace taskgrid::folders
