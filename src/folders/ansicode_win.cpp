// The system's own ANSI code page, as the Windows conversion gives it: no
// best-fit look-alikes, so a character without an equivalent is "?".
#include "ansicode.h"

#include <windows.h>

namespace taskgrid::folders {

int AnsiCode(char16_t c)
{
    const wchar_t wide = static_cast<wchar_t>(c);
    char bytes[4] = {};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes,
                                      nullptr, &usedDefault);
    if (n <= 0 || usedDefault)
        return '?';
    if (n == 1)
        return static_cast<unsigned char>(bytes[0]);
    // A double-byte character: its two bytes as a signed 16-bit number.
    return static_cast<short>((static_cast<unsigned char>(bytes[0]) << 8) |
                              static_cast<unsigned char>(bytes[1]));
}

} // namespace taskgrid::folders
