#pragma once

#include "schedule/model.h"

#include <cstddef>
#include <span>

namespace taskgrid::schedule {

// A compound file read by libgsf alone. readCompoundFile reads well-formed
// files directly and must give the same answer wherever it does not defer.
// Only where libgsf is present (not on Windows).
ReadResult readCompoundFileWithLibgsf(std::span<const std::byte> data);

// The answer for a file the direct reader is not certain of: libgsf's reading
// where libgsf is present, else "damaged file".
ReadResult readUncertainCompoundFile(std::span<const std::byte> data);

} // namespace taskgrid::schedule
