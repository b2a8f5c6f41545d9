/*
 * Splits MPX text into non-blank lines and each line into fields, and reads single fields as
 * trimmed text, a first character or a small unsigned integer. splitRecord refills one reused
 * Record: plain fields are views into the line, while quoted fields are unquoted into the record's
 * deque, whose existing strings stay in place as more are added, so earlier views stay valid. The
 * field helpers return a default when the record is shorter than the index asked for.
 */
#include "records.h"

#include "schedule/numbers.h"
#include "schedule/text.h"

namespace taskgrid::schedule::mpx {

namespace {

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

void splitRecord(std::string_view line, char delimiter, Record& r)
{
    // Both are cleared together, because the old views point into the previous line and into the
    // old unquoted copies.
    r.fields.clear();
    r.unquoted.clear();
    std::size_t i = 0;
    while (true) {
        // A quote opens a quoted field only as the field's first character; a quote later in a
        // plain field is kept as text.
        if (i < line.size() && line[i] == '"') {
            std::string& field = r.unquoted.emplace_back();
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // Example: "a""b" gives a"b; the doubled quote is copied once and both
                    // characters are skipped.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    // A lone quote closes the field; if the line ends first, the field runs to the
                    // end of the line.
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Anything between the closing quote and the delimiter belongs to the field.
            const std::size_t rest = line.find(delimiter, i);
            // Example: "ab"c,d gives the fields abc and d.
            const std::size_t stop = rest == std::string_view::npos ? line.size() : rest;
            field.append(line.substr(i, stop - i));
            i = stop;
            r.fields.emplace_back(field);
        } else {
            const std::size_t next = line.find(delimiter, i);
            const std::size_t stop = next == std::string_view::npos ? line.size() : next;
            r.fields.push_back(line.substr(i, stop - i));
            i = stop;
        }
        // The loop stops only when no delimiter followed, so "a," gives two fields, a and an empty
        // one, and an empty line gives one empty field.
        if (i >= line.size())
            break;
        ++i; // the delimiter
    }
}

std::string_view firstLine(std::string_view text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

bool Lines::next(std::string_view& line)
{
    while (m_pos < m_text.size()) {
        std::size_t end = m_pos;
        while (end < m_text.size() && !isLineBreak(m_text[end]))
            ++end;
        line = m_text.substr(m_pos, end - m_pos);
        m_pos = end;
        // A run of line breaks is skipped at once, so CR LF and empty lines end the current line
        // only once.
        while (m_pos < m_text.size() && isLineBreak(m_text[m_pos]))
            ++m_pos;
        if (!trimmed(line).empty())
            return true;
    }
    return false;
}

std::string_view textField(const Record& r, std::size_t i)
{
    return i < r.size() ? trimmed(r[i]) : std::string_view();
}

char firstChar(const Record& r, std::size_t i, char fallback)
{
    return i < r.size() && !r[i].empty() ? r[i][0] : fallback;
}

std::optional<int> intField(const Record& r, std::size_t i)
{
    const std::string_view t = textField(r, i);
    // Nine digits always fit an int; a record number or ID never has a sign.
    if (t.size() > 9 || t.starts_with('-') || t.starts_with('+'))
        return std::nullopt;
    // The sign and length checks above leave at most nine digits, so the cast cannot overflow.
    const auto v = parseInteger(t);
    if (!v)
        return std::nullopt;
    return static_cast<int>(*v);
}

} // namespace taskgrid::schedule::mpx
