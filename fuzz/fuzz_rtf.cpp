// The RTF step of .mpp notes on any bytes: it must end, and give UTF-8 with
// no line feed at the end.
#include "base/utf8.h"
#include "schedule/rtf.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text =
        taskgrid::schedule::rtfToText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!text.empty() && text.back() == '\n')
        __builtin_trap();
    for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
        if (!taskgrid::base::decodeUtf8(text, i, length))
            __builtin_trap();
    }
    return 0;
}
