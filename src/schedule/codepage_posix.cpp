/*
 * Converts text in a legacy code page to UTF-8 through iconv, with two fixed mappings and an iconv
 * name built from the number otherwise. A byte iconv rejects becomes U+FFFD; a code page iconv
 * cannot open keeps ASCII and turns every other byte into '?'.
 */
#include "codepage.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>

namespace taskgrid::schedule {

namespace {

std::string iconvToUtf8(std::span<const std::byte> data, const char* from)
{
    std::string out;
    // One eighth extra room, since characters above ASCII grow when re-encoded.
    out.reserve(data.size() + data.size() / 8);
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (const std::byte b : data)
            out += static_cast<unsigned char>(b) < 0x80 ? static_cast<char>(b) : '?';
        return out;
    }
    char* in = const_cast<char*>(reinterpret_cast<const char*>(data.data()));
    std::size_t inLeft = data.size();
    char buffer[16384];
    while (inLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        // E2BIG only means the buffer filled; the loop drains it and continues.
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
            // Resets the shift state so decoding restarts cleanly after the skipped byte.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string windowsCodePageToUtf8(std::span<const std::byte> data, unsigned codePage)
{
    if (codePage == 1252)
        return cp1252ToUtf8(data);
    if (codePage == 10000)
        return iconvToUtf8(data, "MACINTOSH");
    char name[16] = "CP";
    // One byte is kept free for the terminator, so 866 yields "CP866".
    const auto end = std::to_chars(name + 2, name + sizeof name - 1, codePage).ptr;
    *end = '\0';
    return iconvToUtf8(data, name);
}

std::string codePageToUtf8(std::span<const std::byte> data, CodePage codePage)
{
    // The Cyrillic case and any value not listed decode as CP1251.
    const char* from = "CP1251";
    switch (codePage) {
    case CodePage::Dos437:
        from = "CP437";
        break;
    case CodePage::Dos850:
        from = "CP850";
        break;
    case CodePage::MacRoman:
        from = "MACINTOSH";
        break;
    case CodePage::Chinese:
        from = "GB2312";
        break;
    case CodePage::Cyrillic:
        break;
    }
    return iconvToUtf8(data, from);
}

} // namespace taskgrid::schedule
