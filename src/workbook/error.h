#pragma once

#include <stdexcept>
#include <string>

namespace taskgrid::workbook {

// A failed workbook operation: an error number and a description for the user.
// The numbers follow the spreadsheet's own: 1004 for a refused operation, 9 for a
// sheet that does not exist, and the file errors of saving (58, 61, 70, 75, 76).
class Error : public std::runtime_error
{
public:
    Error(int number, const std::string& description)
        : std::runtime_error(description), m_number(number)
    {}
    int number() const { return m_number; }

private:
    int m_number;
};

inline constexpr int kRefused = 1004;
inline constexpr int kNoSuchSheet = 9;
inline constexpr int kFileExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kFileAccess = 75;
inline constexpr int kPathNotFound = 76;

} // namespace taskgrid::workbook
