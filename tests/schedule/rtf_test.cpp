#include "schedule/rtf.h"

#include <gtest/gtest.h>

#include <string>

using namespace taskgrid::schedule;

namespace {

// One row: a label printed on failure, the RTF input, and the exact text rtfToText must return.
struct RtfCase
{
    const char* what;
    std::string rtf;
    std::string text;
};

// The head Project writes before a note's text.
const std::string kHead = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 "
                          "Arial;}{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset204 "
                          "Arial CYR;}{\\f3\\fnil\\fcharset238 Arial CE;}}\n"
                          "{\\colortbl ;\\red0\\green0\\blue255;}\n"
                          "\\viewkind4\\uc1\\pard\\f0\\fs20 ";

} // namespace

TEST(Rtf, PlainText)
{
    // The space after a control word such as \par ends the word and is not text, so "a\par b\line
    // c\tab d" gives "a\nb\nc\td". Trailing paragraph breaks are dropped but inner empty lines are
    // kept. Raw CR and LF bytes in the source add nothing, while \'0d\'0a byte escapes turn into a
    // single LF. Text after the brace that closes the document is dropped, and an unclosed
    // document keeps its text.
    const RtfCase cases[] = {
        {"a note", kHead + "Notes Example\\par\n}", "Notes Example"},
        {"lines, tabs, trailing breaks", kHead + "a\\par b\\line c\\tab d\\par\\par\\par}",
         "a\nb\nc\td"},
        {"empty lines inside kept", kHead + "2-3 Seiten Text \\par\\par Wie wird getestet ?\\par}",
         "2-3 Seiten Text \n\nWie wird getestet ?"},
        {"source line breaks give nothing", kHead + "one\r\ntwo\rthree\nfour}", "onetwothreefour"},
        {"escaped braces and backslash", kHead + "\\{x\\} \\\\ y}", "{x} \\ y"},
        {"named characters",
         kHead + "\\lquote a\\rquote  \\ldblquote b\\rdblquote  \\bullet  \\endash  \\emdash}",
         "\u2018a\u2019 \u201Cb\u201D \u2022 \u2013 \u2014"},
        {"no-break space and hyphens", kHead + "a\\~b\\-c\\_d}", "a\u00A0bc-d"},
        {"control symbol line break", kHead + "a\\\nb}", "a\nb"},
        {"CR LF bytes become LF", kHead + "a\\'0d\\'0ab\\'0dc}", "a\nb\nc"},
        {"nothing after the closing brace", kHead + "in}out\\par more}", "in"},
        {"unclosed document", kHead + "open {\\b bold", "open bold"},
        {"stray closing braces", "}}{\\rtf1 x}", "x"},
        {"not RTF at all", "plain words", "plain words"},
        {"empty", "", ""},
    };
    // EXPECT rather than ASSERT, so every row runs even after an earlier one fails.
    for (const RtfCase& c : cases)
        EXPECT_EQ(rtfToText(c.rtf), c.text) << c.what;
}

TEST(Rtf, CodePagesAndUnicode)
{
    const RtfCase cases[] = {
        {"1252 bytes", kHead + "Gr\\'fc\\'dfe \\'80}", "Grüße €"},
        {"1252 undefined byte", kHead + "a\\'81b}", "a\uFFFDb"},
        {"raw bytes in the code page", kHead + "caf\xe9}", "café"},
        {"font charset 204 is 1251", kHead + "\\f2 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\f0 !}",
         "Привет!"},
        {"font charset 238 is 1250", kHead + "{\\f3 \\'b9\\'e6}\\'b9}", "ąć¹"},
        {"ansicpg without a font charset", "{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e0}", "Да"},
        {"font charset wins over ansicpg",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 "
         "A;}}\\f0 \\'c4}",
         "Ä"},
        {"double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}", "日本"},
        {"unknown ansicpg stays 1252", "{\\rtf1\\ansi\\ansicpg77777 \\'e9}", "é"},
        {"\\u with one fallback", kHead + "\\u8364?x}", "€x"},
        {"\\u negative", kHead + "\\u-4064?}", "\uF020"},
        {"\\uc2 skips two", kHead + "\\uc2\\u1071\\'c4\\'e0b}", "Яb"},
        {"\\uc0 skips none", kHead + "\\uc0\\u1071 b}", "Яb"},
        {"fallback ends at a group", kHead + "{\\uc3\\u1071}xy}", "Яxy"},
        {"\\uc is per group", kHead + "{\\uc2 \\u1071 ab}\\u1071 ab}", "ЯЯb"},
        {"surrogate pair", kHead + "\\u-10179?\\u-8704?}", "\U0001F600"},
        {"lone surrogate", kHead + "\\u-10179?x}", "\uFFFDx"},
    };
    for (const RtfCase& c : cases)
        EXPECT_EQ(rtfToText(c.rtf), c.text) << c.what;
}

