#include "schedule/rows.h"

#include <gtest/gtest.h>

using namespace taskgrid::schedule;

namespace {

struct DurationCase
{
    double value;
    DurationUnit unit;
    bool estimated;
    const char* text;
};

} // namespace

TEST(Rows, DurationText)
{
    using U = DurationUnit;
    const DurationCase cases[] = {
        {5, U::Days, false, "5 days"},
        {1, U::Days, true, "1 day?"},
        {0, U::Days, false, "0 days"},
        {-0.0, U::Days, false, "0 days"},
        {2.5, U::Hours, false, "2.5 hrs"},
        {0.125, U::Days, false, "0.13 days"},   // half away from zero
        {-0.125, U::Days, false, "-0.13 days"}, // ... on both sides
        {2.675, U::Days, false, "2.68 days"},   // not 2.67 from binary error
        {1.004, U::Days, false, "1 day"},       // reads as 1, so singular
        {0.999, U::Weeks, false, "1 wk"},
        {1.01, U::Weeks, false, "1.01 wks"},
        {2.10, U::Months, false, "2.1 mons"},
        {30, U::Minutes, false, "30 mins"},
        {3, U::Years, true, "3 yrs?"},
        {3, U::ElapsedDays, false, "3 edays"},
        {1, U::ElapsedMinutes, false, "1 emin"},
        {2, U::ElapsedHours, false, "2 ehrs"},
        {1, U::ElapsedWeeks, false, "1 ewk"},
        {4, U::ElapsedMonths, false, "4 emons"},
        {1, U::ElapsedYears, false, "1 eyr"},
        {50, U::Percent, false, "50%"},
        {1, U::Percent, false, "1%"},
        {50, U::ElapsedPercent, true, "50e%?"},
        {12345678.9, U::Hours, false, "12345678.9 hrs"},
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(formatDuration({c.value, c.unit, c.estimated}), c.text) << c.value;
    }
}

TEST(Rows, DateTimeDropsSeconds)
{
    EXPECT_EQ(formatDateTime({2024, 3, 7, 8, 5, 59}), "2024-03-07 08:05");
    EXPECT_EQ(formatDateTime({}), "1899-12-30 00:00");
}

TEST(Rows, CanonicalRowsEscapeNamesSkipBlanksAndLeaveAbsentValuesEmpty)
{
    Schedule s;
    Task full;
    full.id = 1;
    full.name = "a\\b\tc\nd\re";
    full.duration = Duration{1, DurationUnit::Days, true};
    full.start = DateTime{2020, 1, 2, 8, 0, 0};
    full.finish = DateTime{2020, 1, 2, 17, 0, 30};
    Task blank;
    blank.blank = true;
    blank.name = "ignored";
    Task bare;
    bare.id = 3;
    s.tasks = {full, blank, bare};

    EXPECT_EQ(canonicalRows(s), "a\\\\b\\tc\\nd\\re\t1 day?\t2020-01-02 08:00\t2020-01-02 17:00\n"
                                "\t\t\t\n");
    EXPECT_EQ(canonicalRows(Schedule{}), "");
}
