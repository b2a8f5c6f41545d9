#pragma once

// Reading written workbooks back with real spreadsheet readers: openpyxl
// through tests/workbook/xlsxdump.py, and LibreOffice where it is installed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace taskgrid::test {

inline std::string quoteArg(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command; its standard output, or nothing when it failed.
// The readers are Linux programs: the Windows build's tests go without them
// (scripts/windows reads its workbook back on the host instead).
inline std::optional<std::string> runCommand(const std::string& command)
{
#ifdef _WIN32
    (void)command;
    return std::nullopt;
#else
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status != 0)
        return std::nullopt;
    return out;
#endif
}

// A Python that has openpyxl (the system's, which scripts/deps provides, first).
inline std::optional<std::string> openpyxlPython()
{
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        const std::string cmd = std::string(candidate) + " -c 'import openpyxl' 2>/dev/null";
        if (runCommand(cmd))
            return std::string(candidate);
    }
    return std::nullopt;
}

inline std::optional<std::string> dumpXlsx(const std::string& python, const std::string& path)
{
    return runCommand(python + " " + quoteArg(TASKGRID_SOURCE_DIR "/tests/workbook/xlsxdump.py") +
                      " " + quoteArg(path) + " 2>&1");
}

// A fresh, empty folder removed at the end of the test.
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto candidate = std::filesystem::temp_directory_path() /
                                   ("taskgrid-test-" + std::to_string(random()));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec)) {
                m_path = candidate;
                return;
            }
        }
        std::abort();
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string path() const { return m_path.string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    // The names in the folder, hidden ones included, sorted.
    std::string listing() const
    {
        std::string out;
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const auto& n : names)
            out += n + " ";
        return out;
    }

private:
    std::filesystem::path m_path;
};

} // namespace taskgrid::test
