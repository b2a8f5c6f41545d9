// The file steps of saving on Windows: UTF-8 paths become UTF-16 at each call,
// and Windows error codes become the errno values the callers report.
#include "outputfiles.h"
#include "outputfiles_internal.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace taskgrid::workbook {

namespace {

// UTF-8 becomes UTF-16 by way of std::filesystem::path's u8string constructor.
std::wstring wide(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

// Maps the Windows errors saving can meet to errno values for throwFileError; any other code
// becomes EIO, the generic file-access error.
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    default:
        return EIO;
    }
}

int lastError()
{
    return errnoOf(GetLastError());
}

} // namespace

int OutputFiles::createTemporary(const std::string& folder, std::string& path)
{
    // Unlike POSIX, an empty folder is passed on as is; temporaryCandidate and
    // removeStaleTemporaries both treat it as the current folder.
    removeStaleTemporaries(folder);
    // The leading "." hides nothing here; marking the file hidden instead would
    // make libxlsxwriter's own create-always open of it fail.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = temporaryCandidate(folder);
        // CREATE_NEW fails when the name exists, so a collision with another writer retries with a
        // new random name, up to 100 times.
        const HANDLE h = CreateFileW(wide(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            path = std::move(candidate);
            return 0;
        }
        const int error = lastError();
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

int OutputFiles::flush(const std::string& path)
{
    // The file is reopened by path to flush it; sharing read and write lets this open succeed
    // beside other open handles.
    const HANDLE h =
        CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return lastError();
    const int result = FlushFileBuffers(h) ? 0 : lastError();
    CloseHandle(h);
    return result;
}

int OutputFiles::publish(const std::string& from, const std::string& to, bool replace)
{
    if (replace) {
        // Only a regular file is replaced: never a device, a folder or a link.
        const DWORD attributes = GetFileAttributesW(wide(to).c_str());
        // A missing target passes this check, and the move then creates it.
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                           FILE_ATTRIBUTE_DEVICE)) != 0)
            return EEXIST;
    }
    // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move is on disk.
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), flags) ? 0 : lastError();
}

void OutputFiles::discard(const std::string& path)
{
    DeleteFileW(wide(path).c_str());
}

bool OutputFiles::exists(const std::string& path)
{
    // Any failure to read attributes, not only a missing file, counts as not existing.
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string pathInFolder(const std::string& folder, const std::string& name)
{
    return folder + "\\" + name;
}

namespace platform {

unsigned long long currentProcess()
{
    return GetCurrentProcessId();
}

bool processRunning(unsigned long long pid)
{
    // A pid wider than a DWORD cannot be a Windows process id.
    if (pid > 0xFFFFFFFFull)
        return false;
    const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    // If GetExitCodeProcess fails, the process counts as running.
    const bool ended = GetExitCodeProcess(h, &code) && code != STILL_ACTIVE;
    CloseHandle(h);
    return !ended;
}

std::string computerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size))
        return {};
    // size now holds the name's length without the terminator; the name becomes UTF-8 through
    // std::filesystem::path.
    const std::u8string text = std::filesystem::path(std::wstring(name, size)).u8string();
    return std::string(text.begin(), text.end());
}

std::string describeTemporary(const std::string& path)
{
    // Every temporary here has a real name, so the path itself is shown.
    return path;
}

} // namespace platform

} // namespace taskgrid::workbook
