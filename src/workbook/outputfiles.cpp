/*
 * Holds the platform-independent part of saving: the shared file-steps object, the mapping of
 * errno values to workbook errors, and the naming of temporary files. A temporary name carries a
 * hash of the computer's name, the creating process id and 64 random bits. ownerOf reads the owner
 * back from such a name, and removeStaleTemporaries uses it to delete only the leftovers of this
 * computer's processes that no longer run.
 */
#include "outputfiles.h"

#include "error.h"
#include "outputfiles_internal.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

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
    // EFBIG, a file over the size limit, is reported as a full disk, like ENOSPC and EDQUOT.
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
    // The message joins the kind, the step, the path as the platform describes it, and the C
    // library's text for the errno.
    throw Error(number, kind + ": " + what + " " + platform::describeTemporary(path) + " (" +
                            std::strerror(errorNumber) + ")");
}

namespace {

constexpr std::string_view kPrefix = ".taskgrid-";
constexpr std::string_view kSuffix = ".tmp";

// Eight hex digits for this computer (FNV-1a of its name).
std::string computerTag()
{
    // Computed once per process with FNV-1a: each byte is xored in, then the hash is multiplied by
    // the 32-bit FNV prime.
    static const std::string tag = [] {
        std::uint32_t hash = 2166136261u;
        for (const char c : platform::computerName()) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
        char text[16];
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
        return std::string(text);
    }();
    return tag;
}

bool allOf(std::string_view text, bool (*allowed)(char))
{
    if (text.empty())
        return false;
    for (const char c : text) {
        if (!allowed(c))
            return false;
    }
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    // Only lower-case hex, as the %016llx format writes it.
    return isDigit(c) || (c >= 'a' && c <= 'f');
}

// The process that made a temporary file of this computer, from its name.
std::optional<unsigned long long> ownerOf(std::string_view name)
{
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return std::nullopt;
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kSuffix.size());
    // HHHHHHHH-PID-XXXXXXXXXXXXXXXX
    const std::size_t first = name.find('-');
    const std::size_t last = name.rfind('-');
    // A name with fewer than two dashes cannot split into tag, pid and random part.
    if (first == std::string_view::npos || first == last)
        return std::nullopt;
    const std::string_view tag = name.substr(0, first);
    const std::string_view pid = name.substr(first + 1, last - first - 1);
    const std::string_view random = name.substr(last + 1);
    // A name with another computer's tag is left alone, since its process cannot be checked from
    // here.
    if (tag != computerTag() || !allOf(pid, isDigit) || random.size() != 16 ||
        !allOf(random, isHexDigit))
        return std::nullopt;
    unsigned long long owner = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), owner);
    if (error != std::errc() || end != pid.data() + pid.size())
        return std::nullopt;
    return owner;
}

} // namespace

std::string temporaryName(unsigned long long pid, unsigned long long suffix)
{
    char text[96];
    std::snprintf(text, sizeof text, ".taskgrid-%s-%llu-%016llx.tmp", computerTag().c_str(), pid,
                  suffix);
    return text;
}

std::string temporaryCandidate(const std::string& folder)
{
    // Seeded once from random_device; the same generator serves every later call.
    static std::mt19937_64 random{std::random_device{}()};
    return pathInFolder(folder.empty() ? std::string(".") : folder,
                        temporaryName(platform::currentProcess(), random()));
}

void removeStaleTemporaries(const std::string& folder)
{
    namespace fs = std::filesystem;
    const std::string where = folder.empty() ? std::string(".") : folder;
    std::error_code ec;
    fs::directory_iterator it(fs::path(std::u8string(where.begin(), where.end())), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::u8string name8 = it->path().filename().u8string();
        const auto owner =
            ownerOf(std::string_view(reinterpret_cast<const char*>(name8.data()), name8.size()));
        // Skipped: names not of this pattern, this process's own files, and files whose process
        // may still be running.
        if (!owner || *owner == platform::currentProcess() || platform::processRunning(*owner))
            continue;
        std::error_code kind;
        // Only regular files are removed, not links; errors from checking or removing are ignored,
        // so cleanup never fails a save.
        if (it->is_regular_file(kind) && !it->is_symlink(kind)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

} // namespace taskgrid::workbook
