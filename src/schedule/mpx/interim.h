/*
 * Small ASCII text helpers, Gregorian month lengths and UTF-8 encoding for code points below
 * 0x10000.
 */
#pragma once
// Stand-ins until the shared text, civil-date and UTF-8 helpers land.
#include <string>
#include <string_view>

namespace taskgrid::schedule {

inline std::string lower(std::string_view s)
{
    std::string out(s);
    // Only ASCII letters change, so bytes of multi-byte UTF-8 sequences pass unchanged.
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The result views the characters of `s`, so the underlying string must outlive it.
inline std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

inline int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // `month` must be 1 to 12.
    return month == 2 && leap ? 29 : days[month - 1];
}

inline void appendUtf8(std::string& out, char32_t u)
{
    if (u < 0x80) {
        out += static_cast<char>(u);
        return;
    }
    // Two bytes below 0x800, else three: U+00E9 becomes C3 A9.
    if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (u & 0x3F));
}

} // namespace taskgrid::schedule
