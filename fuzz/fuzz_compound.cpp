// Feeds arbitrary bytes straight to one format's reader, and formats whatever
// it returns, so a bad offset anywhere on that path shows up. The direct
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
    return r.ok() ? taskgrid::schedule::canonicalRows(*r.schedule) : "\x01" + r.error.description;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace taskgrid::schedule;
    const auto bytes = std::as_bytes(std::span(data, size));
    if (answer(readCompoundFile(bytes)) != answer(readCompoundFileWithLibgsf(bytes)))
        __builtin_trap();
    return 0;
}
