/*
 * Answers every read of read-only bytes with a "not a schedule file" failure.
 */
#include "formats.h"

namespace taskgrid::schedule {

ReadResult readMspdi(std::span<const std::byte>)
{
    return ReadResult::failure("not a schedule file");
}

} // namespace taskgrid::schedule
