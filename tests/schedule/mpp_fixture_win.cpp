// Without libgsf (Windows) the fixture packs its files with the test writer.
#include "compoundwriter.h"
#include "mpp_fixture.h"

namespace taskgrid::test {

Blob compoundFile(const std::map<std::string, Blob>& streams)
{
    return writeCompound(streams);
}

} // namespace taskgrid::test
