#pragma once

// Reading written workbooks back with real spreadsheet readers: openpyxl
// through tests/workbook/xlsxdump.py, and LibreOffice's CSV export.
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

// LibreOffice's program, when it is installed (scripts/deps installs it).
inline std::optional<std::string> libreOffice()
{
    for (const char* candidate : {"soffice", "libreoffice"}) {
        if (runCommand(std::string("command -v ") + candidate + " >/dev/null 2>&1"))
            return std::string(candidate);
    }
    return std::nullopt;
}

// LibreOffice without a window, in the C locale, with a profile folder of the
// run's own, so that runs side by side do not meet; its arguments follow.
inline std::string headlessOffice(const std::string& office, const std::string& profileFolder)
{
    return "LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE= " + office +
           " -env:UserInstallation=" + quoteArg("file://" + profileFolder) + " --headless";
}

// Converts every sheet of each workbook to CSV with one LibreOffice run:
// "<outFolder>/<name>-<sheet>.csv", UTF-8, values as stored (not as
// formatted), dates in the C locale's form MM/DD/YYYY HH:MM:SS, formula
// results rather than formulas. The profile folder is the run's own, so runs
// side by side do not meet. False when LibreOffice failed.
inline bool convertToCsv(const std::string& office, const std::vector<std::string>& workbooks,
                         const std::string& outFolder, const std::string& profileFolder)
{
    std::string command = headlessOffice(office, profileFolder) + " --convert-to " +
                          quoteArg("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,"
                                   "false,false,false,-1") +
                          " --outdir " + quoteArg(outFolder);
    for (const std::string& w : workbooks)
        command += " " + quoteArg(w);
    return runCommand(command + " >/dev/null 2>&1").has_value();
}

// The text a workbook shows when LibreOffice prints every sheet of it: each
// cell as displayed, "###" where a column is too narrow for its value. Empty
// when LibreOffice or pdftotext is missing or failed.
inline std::optional<std::string> printedText(const std::string& office,
                                              const std::string& workbook,
                                              const std::string& outFolder,
                                              const std::string& profileFolder)
{
    if (!runCommand("command -v pdftotext >/dev/null 2>&1"))
        return std::nullopt;
    const std::string command = headlessOffice(office, profileFolder) +
                                " --convert-to pdf --outdir " + quoteArg(outFolder) + " " +
                                quoteArg(workbook) + " >/dev/null 2>&1";
    if (!runCommand(command))
        return std::nullopt;
    std::string pdf = workbook.substr(workbook.find_last_of('/') + 1);
    pdf = outFolder + "/" + pdf.substr(0, pdf.find_last_of('.')) + ".pdf";
    return runCommand("pdftotext -layout " + quoteArg(pdf) + " - 2>/dev/null");
}

// The records of a CSV text: fields split at commas, quoted fields unquoted
// (line breaks inside them kept), trailing empty fields dropped.
inline std::vector<std::vector<std::string>> parseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    const auto endRecord = [&] {
        record.push_back(field);
        field.clear();
        while (!record.empty() && record.back().empty())
            record.pop_back();
        records.push_back(record);
        record.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
        } else if (c == '\n') {
            endRecord();
        } else {
            field += c;
        }
    }
    if (!field.empty() || !record.empty())
        endRecord();
    return records;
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
