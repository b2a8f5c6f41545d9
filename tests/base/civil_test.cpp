#include "base/civil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace taskgrid::base {
namespace {

// The day count the readers relied on before, written out as the textbook
// algorithm, so the shared one can be held against it over a wide span.
std::int64_t reference(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

TEST(Civil, KnownDays)
{
    EXPECT_EQ(dayNumber(1970, 1, 1), 0);
    EXPECT_EQ(dayNumber(1899, 12, 30), -25569); // the spreadsheet's day zero
    EXPECT_EQ(dayNumber(1984, 1, 1) - dayNumber(1983, 12, 31), 1);
    EXPECT_EQ(dayNumber(2024, 2, 30), dayNumber(2024, 3, 1)); // runs on past the month's end
    EXPECT_EQ(weekday(dayNumber(2026, 12, 13)), 0);           // a Sunday
    EXPECT_EQ(weekday(dayNumber(1969, 12, 31)), 3);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(40000, 2), 29);
    EXPECT_EQ(daysInMonth(-1, 2), 28);
}

TEST(Civil, MatchesTheTextbookCountAndRoundTripsFarBeyondChronosYears)
{
    for (const int year : {-100000, -32768, -401, -1, 0, 1, 1582, 1899, 1900, 1984, 2000, 2100,
                           9999, 10000, 32767, 32768, 50000, 1000000}) {
        for (int month = 1; month <= 12; ++month) {
            for (const int day : {1, 28, daysInMonth(year, month)}) {
                SCOPED_TRACE(std::to_string(year) + "-" + std::to_string(month) + "-" +
                             std::to_string(day));
                const std::int64_t n = dayNumber(year, month, day);
                EXPECT_EQ(n, reference(year, month, day));
                const DateTime t = dateOfDayNumber(n);
                EXPECT_EQ(t, (DateTime{year, month, day, 0, 0, 0}));
            }
        }
    }
}

} // namespace
} // namespace taskgrid::base
