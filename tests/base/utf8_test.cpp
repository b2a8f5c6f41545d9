#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace taskgrid::base {
namespace {

TEST(Utf8, EncodesEveryLength)
{
    std::string out;
    for (const char32_t c : {U'A', U'\u00E9', U'\u8BA1', U'\U0001F600'})
        appendUtf8(out, c);
    EXPECT_EQ(out, "A\xC3\xA9\xE8\xAE\xA1\xF0\x9F\x98\x80");
}

// Each byte that starts no sequence is replaced on its own, so the text
// after a broken sequence survives whole.
TEST(Utf8, ReplacesEachByteThatIsNotUtf8)
{
    const std::string r = "\xEF\xBF\xBD";
    const struct
    {
        std::string in, out;
    } cases[] = {
        {"A\xC3\xA9\xE8\xAE\xA1\xF0\x9F\x98\x80", "A\xC3\xA9\xE8\xAE\xA1\xF0\x9F\x98\x80"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},           // U+10FFFF, the last there is
        {"cut \xE8\xAE", "cut " + r + r},                   // ends inside a sequence
        {"\x80x", r + "x"},                                 // a stray continuation byte
        {"\xC0\xAF", r + r},                                // overlong
        {"\xE0\x80\xAF", r + r + r},                        // overlong
        {"\xED\xA0\x80", r + r + r},                        // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},                // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", r + r + r + r + r},        // five-byte forms are gone
        {"caf\xE9 cr\xE8me", "caf" + r + " cr" + r + "me"}, // Windows-1252
    };
    for (const auto& c : cases)
        EXPECT_EQ(validUtf8(c.in), c.out) << c.in;
}

TEST(Utf8, ReplacesARefusedCharacterOnce)
{
    const auto noEuro = [](char32_t c) { return c != U'\u20AC'; };
    EXPECT_EQ(validUtf8("5 \xE2\x82\xAC!", noEuro), "5 \xEF\xBF\xBD!");
}

} // namespace
} // namespace taskgrid::base
