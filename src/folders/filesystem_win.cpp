// The file system on Windows: attributes as Windows keeps them, listings
// through FindFirstFileExW, paths as UTF-16.
#include "nativefilesystem.h"

#include "shell/failure.h"

#include <QDir>

#include <windows.h>

namespace taskgrid::folders {

namespace {

// The bits the folder filters compare; others (normal, not indexed, ...) are
// no concern of theirs.
constexpr DWORD kCompared = ReadOnly | Hidden | System | Directory | Archive | ReparsePoint;

std::wstring wide(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// "C:" and "C:\" are roots; a trailing separator anywhere else would make a
// folder's attributes fail to read.
std::wstring withoutTrailingSeparators(const QString& path)
{
    qsizetype end = path.size();
    while (end > 1 && isSeparator(path[end - 1]) && !(end == 3 && path[1] == QLatin1Char(':')))
        --end;
    return wide(path.left(end));
}

[[noreturn]] void throwListingFailure(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        throw shell::Failure(shell::ErrorNumber::PermissionDenied,
                             QStringLiteral("Permission denied"));
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        throw shell::Failure(shell::ErrorNumber::PathNotFound, QStringLiteral("Path not found"));
    default:
        throw shell::Failure(shell::ErrorNumber::FileAccess,
                             QStringLiteral("Path/File access error"));
    }
}

} // namespace

int NativeFileSystem::attributes(const QString& path) const
{
    if (path.isEmpty())
        return -1;
    const DWORD a = GetFileAttributesW(withoutTrailingSeparators(path).c_str());
    return a == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<int>(a & kCompared);
}

// A drive's root ("C:\", "C:") or a share's ("\\server\share\").
bool NativeFileSystem::isRootFolder(const QString& path) const
{
    const QString p = QDir::fromNativeSeparators(path);
    if (p.size() >= 2 && p.size() <= 3 && p[0].isLetter() && p[1] == QLatin1Char(':'))
        return p.size() == 2 || p[2] == QLatin1Char('/');
    if (!p.startsWith(QLatin1String("//")))
        return false;
    const QStringList parts = p.mid(2).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.size() == 2 && !p.mid(2).contains(QLatin1String("//"));
}

bool NativeFileSystem::isOpenableFile(const QString& path) const
{
    if (path.isEmpty())
        return false;
    const DWORD a = GetFileAttributesW(wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (a & FILE_ATTRIBUTE_DEVICE) == 0;
}

// The volume and the file index: a link back into a folder already taken
// leads to the same pair.
std::optional<FolderKey> NativeFileSystem::folderKey(const QString& path) const
{
    if (path.isEmpty())
        return std::nullopt;
    const HANDLE h = CreateFileW(withoutTrailingSeparators(path).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(h, &info) &&
                    (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CloseHandle(h);
    if (!ok)
        return std::nullopt;
    return FolderKey{info.dwVolumeSerialNumber,
                     (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

QStringList NativeFileSystem::list(const QString& folder, bool folders, bool missingFails)
{
    std::wstring pattern = withoutTrailingSeparators(folder);
    if (!pattern.empty() && pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    const HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A drive root without entries has no "." either.
        if (error == ERROR_FILE_NOT_FOUND)
            return {};
        if (!missingFails && (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY))
            return {};
        throwListingFailure(error);
    }
    QStringList names;
    do {
        const wchar_t* name = entry.cFileName;
        if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)))
            continue;
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder == folders && (entry.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0)
            names.append(QString::fromWCharArray(name));
    } while (FindNextFileW(h, &entry));
    const DWORD error = GetLastError();
    FindClose(h);
    if (error != ERROR_NO_MORE_FILES)
        throwListingFailure(error);
    return names;
}

// Windows keeps the attribute: nothing to save by asking the name first.
bool NativeFileSystem::isHiddenArchiveOnly(const QString& path) const
{
    return FileSystem::isHiddenArchiveOnly(path);
}

} // namespace taskgrid::folders
