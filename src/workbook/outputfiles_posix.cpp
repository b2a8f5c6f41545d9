#include "outputfiles.h"
#include "outputfiles_internal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace taskgrid::workbook {

namespace {

// Temporary files opened without a name (Linux's O_TMPFILE): a kill during
// the save then leaves nothing behind. They are handed out as
// /proc/self/fd/N, a path every later step (and libxlsxwriter) can open, and
// get their name with linkat once complete.
class UnnamedFiles
{
public:
    static UnnamedFiles& instance()
    {
        static UnnamedFiles files;
        return files;
    }

    // A new unnamed file in `folder`, or nothing where the file system or
    // the system cannot make one (the caller then uses a named file).
    std::optional<std::string> create(const std::string& folder)
    {
#ifdef O_TMPFILE
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0)
            return std::nullopt;
        std::string path = "/proc/self/fd/" + std::to_string(fd);
        if (::access(path.c_str(), F_OK) != 0) { // no /proc: no way to reopen it by path
            ::close(fd);
            return std::nullopt;
        }
        const std::lock_guard lock(m_mutex);
        m_files[path] = {fd, folder};
        return path;
#else
        (void)folder;
        return std::nullopt;
#endif
    }

    std::optional<int> descriptor(const std::string& path)
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_files.find(path);
        return it == m_files.end() ? std::nullopt : std::optional<int>(it->second.fd);
    }

    std::optional<std::string> folder(const std::string& path)
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_files.find(path);
        return it == m_files.end() ? std::nullopt : std::optional(it->second.folder);
    }

    // Closes the file; unnamed, it is gone with its last descriptor.
    bool close(const std::string& path)
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_files.find(path);
        if (it == m_files.end())
            return false;
        ::close(it->second.fd);
        m_files.erase(it);
        return true;
    }

private:
    struct File
    {
        int fd;
        std::string folder;
    };
    std::mutex m_mutex;
    std::map<std::string, File> m_files;
};

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Only a regular file is ever replaced: renaming over a device, a pipe or a
// link would put the workbook in its place instead of writing to it.
int mayReplace(const std::string& to)
{
    struct stat st;
    if (::lstat(to.c_str(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    return S_ISREG(st.st_mode) ? 0 : EEXIST;
}

int linkUnnamed(const std::string& from, const std::string& to)
{
    return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                          : errno;
}

} // namespace

int OutputFiles::createTemporary(const std::string& folder, std::string& path)
{
    const std::string where = folder.empty() ? std::string(".") : folder;
    // Named ones are still made where a file system has no unnamed files,
    // and for a moment when one replaces a file.
    removeStaleTemporaries(where);
    if (auto unnamed = UnnamedFiles::instance().create(where)) {
        path = std::move(*unnamed);
        return 0;
    }
    // Hidden by its leading dot; created exclusively, with the permissions a
    // new file gets.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = temporaryCandidate(where);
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
    if (const auto fd = UnnamedFiles::instance().descriptor(path))
        return ::fsync(*fd) == 0 ? 0 : errno;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

int OutputFiles::publish(const std::string& from, const std::string& to, bool replace)
{
    if (replace) {
        if (const int refused = mayReplace(to))
            return refused;
    }
    UnnamedFiles& unnamed = UnnamedFiles::instance();
    if (unnamed.descriptor(from)) {
        if (!replace) {
            // A link never replaces an existing name.
            const int err = linkUnnamed(from, to);
            if (err == 0)
                unnamed.close(from);
            return err;
        }
        // Named beside the target first, complete, then renamed over it.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string named = temporaryCandidate(folderOf(to));
            const int err = linkUnnamed(from, named);
            if (err == EEXIST)
                continue;
            if (err != 0)
                return err;
            if (std::rename(named.c_str(), to.c_str()) != 0) {
                const int renameError = errno;
                ::unlink(named.c_str());
                return renameError;
            }
            unnamed.close(from);
            return 0;
        }
        return EEXIST;
    }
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
    if (!UnnamedFiles::instance().close(path))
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

namespace platform {

unsigned long long currentProcess()
{
    return static_cast<unsigned long long>(::getpid());
}

bool processRunning(unsigned long long pid)
{
    if (pid == 0 || pid > static_cast<unsigned long long>(INT32_MAX))
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

std::string computerName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string describeTemporary(const std::string& path)
{
    if (const auto folder = UnnamedFiles::instance().folder(path))
        return "a new file in " + *folder;
    return path;
}

} // namespace platform

} // namespace taskgrid::workbook
