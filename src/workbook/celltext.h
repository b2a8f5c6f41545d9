#pragma once

#include "cellvalue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Text rules of cells: what may be stored, how a value is shown, how wide it is.
namespace taskgrid::workbook {

// The longest text a spreadsheet cell holds, in UTF-16 code units as the
// spreadsheet counts them: a character beyond U+FFFF takes two.
inline constexpr std::size_t kMaxCellText = 32767;

// Valid UTF-8 that XML can carry: every invalid byte sequence and every
// character XML forbids becomes U+FFFD, so a damaged name can never make the
// written file unreadable.
std::string cleanText(std::string_view text);

// Valid UTF-8 for a cell: as cleanText, but the control characters U+0001 to
// U+001F are kept, since the file carries them as _xHHHH_ escapes. NUL stays
// replaced: no C string can hold it.
std::string cellText(std::string_view text);

// A cell text as the file stores it (ECMA-376 ST_Xstring): an underscore that
// would otherwise be read as the start of an _xHHHH_ escape is written as
// _x005F_. The control characters themselves are escaped by libxlsxwriter,
// after this step.
std::string fileText(std::string_view text);

// Characters (code points) of valid UTF-8.
std::size_t characterCount(std::string_view text);

// UTF-16 code units of valid UTF-8.
std::size_t utf16Length(std::string_view text);

// The spreadsheet serial number of a date-time (days since 1899-12-30, with the
// 1900 leap-day convention), or nothing when the value is not a real date
// between 1900-01-01 and 9999-12-31.
std::optional<double> serialNumber(const DateTime& t);

// The text a cell shows: text as stored, numbers in the General form, date-times
// in the built-in date-time form m/d/yyyy h:mm, percentages as whole percent.
std::string displayedText(const CellValue& value);

// Display width in character cells: East Asian wide characters count twice, and
// a multi-line text counts its longest line.
std::size_t displayWidth(std::string_view text);

// The column width (in the spreadsheet's character units) that fits a text of
// the given display width.
double fittedColumnWidth(std::size_t displayWidth);

} // namespace taskgrid::workbook
