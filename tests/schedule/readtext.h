#pragma once

// Reading a schedule given as text, for the format tests.
#include "schedule/reader.h"
#include "schedule/rows.h"

#include <gtest/gtest.h>

#include <string>

namespace taskgrid::test {

inline schedule::ReadResult readText(const std::string& text)
{
    return schedule::readScheduleBytes(std::as_bytes(std::span(text.data(), text.size())));
}

// The canonical rows of a file that must read.
inline std::string rowsOf(const std::string& text)
{
    const schedule::ReadResult r = readText(text);
    EXPECT_TRUE(r.ok()) << r.error.description;
    return r.ok() ? schedule::canonicalRows(*r.schedule) : "";
}

} // namespace taskgrid::test
