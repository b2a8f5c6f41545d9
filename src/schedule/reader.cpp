#include "reader.h"

#include "compound/compound_reader.h"
#include "formats.h"
#include "outline.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <memory>
#include <new>

namespace taskgrid::schedule {

namespace {

// Larger inputs are refused before any allocation: no real schedule file comes near it.
constexpr std::uintmax_t kMaxFileSize = 1024ull * 1024 * 1024;

bool startsWith(std::span<const std::byte> data, const void* prefix, std::size_t n)
{
    return data.size() >= n && std::memcmp(data.data(), prefix, n) == 0;
}

// `writable` is the same bytes when the caller owns them: Project XML is
// then parsed in place instead of in a copy.
ReadResult readByFormat(std::span<const std::byte> data, std::byte* writable,
                        const ReadOptions& options)
{
    if (hasCompoundSignature(data))
        return readCompoundFile(data, options);
    if (startsWith(data, "MPX", 3))
        return readMpx(data);
    // Anything else may be Project XML; its reader checks the root element
    // and answers "not a schedule file" when it is not.
    if (writable)
        return readMspdiInPlace({writable, data.size()});
    return readMspdi(data);
}

ReadResult dispatch(std::span<const std::byte> data, std::byte* writable,
                    const ReadOptions& options)
{
    ReadResult r = readByFormat(data, writable, options);
    if (r.ok())
        completeOutline(*r.schedule);
    return r;
}

} // namespace

ReadResult readScheduleBytes(std::span<const std::byte> data, const ReadOptions& options)
{
    return dispatch(data, nullptr, options);
}

#ifndef _WIN32

ReadResult readScheduleFile(const std::string& path, const ReadOptions& options)
{
    // Opened without blocking and checked on the open descriptor: a named pipe
    // would otherwise wait forever for a writer, and checking the path first
    // leaves a moment in which the file can be swapped.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ReadResult::failure("file not found or not readable");
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return ReadResult::failure("file not found or not readable");
    // A folder or a device is no schedule however it reads.
    if (!S_ISREG(st.st_mode))
        return ReadResult::failure("not a schedule file");
    if (st.st_size < 0)
        return ReadResult::failure("file not found or not readable");
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileSize)
        return ReadResult::failure("file too large");
    // Not zero-filled first: the read overwrites every byte.
    const auto n = static_cast<std::size_t>(st.st_size);
    const std::unique_ptr<std::byte[]> bytes(new (std::nothrow) std::byte[n]);
    if (!bytes)
        return ReadResult::failure("out of memory");
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, bytes.get() + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return ReadResult::failure("file not found or not readable");
        // Shorter than it was a moment ago: cut short or rewritten under us.
        if (r == 0)
            return ReadResult::failure("damaged or changed while being read");
        got += static_cast<std::size_t>(r);
    }
    // The buffer is ours, so Project XML can be parsed in it without a copy.
    return dispatch({bytes.get(), n}, bytes.get(), options);
}

#else

ReadResult readScheduleFile(const std::string& utf8Path, const ReadOptions& options)
{
    // Paths are UTF-8 on every platform; as a plain string Windows would take
    // them in the ANSI code page.
    const std::filesystem::path path(std::u8string(utf8Path.begin(), utf8Path.end()));
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return ReadResult::failure("file not found or not readable");
    if (!std::filesystem::is_regular_file(status))
        return ReadResult::failure("not a schedule file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ReadResult::failure("file not found or not readable");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return ReadResult::failure("file not found or not readable");
    if (static_cast<std::uintmax_t>(size) > kMaxFileSize)
        return ReadResult::failure("file too large");
    in.seekg(0, std::ios::beg);
    const auto n = static_cast<std::size_t>(size);
    const std::unique_ptr<std::byte[]> bytes(new (std::nothrow) std::byte[n]);
    if (!bytes)
        return ReadResult::failure("out of memory");
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.get()), size))
        return ReadResult::failure(in.eof() ? "damaged or changed while being read"
                                            : "file not found or not readable");
    return dispatch({bytes.get(), n}, bytes.get(), options);
}

#endif

} // namespace taskgrid::schedule
