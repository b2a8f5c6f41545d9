#pragma once

#include "model.h"
#include "options.h"

#include <cstddef>
#include <span>
#include <string>

namespace taskgrid::schedule {

// Reads a schedule file read-only. The content, never the name, picks the
// format: compound file (MPP/MPT), Project XML (root element Project) or MPX.
ReadResult readScheduleFile(const std::string& path, const ReadOptions& options = {});

// The same over bytes already in memory (fuzz targets, tests).
ReadResult readScheduleBytes(std::span<const std::byte> data, const ReadOptions& options = {});

} // namespace taskgrid::schedule
