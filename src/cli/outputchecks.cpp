#include "outputchecks.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace taskgrid::cli {

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 on every platform.
fs::path fsPath(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

QString shown(const std::string& path)
{
    return QString::fromStdString(path);
}

#ifdef _WIN32
// CON, NUL, COM1 and the like name a device in every folder and with any
// extension; they are never files to replace.
bool isReservedDeviceName(const fs::path& path)
{
    const QString stem = QString::fromStdWString(path.filename().wstring())
                             .section(QLatin1Char('.'), 0, 0)
                             .trimmed()
                             .toUpper();
    for (const char* name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (stem == QLatin1String(name))
            return true;
    }
    return stem.size() == 4 &&
           (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
           stem[3] >= QLatin1Char('0') && stem[3] <= QLatin1Char('9');
}
#endif

// One file, whatever path names it: the volume and the file's number on it.
// A file that does not exist yet is known by its folder's identity and its
// name in that folder.
struct FileKey
{
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    QString name; // empty for an existing file

    bool operator==(const FileKey&) const = default;
};

std::optional<FileKey> identityOfExisting(const fs::path& path)
{
#ifdef _WIN32
    const HANDLE h =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok)
        return std::nullopt;
    return FileKey{info.dwVolumeSerialNumber,
                   (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                   {}};
#else
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileKey{
        static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), {}};
#endif
}

std::optional<FileKey> identityOf(const std::string& utf8Path)
{
    const fs::path path = fsPath(utf8Path);
    if (auto key = identityOfExisting(path))
        return key;
    // Not there yet: the same name in the same folder is the same file to be.
    fs::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    auto key = identityOfExisting(folder);
    if (!key)
        return std::nullopt;
    key->name = QString::fromStdString(utf8(path.filename()));
#ifdef _WIN32
    key->name = key->name.toUpper(); // names differing in letter case are one file there
#endif
    return key;
}

} // namespace

std::optional<QString> checkOutputPath(OutputPath& out, bool overwrite)
{
    if (!out.given)
        return std::nullopt;
    if (out.path.empty())
        return QStringLiteral("%1: the file name is empty").arg(QLatin1String(out.option));
    const fs::path path = fsPath(out.path);
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
#ifdef _WIN32
    if (isReservedDeviceName(path))
        return QStringLiteral("%1 names a device, not a file; only a regular file is replaced")
            .arg(shown(out.path));
#endif
    if (ec || !fs::exists(link))
        return std::nullopt; // a new file: whether its folder is there shows when it is saved
    fs::path target = path;
    if (fs::is_symlink(link)) {
        const fs::file_status followed = fs::status(path, ec);
        if (ec || !fs::exists(followed))
            return QStringLiteral("%1 is a symbolic link to a file that does not exist")
                .arg(shown(out.path));
        target = fs::canonical(path, ec);
        if (ec)
            return QStringLiteral("%1 is a symbolic link that cannot be followed (%2)")
                .arg(shown(out.path), QString::fromStdString(ec.message()));
    }
    if (!overwrite)
        return QStringLiteral("%1 already exists; use --overwrite to replace it")
            .arg(shown(out.path));
    // Renaming over a device, a pipe or a folder would replace it, not write to it.
    if (!fs::is_regular_file(fs::status(target, ec)) || ec)
        return QStringLiteral("%1 is not a regular file; only a regular file is replaced")
            .arg(shown(out.path));
    out.path = utf8(target);
    return std::nullopt;
}

std::optional<QString> checkNoInputIsAnOutput(const OutputPath& output, const OutputPath& report,
                                              const QStringList& inputs)
{
    std::optional<FileKey> outputKey, reportKey;
    if (output.given)
        outputKey = identityOf(output.path);
    if (report.given)
        reportKey = identityOf(report.path);
    if (outputKey && reportKey && *outputKey == *reportKey)
        return QStringLiteral("--report %1 and -o %2 are the same file")
            .arg(shown(report.path), shown(output.path));
    if (!outputKey && !reportKey)
        return std::nullopt;
    for (const QString& input : inputs) {
        const auto key = identityOfExisting(fsPath(input.toStdString()));
        if (!key)
            continue; // its reader says what is wrong with it
        for (const auto* out : {&output, &report}) {
            const auto& outKey = out == &output ? outputKey : reportKey;
            if (outKey && *outKey == *key)
                return QStringLiteral("%1 %2 is the input %3; an input file is never replaced")
                    .arg(QLatin1String(out->option), shown(out->path), input);
        }
    }
    return std::nullopt;
}

bool outputWasWritten(std::ostream& out, std::ostream& err)
{
    errno = 0;
    out.flush();
    if (out)
        return true;
    const int error = errno;
    err << "taskgrid-convert: cannot write to standard output"
        << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
    return false;
}

} // namespace taskgrid::cli
