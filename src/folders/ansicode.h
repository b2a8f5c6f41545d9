#pragma once

namespace taskgrid::folders {

// The code of a character in the system's ANSI code page: 63 ("?") when the
// code page has no equivalent, negative for a double-byte character.
int AnsiCode(char16_t c);

} // namespace taskgrid::folders
