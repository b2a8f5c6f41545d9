#pragma once

#include <string>
#include <string_view>

// Small text helpers the readers share. Files name their fields in ASCII, so
// case folding is ASCII only: a task name is never folded.
namespace taskgrid::schedule {

inline constexpr std::string_view kBlanks = " \t";
inline constexpr std::string_view kBlanksAndLineEnds = " \t\r\n";

constexpr std::string_view trimmed(std::string_view s, std::string_view blanks = kBlanks)
{
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

inline std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace taskgrid::schedule
