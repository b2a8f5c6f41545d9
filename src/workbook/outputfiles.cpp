#include "outputfiles.h"

#include "error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace taskgrid::workbook {

OutputFiles& systemOutputFiles()
{
    static OutputFiles files;
    return files;
}

void throwFileError(int errorNumber, const std::string& what, const std::string& path)
{
    int number = kFileAccess;
    std::string kind = "File access error";
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT // not in Windows' C library
    case EDQUOT:
#endif
    case EFBIG:
        number = kDiskFull, kind = "Disk full";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = kPermissionDenied, kind = "Permission denied";
        break;
    case EEXIST:
        number = kFileExists, kind = "File already exists";
        break;
    case ENOENT:
    case ENOTDIR:
        number = kPathNotFound, kind = "Path not found";
        break;
    default:
        break;
    }
    throw Error(number, kind + ": " + what + " " + path + " (" + std::strerror(errorNumber) + ")");
}

std::string temporaryCandidate(const std::string& folder)
{
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    return pathInFolder(folder.empty() ? std::string(".") : folder,
                        std::string(".taskgrid-") + suffix + ".tmp");
}

} // namespace taskgrid::workbook
