#pragma once

#include "base/errornumber.h"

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

using base::ErrorNumber;
inline constexpr int kRefused = base::number(ErrorNumber::Refused);
inline constexpr int kNoSuchSheet = base::number(ErrorNumber::NoSuchItem);
inline constexpr int kFileExists = base::number(ErrorNumber::FileExists);
inline constexpr int kDiskFull = base::number(ErrorNumber::DiskFull);
inline constexpr int kPermissionDenied = base::number(ErrorNumber::PermissionDenied);
inline constexpr int kFileAccess = base::number(ErrorNumber::FileAccess);
inline constexpr int kPathNotFound = base::number(ErrorNumber::PathNotFound);

} // namespace taskgrid::workbook
