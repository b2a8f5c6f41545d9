#pragma once

#include "schedule/model.h"
#include "schedule/options.h"

#include <cstddef>
#include <cstring>
#include <span>

namespace taskgrid::schedule {

// True when the bytes begin as every compound file (.mpp, .mpt) does.
inline bool hasCompoundSignature(std::span<const std::byte> data)
{
    static constexpr unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    return data.size() >= sizeof kSignature &&
           std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

// A compound file read by libgsf alone. readCompoundFile reads well-formed
// files directly and must give the same answer wherever it does not defer.
// Only where libgsf is present (not on Windows).
ReadResult readCompoundFileWithLibgsf(std::span<const std::byte> data,
                                      const ReadOptions& options = {});

// The answer for a file the direct reader is not certain of: libgsf's reading
// where libgsf is present, else "damaged file".
ReadResult readUncertainCompoundFile(std::span<const std::byte> data, const ReadOptions& options);

} // namespace taskgrid::schedule
