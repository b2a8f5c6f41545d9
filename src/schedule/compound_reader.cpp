/*
 * Answers every compound file with an "unknown version" failure.
 */
#include "formats.h"

namespace taskgrid::schedule {

ReadResult readCompoundFile(std::span<const std::byte>)
{
    return ReadResult::failure("unknown version");
}

} // namespace taskgrid::schedule
