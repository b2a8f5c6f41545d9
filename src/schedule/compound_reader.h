#pragma once

#include "model.h"

#include <cstddef>
#include <span>

namespace taskgrid::schedule {

// A compound file read by libgsf alone. readCompoundFile reads well-formed
// files directly and must give the same answer wherever it does not defer.
ReadResult readCompoundFileWithLibgsf(std::span<const std::byte> data);

} // namespace taskgrid::schedule
