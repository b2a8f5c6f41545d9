#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines of an MPX file and the fields of one record. Field 0 is the
// record number; the record type fixes what the others hold.
namespace taskgrid::schedule::mpx {

// The fields of one record: views into the line, or into `unquoted` for
// quoted fields. Kept across records so that its storage is reused.
struct Record
{
    std::vector<std::string_view> fields;
    std::deque<std::string> unquoted;

    std::size_t size() const { return fields.size(); }
    std::string_view operator[](std::size_t i) const { return fields[i]; }
};

// A field that begins with a quote may hold the delimiter; a doubled quote
// inside it is one quote. A line break always ends the record.
void splitRecord(std::string_view line, char delimiter, Record& r);

// The line up to the first line break.
std::string_view firstLine(std::string_view text);

// The lines of a text one by one; CR LF, LF and CR all end a line, and lines
// of nothing but blanks are passed over.
class Lines
{
public:
    explicit Lines(std::string_view text) : m_text(text) {}

    // False after the last line.
    bool next(std::string_view& line);

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Field `i` without the blanks around it; empty when the record is shorter.
std::string_view textField(const Record& r, std::size_t i);

// The first character of field `i`, or `fallback` when it is empty or absent.
char firstChar(const Record& r, std::size_t i, char fallback);

// Field `i` as a whole number of at most nine digits, without sign.
std::optional<int> intField(const Record& r, std::size_t i);

} // namespace taskgrid::schedule::mpx
