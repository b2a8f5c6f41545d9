#include "rtf.h"

#include "base/utf8.h"
#include "codepage.h"
#include "text.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

namespace taskgrid::schedule {

namespace {

// Groups nested deeper than this are read for their braces only: no real
// note comes near it, and the state kept stays small for hostile input.
constexpr std::size_t kMaxDepth = 256;

// Groups whose first control word names one of these hold no text of the note.
constexpr std::string_view kSkippedDestinations[] = {
    "author",
    "buptim",
    "colorschememapping",
    "colortbl",
    "comment",
    "creatim",
    "datastore",
    "docvar",
    "doccomm",
    "factoidname",
    "filetbl",
    "fldinst",
    "footer",
    "footerf",
    "footerl",
    "footerr",
    "footnote",
    "generator",
    "header",
    "headerf",
    "headerl",
    "headerr",
    "info",
    "keywords",
    "latentstyles",
    "listoverridetable",
    "listtable",
    "mmathPr",
    "nonshppict",
    "object",
    "operator",
    "pgdsctbl",
    "pict",
    "pn",
    "pntxta",
    "pntxtb",
    "printim",
    "private",
    "revtbl",
    "rsidtbl",
    "shp",
    "stylesheet",
    "subject",
    "tc",
    "template",
    "themedata",
    "title",
    "userprops",
    "xe",
    "xmlnstbl",
};

// The code pages a font or the document may name that we decode.
constexpr unsigned kKnownCodePages[] = {
    437, 708, 720, 737, 775, 850,  852,  855,  857,  860,  861,  862,  863,  864,  865,  866,   869,
    874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1361, 10000,
};

// Linear search. It vets \ansicpg and \cpg, so an unlisted page leaves the code page already in
// force.
bool knownCodePage(long long n)
{
    return std::find(std::begin(kKnownCodePages), std::end(kKnownCodePages), n) !=
           std::end(kKnownCodePages);
}

// A font's \fcharset as a code page; 0 for the default character set, which
// leaves the document's code page in force. The symbol set is read as 1252:
// a bullet written as \'b7 in the Symbol font shows as the middle dot.
unsigned charsetCodePage(long long charset)
{
    constexpr struct
    {
        int charset;
        unsigned codePage;
    } kCharsets[] = {
        {0, 1252},   {2, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},
        {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
        {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850},
    };
    // For example \fcharset204 gives 1251. An unlisted charset falls through to 0, which
    // fontTableWord takes as no entry for the font.
    for (const auto& c : kCharsets) {
        if (c.charset == charset)
            return c.codePage;
    }
    return 0;
}

// Text writes output, Skip drops everything up to the group's closing brace, and FontTable sends
// control words to fontTableWord. A child group copies its parent's destination, so a skipped
// group's inner groups are skipped too.
enum class Destination { Text, Skip, FontTable };

struct Group
{
    Destination destination = Destination::Text;
    int font = -1;
    long long fallbackLength = 1; // \ucN
    // Only the first thing read in a group (a control word, or \* right after the brace) can
    // change its destination.
    bool first = true;            // nothing read in the group yet
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Converter
{
public:
    // The base group stands for text outside any brace, and it is never popped, so group() and
    // back() always have an element.
    explicit Converter(std::string_view rtf) : m_in(rtf) { m_groups.emplace_back(); }

    std::string run()
    {
        // Bare CR and LF are line breaks in the RTF source, not text. Reading stops at the brace
        // that closes the document.
        while (m_pos < m_in.size() && !m_ended) {
            const char c = m_in[m_pos++];
            if (c == '{')
                openGroup();
            else if (c == '}')
                closeGroup();
            else if (c == '\\')
                control();
            else if (c != '\r' && c != '\n')
                textByte(static_cast<unsigned char>(c));
        }
        // Pending bytes are decoded, and a high surrogate left unpaired becomes U+FFFD, before
        // line ends are normalised.
        flushBytes();
        flushSurrogate();
        return withLfLineEnds(m_out);
    }

private:
    Group& group() { return m_groups.back(); }

    bool inText() const
    {
        // Inside groups deeper than kMaxDepth nothing is written, whatever the destination.
        return m_overflow == 0 && m_groups.back().destination == Destination::Text;
    }

    void openGroup()
    {
        m_fallbackLeft = 0;
        // The size includes the base group, so at most kMaxDepth real groups are kept. Deeper
        // braces only move the counter, and closing braces undo those first, which keeps the stack
        // matched.
        if (m_overflow > 0 || m_groups.size() > kMaxDepth) {
            ++m_overflow;
            return;
        }
        // A group nested in the parent counts as something read there, so a later \* or
        // destination word in the parent no longer names it.
        group().first = false;
        Group inner = group();
        inner.first = true;
        m_groups.push_back(inner);
        m_started = true;
    }

    void closeGroup()
    {
        m_fallbackLeft = 0;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // A stray closing brace at base level pops nothing.
        if (m_groups.size() > 1)
            m_groups.pop_back();
        // For "{\rtf1 hi}", the open brace makes the size 2 and the close brings it back to 1 with
        // m_started set, so the scan ends there.
        if (m_groups.size() == 1 && m_started)
            m_ended = true; // the document's closing brace
    }

    // One character of a \uN fallback, if one is still to be skipped.
    bool skippedAsFallback()
    {
        // textByte, symbol and control each call this, so a \'hh, a symbol or a whole control word
        // each count as one fallback character.
        if (m_fallbackLeft == 0)
            return false;
        --m_fallbackLeft;
        return true;
    }

    void control()
    {
        // A backslash at the very end of the input is dropped.
        if (m_pos >= m_in.size())
            return;
        const char c = m_in[m_pos];
        // A non-letter makes a control symbol of that one character.
        if (!isLetter(c)) {
            ++m_pos;
            symbol(c);
            return;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_in.size() && isLetter(m_in[m_pos]))
            ++m_pos;
        const std::string_view word = m_in.substr(start, m_pos - start);
        bool negative = false;
        // A minus is taken only when a digit follows it.
        if (m_pos + 1 < m_in.size() && m_in[m_pos] == '-' && isDigit(m_in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        bool hasParameter = false;
        long long parameter = 0;
        while (m_pos < m_in.size() && isDigit(m_in[m_pos])) {
            hasParameter = true;
            // Digits past the limit are still consumed but no longer added, so the value cannot
            // overflow a long long.
            if (parameter < 1'000'000'000)
                parameter = parameter * 10 + (m_in[m_pos] - '0');
            ++m_pos;
        }
        if (negative)
            parameter = -parameter;
        // One space after a control word is its delimiter, not text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        // Binary data may hold braces and backslashes: its bytes are passed over.
        if (word == "bin" && parameter > 0) {
            // The skip is clamped to the bytes that remain, so m_pos never passes the end of the
            // input.
            m_pos +=
                std::min<std::size_t>(static_cast<std::size_t>(parameter), m_in.size() - m_pos);
            return;
        }
        // The \bin check comes first, so its data never counts as fallback.
        if (skippedAsFallback())
            return;
        controlWord(word, hasParameter, parameter);
    }

    void symbol(char c)
    {
        if (c == '\'') {
            // Two hex digits; anything else is not a byte and is dropped.
            const int high = m_pos < m_in.size() ? hexValue(m_in[m_pos]) : -1;
            const int low = m_pos + 1 < m_in.size() ? hexValue(m_in[m_pos + 1]) : -1;
            if (high < 0 || low < 0)
                return;
            m_pos += 2;
            // The byte joins the pending run, so \'e9 is decoded in the current code page like a
            // literal byte.
            textByte(static_cast<unsigned char>(high * 16 + low));
            return;
        }
        if (skippedAsFallback())
            return;
        // This is read before clearing, so \* marks the group only when it comes first.
        const bool first = group().first;
        group().first = false;
        switch (c) {
        case '*':
            // Because of this, a group opened with \* is skipped even when its word is not listed
            // in kSkippedDestinations.
            if (first && m_overflow == 0)
                group().destination = Destination::Skip;
            return;
        case '\\':
        case '{':
        case '}':
            // Escaped braces and backslashes join the byte run and share its code page.
            textByte(static_cast<unsigned char>(c));
            return;
        case '~':
            text(u'\u00A0');
            return;
        case '_':
            text(u'-');
            return;
        // A backslash followed by a line break gives a line feed.
        case '\r':
        case '\n':
            text(u'\n');
            return;
        default:
            return; // \- (optional hyphen), \| and the rest give nothing
        }
    }

    void controlWord(std::string_view word, bool hasParameter, long long parameter)
    {
        if (m_overflow > 0)
            return;
        Group& g = group();
        const bool first = g.first;
        g.first = false;
        if (g.destination == Destination::Skip)
            return;
        if (first && word == "fonttbl") {
            g.destination = Destination::FontTable;
            return;
        }
        if (first && std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations),
                               word) != std::end(kSkippedDestinations)) {
            g.destination = Destination::Skip;
            return;
        }
        if (g.destination == Destination::FontTable) {
            fontTableWord(word, hasParameter, parameter);
            return;
        }
        if (word == "par" || word == "line") {
            text(u'\n');
        } else if (word == "tab") {
            text(u'\t');
        } else if (word == "lquote") {
            text(u'\u2018');
        } else if (word == "rquote") {
            text(u'\u2019');
        } else if (word == "ldblquote") {
            text(u'\u201C');
        } else if (word == "rdblquote") {
            text(u'\u201D');
        } else if (word == "bullet") {
            text(u'\u2022');
        } else if (word == "endash") {
            text(u'\u2013');
        } else if (word == "emdash") {
            text(u'\u2014');
        } else if (word == "u" && hasParameter) {
            unicodeUnit(static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter));
            m_fallbackLeft = g.fallbackLength;
        } else if (word == "uc" && hasParameter) {
            g.fallbackLength = std::max(0LL, parameter);
        } else if (word == "f" && hasParameter) {
            g.font = static_cast<int>(parameter);
        } else if (word == "deff" && hasParameter) {
            m_defaultFont = static_cast<int>(parameter);
        } else if (word == "ansicpg" && hasParameter) {
            // An unknown \ansicpg keeps the earlier page, 1252 unless set.
            if (knownCodePage(parameter))
                m_ansiCodePage = static_cast<unsigned>(parameter);
        } else if (word == "mac") {
            m_ansiCodePage = 10000;
        } else if (word == "pc") {
            m_ansiCodePage = 437;
        } else if (word == "pca") {
            m_ansiCodePage = 850;
        }
    }

    // A \fN in the table picks the entry that the following \fcharset and \cpg apply to. A \cpg
    // after \fcharset replaces it.
    void fontTableWord(std::string_view word, bool hasParameter, long long parameter)
    {
        if (!hasParameter)
            return;
        if (word == "f") {
            m_fontEntry = static_cast<int>(parameter);
        } else if (word == "fcharset") {
            if (const unsigned cp = charsetCodePage(parameter))
                m_fontCodePages[m_fontEntry] = cp;
        } else if (word == "cpg") {
            if (knownCodePage(parameter))
                m_fontCodePages[m_fontEntry] = static_cast<unsigned>(parameter);
        }
    }

    // The group's font, or \deff when no \f was given, selects the font's code page; a font with
    // no entry falls back to the document's page. With \deff0 and \f0\fcharset204 in the table,
    // unfonted text decodes as 1251.
    unsigned currentCodePage() const
    {
        const int font = m_groups.back().font >= 0 ? m_groups.back().font : m_defaultFont;
        const auto it = m_fontCodePages.find(font);
        return it != m_fontCodePages.end() ? it->second : m_ansiCodePage;
    }

    // A byte of text in the current font's code page: collected, so that a
    // character of two bytes is decoded as one.
    void textByte(unsigned char b)
    {
        if (skippedAsFallback())
            return;
        group().first = false;
        // Control bytes other than TAB, LF and CR are dropped. Escaped ones such as \'0d reach
        // here and are normalised at the end.
        if (!inText() || (b < 0x20 && b != '\t' && b != '\n' && b != '\r'))
            return;
        // A byte between a high and a low surrogate breaks the pair, so U+FFFD is written for the
        // high one.
        flushSurrogate();
        const unsigned cp = currentCodePage();
        // A change of code page ends the run, so each run is decoded in its own page.
        if (!m_bytes.empty() && cp != m_bytesCodePage)
            flushBytes();
        m_bytesCodePage = cp;
        m_bytes += static_cast<char>(b);
    }

    void text(char16_t c)
    {
        if (!inText())
            return;
        // Earlier bytes are written first so the character lands after them.
        flushBytes();
        flushSurrogate();
        base::appendUtf8(m_out, c);
    }

    // One UTF-16 unit of \uN; a pair of them makes a character beyond the BMP.
    void unicodeUnit(char16_t u)
    {
        if (!inText())
            return;
        flushBytes();
        // A second high surrogate in a row writes U+FFFD for the first before being held.
        if (u >= 0xD800 && u <= 0xDBFF) {
            flushSurrogate();
            m_highSurrogate = u;
            return;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            // A low surrogate with no high one before it becomes U+FFFD.
            if (m_highSurrogate == 0) {
                base::appendUtf8(m_out, 0xFFFD);
                return;
            }
            const char32_t c =
                0x10000 + ((char32_t(m_highSurrogate) - 0xD800) << 10) + (char32_t(u) - 0xDC00);
            m_highSurrogate = 0;
            base::appendUtf8(m_out, c);
            return;
        }
        flushSurrogate();
        if (u != 0)
            base::appendUtf8(m_out, u);
    }

    void flushSurrogate()
    {
        if (m_highSurrogate != 0)
            base::appendUtf8(m_out, 0xFFFD);
        m_highSurrogate = 0;
    }

    void flushBytes()
    {
        if (m_bytes.empty())
            return;
        // A run that is all ASCII is copied without decoding.
        const bool ascii = std::all_of(m_bytes.begin(), m_bytes.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            m_out += m_bytes;
        } else {
            m_out += windowsCodePageToUtf8(
                std::as_bytes(std::span<const char>(m_bytes.data(), m_bytes.size())),
                m_bytesCodePage);
        }
        m_bytes.clear();
    }

    std::string_view m_in;
    std::size_t m_pos = 0;
    std::vector<Group> m_groups; // the innermost group last; the first is outside any
    std::size_t m_overflow = 0;  // groups open beyond kMaxDepth
    bool m_started = false;
    bool m_ended = false;
    long long m_fallbackLeft = 0;
    unsigned m_ansiCodePage = 1252;
    int m_defaultFont = -1;
    // The font table entry that \fcharset and \cpg currently apply to.
    int m_fontEntry = -1;
    std::unordered_map<int, unsigned> m_fontCodePages;
    std::string m_bytes;
    // The code page of every byte in m_bytes.
    unsigned m_bytesCodePage = 1252;
    // Zero means no high surrogate is waiting; zero is never a surrogate.
    char16_t m_highSurrogate = 0;
    std::string m_out;
};

} // namespace

std::string rtfToText(std::string_view rtf)
{
    return Converter(rtf).run();
}

} // namespace taskgrid::schedule
