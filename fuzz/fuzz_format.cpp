// Feeds arbitrary bytes straight to one text format's reader, named by the
// build as TASKGRID_FUZZ_READER, and formats whatever it returns, so a bad
// offset anywhere on that path shows up.
#include "schedule/formats.h"
#include "schedule/rows.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace taskgrid::schedule;
    const auto bytes = std::as_bytes(std::span(data, size));
    const ReadResult r = TASKGRID_FUZZ_READER(bytes);
    if (r.ok())
        (void)canonicalRows(*r.schedule);
    return 0;
}
