// Numbers read from files and written into rows: a point is the decimal
// separator whatever the process locale says.
#include "schedule/numbers.h"
#include "schedule/rows.h"
#include "support/commalocale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace taskgrid::schedule;

namespace {

// Both tests below call this, so one table is checked under the default locale and again under a
// comma locale.
void expectPlainNumbers()
{
    const struct
    {
        std::string text;
        std::optional<double> value;
    } decimals[] = {
        {"12.5", 12.5},
        {"-3", -3},
        {"+0.25", 0.25},
        {".5", 0.5},
        {"7.", 7},
        {"1000000.125", 1000000.125},
        {"12,5", std::nullopt}, // the locale's separator is no separator here
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1.2.3", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1" + std::string(400, '0'), std::nullopt}, // beyond any double
    };
    // parseDecimal takes an optional sign, digits with at most one point, and at least one digit.
    // Exponents, inf, nan, hex, spaces around the number, and a value past the largest double (a 1
    // followed by 400 zeros) give nullopt.
    for (const auto& c : decimals)
        EXPECT_EQ(parseDecimal(c.text), c.value) << '"' << c.text << '"';

    const struct
    {
        std::string text;
        std::optional<long long> value;
    } integers[] = {
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {"007", 7},
        {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", -9223372036854775807LL - 1},
        {"9223372036854775808", std::nullopt},
        {"1.0", std::nullopt},
        {"1,000", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {" 1", std::nullopt},
    };
    // parseInteger covers the whole long long range. One past the maximum, a point, a comma, a
    // doubled sign or a space gives nullopt.
    for (const auto& c : integers)
        EXPECT_EQ(parseInteger(c.text), c.value) << '"' << c.text << '"';

    EXPECT_EQ(integerText(1234567), "1234567"); // no grouping either
    // The minimum is spelled as -max - 1 because 9223372036854775808 does not fit a long long
    // literal.
    EXPECT_EQ(integerText(-9223372036854775807LL - 1), "-9223372036854775808");
    // A true estimated flag appends the question mark, and the value prints with a point, never a
    // comma.
    EXPECT_EQ(formatDuration({1234.5, DurationUnit::Days, true}), "1234.5 days?");
    EXPECT_EQ(formatDuration({0.13, DurationUnit::Hours, false}), "0.13 hrs");
}

} // namespace

TEST(Numbers, ReadAndWrittenWithAPoint)
{
    expectPlainNumbers();
}

TEST(Numbers, TheSameUnderADecimalCommaLocale)
{
    taskgrid::test::CommaDecimalLocale comma;
    // On a machine without such a locale the test reports a skip with the guard's message rather
    // than passing unchecked.
    if (!comma.active())
        GTEST_SKIP() << comma.kMissing;
    expectPlainNumbers();
}
