#pragma once

#include "model.h"
#include "options.h"

#include <cstddef>
#include <span>

// One entry point per format family; readScheduleBytes picks one by content.
namespace taskgrid::schedule {

// MPP8, MPP9, MPP12, MPP14
ReadResult readCompoundFile(std::span<const std::byte> data, const ReadOptions& options = {});
ReadResult readMspdi(std::span<const std::byte> data); // Project XML
ReadResult readMpx(std::span<const std::byte> data);   // MPX text

// Project XML parsed in place: saves a copy of the file; `data` is overwritten.
ReadResult readMspdiInPlace(std::span<std::byte> data);

} // namespace taskgrid::schedule
