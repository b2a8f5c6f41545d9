#include "celltext.h"

#include "base/civil.h"
#include "base/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace taskgrid::workbook {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool allowedInXml(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

bool allowedInCell(char32_t c)
{
    return (c > 0 && c < 0x20) || allowedInXml(c);
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// True when the underscore at text[i] could be read as the start of an
// escape: "_xHHHH" followed by "_", or by a control character, whose own
// escape libxlsxwriter writes right after it. An upper-case X counts too:
// escaping more than needed costs nothing, every reader decodes _x005F_.
bool startsEscape(std::string_view text, std::size_t i)
{
    if (i + 6 >= text.size() || (text[i + 1] != 'x' && text[i + 1] != 'X'))
        return false;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        if (!isHexDigit(text[k]))
            return false;
    }
    const auto next = static_cast<unsigned char>(text[i + 6]);
    return next == '_' || next < 0x20;
}

bool wide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

} // namespace

std::string cleanText(std::string_view text)
{
    return base::validUtf8(text, allowedInXml);
}

std::string cellText(std::string_view text)
{
    return base::validUtf8(text, allowedInCell);
}

std::string fileText(std::string_view text)
{
    if (text.find('_') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 7);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && startsEscape(text, i))
            out += "_x005F_";
        else
            out += text[i];
    }
    return out;
}

std::size_t characterCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

std::size_t utf16Length(std::string_view text)
{
    std::size_t units = 0;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        // A lead byte starts one unit; a four-byte sequence needs a surrogate pair.
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::optional<double> serialNumber(const DateTime& t)
{
    if (t.year < 1900 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > base::daysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59)
        return std::nullopt;
    std::int64_t days = base::dayNumber(t) - base::dayNumber(1899, 12, 30);
    // The spreadsheet counts a 29 February 1900 that never was: serials before
    // 1 March 1900 are one lower than the real day count.
    if (t.year == 1900 && t.month <= 2)
        days -= 1;
    const double time = (t.hour * 3600.0 + t.minute * 60.0 + t.second) / 86400.0;
    return static_cast<double>(days) + time;
}

std::string displayedText(const CellValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<double>(&value)) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
        std::string shown(buffer, result.ptr);
        // The General form shows at most eleven characters.
        if (shown.size() > 11)
            shown.resize(11);
        return shown;
    }
    if (const auto* share = std::get_if<Percent>(&value)) {
        const double percent = std::round(share->fraction * 100);
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, percent);
        return std::string(buffer, result.ptr) + '%';
    }
    if (const auto* t = std::get_if<DateTime>(&value)) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%d/%d/%04d %d:%02d", t->month, t->day, t->year,
                      t->hour, t->minute);
        return buffer;
    }
    return {};
}

std::size_t displayWidth(std::string_view text)
{
    std::size_t widest = 0;
    std::size_t line = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = 1;
        const char32_t c = base::decodeUtf8(text, i, length).value_or(kReplacement);
        i += length;
        if (c == '\n' || c == '\r') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        line += wide(c) ? 2 : 1;
    }
    return std::max(widest, line);
}

double fittedColumnWidth(std::size_t displayWidth)
{
    // About one unit per character for the default font, a little more for wide
    // letters, plus the cell's margins; the spreadsheet's limit is 255.
    const double width = static_cast<double>(displayWidth) * 1.1 + 1.0;
    return std::min(255.0, std::round(width * 100.0) / 100.0);
}

} // namespace taskgrid::workbook
