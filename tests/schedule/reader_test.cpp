#include "schedule/reader.h"

#include <gtest/gtest.h>

using namespace taskgrid::schedule;

TEST(Reader, MissingFileIsAnOpenFailure)
{
    const ReadResult r = readScheduleFile("/nonexistent/plan.mpp");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.number, 1004);
}
