#pragma once

// A writer of compound files for tests, in any layout the format allows, so
// the direct reader can be shown to read them all (and so the reader tests
// need no libgsf where there is none).
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace taskgrid::test {

struct CompoundLayout
{
    int version = 3;       // 3: 512-byte sectors; 4: 4096-byte sectors
    bool reversed = false; // directory entries stored children first, streams' sectors backwards
};

// "   114/TBkndTask/FixedData": storages are created on the way.
std::vector<std::byte> writeCompound(const std::map<std::string, std::vector<std::byte>>& streams,
                                     const CompoundLayout& layout = {});

} // namespace taskgrid::test
