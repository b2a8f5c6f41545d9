/*
 * readMpx ignores its bytes and reports every input as a damaged file.
 */
#include "formats.h"

namespace taskgrid::schedule {

ReadResult readMpx(std::span<const std::byte>)
{
    return ReadResult::failure("damaged file");
}

} // namespace taskgrid::schedule