TEST(Rtf, DestinationsBulletsAndLinks)
{
    // Groups opened by \* or by a known destination word are dropped along with their nested
    // groups. The four bytes after "\bin4 " are skipped raw, so the braces and backslashes among
    // them neither close the group nor start escapes. A destination word counts only at the start
    // of its group. pntext is kept, so bullets show, and a field shows only its fldrslt.
    const RtfCase cases[] = {
        {"ignorable destination", kHead + "{\\*\\generator Riched20 10.0;}a{\\*\\unknown b}c}",
         "ac"},
        {"known destinations without \\*",
         kHead + "{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}{\\pict 0102}x}", "x"},
        {"binary data with braces", kHead + "{\\*\\blipuid 1}{\\pict\\bin4 }{\\\\}after}", "after"},
        {"header and footer", kHead + "{\\header H}{\\footer F}body}", "body"},
        {"bullet list",
         kHead + "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
                 "{\\pntext\\f1\\'b7\\tab}one\\par{\\pntext\\f1\\'b7\\tab}two\\par}",
         "\u00B7\tone\n\u00B7\ttwo"},
        {"hyperlink shows its text",
         kHead + "see {\\field{\\*\\fldinst{HYPERLINK \"http://example.com\"}}"
                 "{\\fldrslt{\\ul\\cf1 the site}}} now}",
         "see the site now"},
        {"old field instruction without \\*", kHead + "{\\field{\\fldinst PAGE}{\\fldrslt 3}}}",
         "3"},
        {"destination word later in a group is not one", kHead + "{\\b \\info x}}", "x"},
        {"font table text left out", "{\\rtf1{\\fonttbl\\f0\\fcharset0 Arial;\\f1 Times;}y}", "y"},
    };
    for (const RtfCase& c : cases)
        EXPECT_EQ(rtfToText(c.rtf), c.text) << c.what;
}

// Hostile documents end in time, without deep recursion, and keep the text
// they can.
TEST(Rtf, HostileInput)
{
    // 200000 nested groups give empty text while 100 levels still give "x", so nesting past a
    // limit drops its text instead of recursing.
    const std::string deep = std::string(200000, '{') + "deep" + std::string(200000, '}');
    EXPECT_EQ(rtfToText(deep), "");
    const std::string shallowEnough = std::string(100, '{') + "x" + std::string(100, '}');
    EXPECT_EQ(rtfToText(shallowEnough), "x");
    EXPECT_EQ(rtfToText("{\\rtf1 \\u"), "");
    // Truncated or non-hex \' escapes keep the characters that follow them as text.
    EXPECT_EQ(rtfToText("{\\rtf1 \\'4"), "4");
    EXPECT_EQ(rtfToText("{\\rtf1 \\'zz ok}"), "zz ok");
    // An out-of-range \u is some unit; its fallback is still skipped.
    EXPECT_EQ(rtfToText("{\\rtf1 \\u99999999999999999999 x}").find('x'), std::string::npos);
    EXPECT_EQ(rtfToText("{\\rtf1 \\uc999999999\\u65 abc}"), "A");
    EXPECT_EQ(rtfToText("{\\rtf1 a\\'00b}"), "ab");
    std::string words = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i)
        words += "\\f9\\'e9";
    words += "}";
    // Each repetition must add exactly two bytes, so switching to a font the document never
    // defines does not stop decoding: 100000 × 2 = 200000.
    EXPECT_EQ(rtfToText(words).size(), 200000u);
}
