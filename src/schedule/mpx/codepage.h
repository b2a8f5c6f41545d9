#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace taskgrid::schedule {

// The code pages an MPX file may name besides Windows-1252, which the reader
// decodes itself.
enum class CodePage { Dos437, Dos850, MacRoman, Chinese, Cyrillic };

// The bytes as UTF-8. A byte the code page does not define becomes U+FFFD and
// decoding goes on with the next byte.
std::string codePageToUtf8(std::span<const std::byte> data, CodePage codePage);

} // namespace taskgrid::schedule
