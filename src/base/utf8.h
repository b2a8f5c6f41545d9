#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace taskgrid::base {

// Appends one code point, which the caller has checked is a Unicode scalar value.
inline void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes the UTF-8 sequence at text[i]; nothing when it is malformed,
// overlong, a surrogate or beyond U+10FFFF. `length` is the number of bytes
// consumed: the sequence's, or 1 when there is none.
inline std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t i, std::size_t& length)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    length = 1;
    if (b0 < 0x80)
        return b0;
    std::size_t n;
    char32_t c;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    if (i + n > text.size())
        return std::nullopt;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    length = n;
    return c;
}

// The text as valid UTF-8: each byte that starts no sequence, and each
// character `keep` refuses, becomes U+FFFD. Text from files is often in an
// ANSI code page whatever it claims; nothing downstream may see such bytes.
template <typename Keep> std::string validUtf8(std::string_view text, Keep keep)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = 1;
        const std::optional<char32_t> c = decodeUtf8(text, i, length);
        if (c && keep(*c))
            out.append(text.substr(i, length));
        else
            appendUtf8(out, 0xFFFD);
        i += length;
    }
    return out;
}

inline std::string validUtf8(std::string_view text)
{
    return validUtf8(text, [](char32_t) { return true; });
}

} // namespace taskgrid::base
