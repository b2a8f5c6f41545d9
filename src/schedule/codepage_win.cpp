// Windows decodes the code pages itself. "zh" is code page 936 there, the
// code page Chinese Windows writes its files in; it takes the GBK bytes that
// GB2312 proper (the Linux build's iconv) refuses.
#include "codepage.h"

#include <windows.h>

namespace taskgrid::schedule {

namespace {

UINT windowsCodePage(CodePage codePage)
{
    switch (codePage) {
    case CodePage::Dos437:
        return 437;
    case CodePage::Dos850:
        return 850;
    case CodePage::MacRoman:
        return 10000;
    case CodePage::Chinese:
        return 936;
    case CodePage::Cyrillic:
        break;
    }
    return 1251;
}

} // namespace

std::string codePageToUtf8(std::span<const std::byte> data, CodePage codePage)
{
    return windowsCodePageToUtf8(data, windowsCodePage(codePage));
}

std::string windowsCodePageToUtf8(std::span<const std::byte> data, unsigned codePage)
{
    if (codePage == 1252)
        return cp1252ToUtf8(data);
    const UINT cp = codePage;
    if (!IsValidCodePage(cp)) {
        std::string out;
        for (const std::byte b : data)
            out += static_cast<unsigned char>(b) < 0x80 ? static_cast<char>(b) : '?';
        return out;
    }
    const auto* bytes = reinterpret_cast<const char*>(data.data());
    // One character at a time, so that a character the code page does not
    // define is the only thing replaced, as the other platforms do.
    std::wstring text;
    text.reserve(data.size());
    std::size_t i = 0;
    while (i < data.size()) {
        const std::size_t length =
            IsDBCSLeadByteEx(cp, static_cast<BYTE>(bytes[i])) && i + 1 < data.size() ? 2 : 1;
        wchar_t unit[2];
        const int n = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes + i,
                                          static_cast<int>(length), unit, 2);
        if (n > 0) {
            text.append(unit, static_cast<std::size_t>(n));
            i += length;
        } else {
            text += L'\xFFFD';
            ++i;
        }
    }
    std::string out;
    if (text.empty())
        return out;
    const int size = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace taskgrid::schedule
