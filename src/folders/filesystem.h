#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace taskgrid::folders {

// Attribute bits as the folder filters compare them (Windows values).
enum Attribute : int {
    ReadOnly = 1,
    Hidden = 2,
    System = 4,
    Directory = 16,
    Archive = 32,
    ReparsePoint = 1024,
};

// Identity of a folder on disk, so a walk can tell when a link leads back
// into a folder it has already taken.
struct FolderKey
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderKey&) const = default;
};

// Everything the folder import asks of the file system. Tests replace it to
// produce what cannot be made on disk (permission denied as root, system
// attributes, a drive root).
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // The attribute value of a path (a link reports its target's kind plus
    // ReparsePoint), or -1 when it cannot be read.
    virtual int attributes(const QString& path) const = 0;
    virtual bool isRootFolder(const QString& path) const = 0;
    // Names of the folder's subfolders, unsorted. Throws Failure 70 (permission
    // denied), 76 (path not found) or 75 (any other listing failure).
    virtual QStringList subFolders(const QString& folder) const = 0;
    // Names of the folder's entries that can be opened as files (see
    // isOpenableFile), hidden ones included, unsorted. A folder that is not
    // there gives none; other failures throw as subFolders does.
    virtual QStringList fileNames(const QString& folder) const = 0;
    // True when the path leads to a regular file that can be opened.
    virtual bool isOpenableFile(const QString& path) const = 0;
    // True when the attribute value is exactly hidden plus archive.
    virtual bool isHiddenArchiveOnly(const QString& path) const
    {
        return attributes(path) == (Hidden | Archive);
    }
    virtual std::optional<FolderKey> folderKey(const QString& path) const = 0;
};

// The file system the folder import uses: the real one unless a test has
// put another in place.
const FileSystem& fileSystem();
const FileSystem& nativeFileSystem();

// Puts a file system in place for the lifetime of the object.
class ScopedFileSystem
{
public:
    explicit ScopedFileSystem(const FileSystem& fs);
    ~ScopedFileSystem();
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    const FileSystem* m_previous;
};

} // namespace taskgrid::folders
