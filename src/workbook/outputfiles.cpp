#include "outputfiles.h"

#include "error.h"

#include <cerrno>
#include <cstring>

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

} // namespace taskgrid::workbook
