// Without libgsf (Windows), the direct reader answers alone: it reads every
// layout the format allows, so what it leaves is a broken structure.
#include "schedule/compound/compound_reader.h"

namespace taskgrid::schedule {

ReadResult readUncertainCompoundFile(std::span<const std::byte>, const ReadOptions&)
{
    return ReadResult::failure("damaged file");
}

} // namespace taskgrid::schedule
