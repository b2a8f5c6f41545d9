#include "nativefilesystem.h"

#include "shell/failure.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace taskgrid::folders {

namespace {

[[noreturn]] void throwListingFailure(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        throw shell::Failure(shell::ErrorNumber::PermissionDenied,
                             QStringLiteral("Permission denied"));
    case ENOENT:
    case ENOTDIR:
        throw shell::Failure(shell::ErrorNumber::PathNotFound, QStringLiteral("Path not found"));
    default:
        throw shell::Failure(shell::ErrorNumber::FileAccess,
                             QStringLiteral("Path/File access error"));
    }
}

// A trailing separator would make lstat follow a link to a folder.
QByteArray withoutTrailingSeparators(const QString& path)
{
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == QLatin1Char('/'))
        --end;
    return QFile::encodeName(path.left(end));
}

bool isInOwnGroups(gid_t gid)
{
    static const std::vector<gid_t> groups = [] {
        std::vector<gid_t> out;
        const int n = getgroups(0, nullptr);
        if (n > 0) {
            out.resize(static_cast<size_t>(n));
            out.resize(static_cast<size_t>(std::max(0, getgroups(n, out.data()))));
        }
        out.push_back(getegid());
        return out;
    }();
    for (gid_t g : groups) {
        if (g == gid)
            return true;
    }
    return false;
}

// Read-only follows the permission bits of the user's class, as a file
// manager shows them; the superuser's power to write anyway is not counted,
// so a file marked read-only reads as such for every user.
bool isReadOnlyForUser(const struct stat& st)
{
    static const uid_t user = geteuid(); // asked once: it is a system call every time
    if (st.st_uid == user)
        return (st.st_mode & S_IWUSR) == 0;
    if (isInOwnGroups(st.st_gid))
        return (st.st_mode & S_IWGRP) == 0;
    return (st.st_mode & S_IWOTH) == 0;
}

bool isAscii(const char* s)
{
    for (; *s; ++s) {
        if (static_cast<unsigned char>(*s) >= 0x80)
            return false;
    }
    return true;
}

// One lstat for a plain file or folder; a link also asks about its target.
int attributesOf(const QString& path)
{
    const QByteArray native = withoutTrailingSeparators(path);
    struct stat st;
    if (native.isEmpty() || lstat(native.constData(), &st) != 0)
        return -1;
    int value = 0;
    if (S_ISLNK(st.st_mode)) {
        value |= ReparsePoint;
        struct stat target;
        if (stat(native.constData(), &target) == 0)
            st = target;
    }
    if (S_ISDIR(st.st_mode))
        value |= Directory;
    else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
        value |= Archive;
    if (isReadOnlyForUser(st))
        value |= ReadOnly;
    const qsizetype slash = native.lastIndexOf('/');
    if (native.size() > slash + 1 && native[slash + 1] == '.')
        value |= Hidden;
    return value;
}

} // namespace

int NativeFileSystem::attributes(const QString& path) const
{
    return attributesOf(path);
}

bool NativeFileSystem::isRootFolder(const QString& path) const
{
    if (path.isEmpty())
        return false;
    for (QChar c : path) {
        if (c != QLatin1Char('/'))
            return false;
    }
    return true;
}

bool NativeFileSystem::isOpenableFile(const QString& path) const
{
    // Asking only whether the file is there and is a plain file: opening
    // a fifo or device to find out could block or have side effects.
    struct stat st;
    return !path.isEmpty() && stat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

bool NativeFileSystem::isHiddenArchiveOnly(const QString& path) const
{
    // Only a name beginning with "." is hidden here, so no other file
    // needs a lookup.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (path.size() <= slash + 1 || path[slash + 1] != QLatin1Char('.'))
        return false;
    return attributesOf(path) == (Hidden | Archive);
}

std::optional<FolderKey> NativeFileSystem::folderKey(const QString& path) const
{
    struct stat st;
    if (path.isEmpty() || stat(QFile::encodeName(path).constData(), &st) != 0 ||
        !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The directory hands the names out in no order; only plain files count as files.
QStringList NativeFileSystem::list(const QString& folder, bool folders, bool missingFails)
{
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        const int error = errno;
        if (!missingFails && (error == ENOENT || error == ENOTDIR))
            return {};
        throwListingFailure(error);
    }
    const int fd = dirfd(dir);
    QStringList names;
    errno = 0;
    while (const dirent* e = readdir(dir)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        // The entry's type from the listing saves a lookup per file; only
        // links and file systems that give no type are asked.
        bool take = folders ? e->d_type == DT_DIR : e->d_type == DT_REG;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            take = fstatat(fd, name, &st, 0) == 0 &&
                   (folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
        }
        if (take) {
            QString decoded = QFile::decodeName(name);
            // A name that is not valid in the file-name encoding would come
            // back as another path: nothing could open it.
            if (isAscii(name) || QFile::encodeName(decoded) == name)
                names.append(std::move(decoded));
        }
        errno = 0;
    }
    const int error = errno;
    closedir(dir);
    if (error != 0)
        throwListingFailure(error);
    return names;
}

} // namespace taskgrid::folders
