#include "codepage.h"

#include "base/utf8.h"
#include "schedule/text.h"

namespace taskgrid::schedule {

namespace {

// Windows-1252, the code page of nearly every MPX file, without iconv: the
// bytes 0x80 to 0x9F as Unicode (0 where the code page has no character),
// the rest is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

std::string cp1252ToUtf8(std::span<const std::byte> data)
{
    std::string out;
    out.reserve(data.size() + data.size() / 8);
    for (const std::byte b : data) {
        const auto c = static_cast<unsigned char>(b);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const char32_t u = c < 0xA0 ? kCp1252High[c - 0x80] : c;
        base::appendUtf8(out, u == 0 ? 0xFFFD : u);
    }
    return out;
}

std::string toUtf8(std::span<const std::byte> data, std::string_view codePage)
{
    constexpr struct
    {
        std::string_view name; // as the creation record names it, letter case aside
        CodePage codePage;
    } kNamed[] = {
        {"437", CodePage::Dos437}, {"850", CodePage::Dos850},  {"mac", CodePage::MacRoman},
        {"zh", CodePage::Chinese}, {"ru", CodePage::Cyrillic},
    };
    const std::string name = lower(trimmed(codePage));
    for (const auto& named : kNamed) {
        if (named.name == name)
            return codePageToUtf8(data, named.codePage);
    }
    return cp1252ToUtf8(data);
}

} // namespace taskgrid::schedule
