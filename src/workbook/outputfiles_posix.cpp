#include "outputfiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taskgrid::workbook {

int OutputFiles::createTemporary(const std::string& folder, std::string& path)
{
    // Hidden by its leading dot; created exclusively, with the permissions a
    // new file gets.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = temporaryCandidate(folder);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            path = std::move(candidate);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int OutputFiles::flush(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

int OutputFiles::publish(const std::string& from, const std::string& to, bool replace)
{
    if (replace)
        return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without a no-replace rename: a hard link never replaces an
    // existing name either; the temporary name goes after.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

void OutputFiles::discard(const std::string& path)
{
    ::unlink(path.c_str());
}

bool OutputFiles::exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string pathInFolder(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

} // namespace taskgrid::workbook
