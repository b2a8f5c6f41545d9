// Feeds arbitrary bytes straight to one format's reader, asking for every
// table (links, resources, assignments, notes), and formats all the fields it
// returns, so a bad offset anywhere on that path shows up. The direct
// container reader must also answer exactly as libgsf does.
#include "schedule/compound/compound_reader.h"
#include "schedule/formats.h"
#include "schedule/rows.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

std::string answer(const taskgrid::schedule::ReadResult& r)
{
    using namespace taskgrid::schedule;
    return r.ok() ? canonicalRows(*r.schedule, kAllFields) : "\x01" + r.error.description;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace taskgrid::schedule;
    const auto bytes = std::as_bytes(std::span(data, size));
    const ReadOptions all = ReadOptions::everything();
    if (answer(readCompoundFile(bytes, all)) != answer(readCompoundFileWithLibgsf(bytes, all)))
        __builtin_trap();
    return 0;
}
