// The whole path a queued file takes: detection by content, the chosen reader,
// then the canonical rows, every field, of whatever it returned.
#include "schedule/reader.h"
#include "schedule/rows.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace taskgrid::schedule;
    const ReadResult r = readScheduleBytes(std::as_bytes(std::span(data, size)));
    if (r.ok()) {
        const std::string rows = canonicalRows(*r.schedule, kAllFields);
        // Every line must end with LF: a formatting slip would break the TSV.
        if (!rows.empty() && rows.back() != '\n')
            __builtin_trap();
    }
    return 0;
}
