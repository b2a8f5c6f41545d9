#pragma once

#include <string>

namespace taskgrid::workbook {

// The file-system steps of saving a workbook. Each returns 0 or an errno value.
// The real steps are the defaults; tests override one to simulate a full disk
// or a refused permission, which cannot be provoked for real when running as root.
class OutputFiles
{
public:
    virtual ~OutputFiles() = default;
    // Creates a new, empty file with a unique name in `folder`; sets `path`.
    virtual int createTemporary(const std::string& folder, std::string& path);
    // Makes the written data durable (the point where a full disk shows up).
    virtual int flush(const std::string& path);
    // Gives `from` the name `to`: fails with EEXIST when `to` exists, unless
    // `replace`, which swaps it in atomically.
    virtual int publish(const std::string& from, const std::string& to, bool replace);
    virtual void discard(const std::string& path);
    virtual bool exists(const std::string& path);
};

// The real file system.
OutputFiles& systemOutputFiles();

// `name` in `folder`, joined with the platform's separator.
std::string pathInFolder(const std::string& folder, const std::string& name);

// A new random name ".taskgrid-HHHHHHHH-PID-XXXXXXXXXXXXXXXX.tmp" in `folder`
// ("" is the current folder): in the target folder, so the final rename
// stays on one volume. HHHHHHHH stands for this computer and PID for this
// process, so that a later save can tell a dead process's leftover from a
// file still being written. The caller creates it exclusively and asks again
// when it exists.
std::string temporaryCandidate(const std::string& folder);

// The temporary file name this computer's process `pid` would use, with
// `suffix` as its random part.
std::string temporaryName(unsigned long long pid, unsigned long long suffix);

// Removes the temporary files that processes of this computer which are no
// longer running left in `folder` when they were stopped in the middle of a
// save. Only names of temporaryName()'s pattern are touched.
void removeStaleTemporaries(const std::string& folder);

// The workbook::Error number and description for a failed file step.
[[noreturn]] void throwFileError(int errorNumber, const std::string& what, const std::string& path);

} // namespace taskgrid::workbook
