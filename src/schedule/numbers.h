#pragma once

#include <optional>
#include <string>
#include <string_view>

// Numbers in schedule files and in the text made from them, the same in every
// process locale. The window and the batch converter take their locale from the
// environment, where strtod would stop at the point of "12.5" under a
// decimal-comma locale; these never look at the locale.
namespace taskgrid::schedule {

// An optional sign, then decimal digits; nothing around them.
std::optional<long long> parseInteger(std::string_view text);

// An optional sign, then decimal digits with at most one '.' among them ("12.5",
// "-3", ".5", "7."). No exponent, no blanks, no "inf" or "nan".
std::optional<double> parseDecimal(std::string_view text);

// The decimal digits of a whole number, with a leading '-' when negative.
std::string integerText(long long value);

} // namespace taskgrid::schedule
