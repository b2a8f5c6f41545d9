#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace taskgrid::schedule {

// The whole file as UTF-8, in the code page its creation record names:
// "437", "850", "MAC", "ZH", "RU" in any letter case; anything else is
// Windows-1252. The delimiters and digits are ASCII in each of them, so
// records can be split after the conversion. A byte the code page does not
// define becomes U+FFFD.
std::string toUtf8(std::span<const std::byte> data, std::string_view codePage);

// The code pages an MPX file may name besides Windows-1252, which is decoded
// without the platform.
enum class CodePage { Dos437, Dos850, MacRoman, Chinese, Cyrillic };

// The bytes as UTF-8. A byte the code page does not define becomes U+FFFD and
// decoding goes on with the next byte.
std::string codePageToUtf8(std::span<const std::byte> data, CodePage codePage);

// Windows-1252 as UTF-8, decoded here on every platform; its five undefined
// bytes become U+FFFD.
std::string cp1252ToUtf8(std::span<const std::byte> data);

// The bytes in a Windows code page by its number (1250, 932, 10000 for Mac
// Roman, ...), as RTF names them; 1252 is decoded here, the others by the
// platform. Undefined bytes become U+FFFD; where the platform does not know
// the code page, every byte above ASCII becomes "?".
std::string windowsCodePageToUtf8(std::span<const std::byte> data, unsigned codePage);

} // namespace taskgrid::schedule
