#include "numbers.h"

#include <charconv>
#include <cmath>

namespace taskgrid::schedule {

namespace {

// from_chars takes a '-' but no '+'; both signs are written in files.
std::string_view withoutSign(std::string_view text, bool& negative)
{
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<long long> parseInteger(std::string_view text)
{
    bool negative = false;
    const std::string_view digits = withoutSign(text, negative);
    if (digits.empty() || !isDigit(digits.front()))
        return std::nullopt;
    // Parsed with its sign, so the most negative value fits as well.
    const char* first = negative ? digits.data() - 1 : digits.data();
    const char* end = digits.data() + digits.size();
    long long value = 0;
    const auto [stop, error] = std::from_chars(first, end, value);
    if (error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

std::optional<double> parseDecimal(std::string_view text)
{
    bool negative = false;
    const std::string_view digits = withoutSign(text, negative);
    // from_chars would also take an exponent, "inf" and "nan": only plain
    // decimals get that far.
    std::size_t figures = 0, points = 0;
    for (const char c : digits) {
        if (isDigit(c))
            ++figures;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    if (figures == 0 || points > 1)
        return std::nullopt;
    double value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, std::chars_format::fixed);
    if (error != std::errc{} || stop != end || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::string integerText(long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace taskgrid::schedule
