/*
 * Keeps an ordered list of owned sheets, each with an id taken from m_nextId and never reused, and
 * each holding its cells in a vector sorted by a row-then-column key. Every public method goes
 * through sheet(id), which throws kNoSuchSheet once a sheet is deleted, so ids are checked before
 * anything changes. setCell packs each value into a 64-bit payload, with texts interned in the
 * shared string pool; valueOf unpacks it again for reading. Column widths are recorded only by
 * autoFitColumns.
 */
#include "workbook.h"

#include "celltext.h"
#include "error.h"
#include "sheetdata.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace taskgrid::workbook {

namespace {

// Year from bit 40, month from 32, day from 24, hour from 16, minute from 8, second in the low
// byte; unpack reverses this, masking the year to 16 bits and the rest to 8.
std::uint64_t pack(const DateTime& t)
{
    return static_cast<std::uint64_t>(t.year) << 40 | static_cast<std::uint64_t>(t.month) << 32 |
           static_cast<std::uint64_t>(t.day) << 24 | static_cast<std::uint64_t>(t.hour) << 16 |
           static_cast<std::uint64_t>(t.minute) << 8 | static_cast<std::uint64_t>(t.second);
}

DateTime unpack(std::uint64_t v)
{
    return {static_cast<int>(v >> 40 & 0xFFFF), static_cast<int>(v >> 32 & 0xFF),
            static_cast<int>(v >> 24 & 0xFF),   static_cast<int>(v >> 16 & 0xFF),
            static_cast<int>(v >> 8 & 0xFF),    static_cast<int>(v & 0xFF)};
}

// Row in the upper bits and column in the low 16, so ordering by key is row, then column: row 2,
// column 3 gives 0x20003, above row 1, column 16384 (0x14000).
std::uint64_t key(std::uint32_t row, std::uint16_t column)
{
    return static_cast<std::uint64_t>(row) << 16 | column;
}

// Folds only ASCII letters; other bytes must match exactly, and names of different lengths are
// never equal.
bool sameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

void checkCellAddress(int row, int column)
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw Error(kRefused, "Cell address out of range: row " + std::to_string(row) +
                                  ", column " + std::to_string(column));
}

} // namespace

Workbook::Workbook()
{
    // Ids 1, 2 and 3 go to the first sheets; m_sheetsNamed becomes 3, so addAfter starts its names
    // at "Sheet4".
    for (int i = 1; i <= 3; ++i) {
        auto s = std::make_unique<Sheet>();
        s->id = m_nextId++;
        s->name = "Sheet" + std::to_string(i);
        m_sheets.push_back(std::move(s));
    }
    m_sheetsNamed = 3;
    m_active = m_sheets.front()->id;
}

Workbook::~Workbook() = default;

Workbook::Sheet& Workbook::sheet(SheetId id)
{
    // Shares the const lookup, and its throw, instead of repeating the search.
    return const_cast<Sheet&>(std::as_const(*this).sheet(id));
}

const Workbook::Sheet& Workbook::sheet(SheetId id) const
{
    for (const auto& s : m_sheets) {
        if (s->id == id)
            return *s;
    }
    throw Error(kNoSuchSheet, "The sheet no longer exists");
}

bool Workbook::exists(SheetId id) const
{
    return std::ranges::any_of(m_sheets, [id](const auto& s) { return s->id == id; });
}

SheetId Workbook::sheetAt(int index) const
{
    if (index < 1 || index > sheetCount())
        throw Error(kNoSuchSheet, "There is no sheet number " + std::to_string(index) +
                                      " (the workbook has " + std::to_string(sheetCount()) + ")");
    return m_sheets[static_cast<std::size_t>(index - 1)]->id;
}

std::optional<SheetId> Workbook::findSheet(std::string_view name) const
{
    for (const auto& s : m_sheets) {
        if (sameName(s->name, name))
            return s->id;
    }
    return std::nullopt;
}

int Workbook::indexOf(SheetId id) const
{
    for (std::size_t i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets[i]->id == id)
            return static_cast<int>(i + 1);
    }
    throw Error(kNoSuchSheet, "The sheet no longer exists");
}

const std::string& Workbook::name(SheetId id) const
{
    return sheet(id).name;
}

void Workbook::checkName(std::string_view name, SheetId except) const
{
    // Built before the empty check so every message quotes the cleaned form of the name.
    const std::string quoted = "\"" + cleanText(name) + "\"";
    if (name.empty())
        throw Error(kRefused, "A sheet name cannot be empty");
    // If cleaning changes the name, it held characters that cleanText removes.
    if (cleanText(name) != name)
        throw Error(kRefused,
                    "The sheet name " + quoted + " holds characters that are not allowed");
    // Counts characters, not bytes, so 31 letters that take several bytes each are still accepted.
    if (characterCount(name) > 31)
        throw Error(kRefused, "The sheet name " + quoted + " is longer than 31 characters");
    if (name.find_first_of(":\\/?*[]") != std::string_view::npos)
        throw Error(kRefused, "The sheet name " + quoted + " holds one of : \\ / ? * [ ]");
    if (name.front() == '\'' || name.back() == '\'')
        throw Error(kRefused, "The sheet name " + quoted + " begins or ends with an apostrophe");
    if (sameName(name, "History"))
        throw Error(kRefused, "The sheet name " + quoted + " is reserved");
    // `except` lets a sheet keep its own name, or change only its case, when renamed.
    if (const auto other = findSheet(name); other && *other != except)
        throw Error(kRefused, "The sheet name " + quoted + " is already taken");
}

void Workbook::rename(SheetId id, std::string_view name)
{
    // Looked up first so an unknown id throws before any name rule is checked.
    Sheet& s = sheet(id);
    checkName(name, id);
    s.name = std::string(name);
}

SheetId Workbook::addAfter(SheetId after)
{
    const int position = indexOf(after);
    std::string name;
    // The counter only grows, and taken names are skipped: if a sheet was renamed "Sheet4", the
    // counter goes from 3 to 4, finds it taken, and gives "Sheet5".
    do {
        name = "Sheet" + std::to_string(++m_sheetsNamed);
    } while (findSheet(name));
    auto s = std::make_unique<Sheet>();
    s->id = m_nextId++;
    s->name = std::move(name);
    const SheetId id = s->id;
    // `position` is the 1-based index of `after`, which is the 0-based slot just after it.
    m_sheets.insert(m_sheets.begin() + position, std::move(s));
    m_active = id;
    return id;
}

void Workbook::remove(SheetId id)
{
    // Throws for an unknown id before the single-sheet check.
    const int index = indexOf(id);
    if (m_sheets.size() == 1)
        throw Error(kRefused, "Cannot delete the sheet \"" + sheet(id).name +
                                  "\": a workbook must keep at least one sheet");
    m_sheets.erase(m_sheets.begin() + (index - 1));
    if (m_active == id) {
        // As a spreadsheet does: the sheet that took its place, or the new last one.
        const std::size_t next = std::min<std::size_t>(index - 1, m_sheets.size() - 1);
        m_active = m_sheets[next]->id;
    }
}

void Workbook::activate(SheetId id)
{
    // Called only so an unknown id throws before it becomes active.
    sheet(id);
    m_active = id;
}

void Workbook::setCell(SheetId id, int row, int column, const CellValue& value)
{
    Sheet& s = sheet(id);
    checkCellAddress(row, column);
    // Kind 0 is EmptyCell; a value matching none of the branches below stays empty and clears the
    // cell.
    Cell c{static_cast<std::uint32_t>(row), static_cast<std::uint16_t>(column), 0, 0};
    if (const auto* text = std::get_if<std::string>(&value)) {
        const std::string clean = cellText(*text);
        // The length limit applies to the cleaned text, which is what gets stored.
        if (utf16Length(clean) > kMaxCellText)
            throw Error(kRefused, "Text longer than 32,767 characters cannot go into a cell");
        // libxlsxwriter counts the characters of the text as the file stores it;
        // refusing here keeps a save from failing on one cell.
        if (clean.find('_') != std::string::npos && characterCount(fileText(clean)) > kMaxCellText)
            throw Error(kRefused, "This text cannot go into a cell: with the escapes the file "
                                  "needs for its underscores it is longer than 32,767 characters");
        c.kind = TextCell;
        c.payload = m_strings.intern(clean);
    } else if (const auto* number = std::get_if<double>(&value)) {
        if (!std::isfinite(*number))
            throw Error(kRefused, "A cell cannot hold an infinite or undefined number");
        c.kind = NumberCell;
        // bit_cast keeps the double's exact bits; valueOf and autoFitColumns cast them back.
        c.payload = std::bit_cast<std::uint64_t>(*number);
    } else if (const auto* t = std::get_if<DateTime>(&value)) {
        // serialNumber gives no value for a date outside what a worksheet cell can hold.
        if (!serialNumber(*t))
            throw Error(kRefused, "The date " + std::to_string(t->year) + "-" +
                                      std::to_string(t->month) + "-" + std::to_string(t->day) +
                                      " is not a date a worksheet cell can hold");
        c.kind = DateCell;
        c.payload = pack(*t);
    } else if (const auto* share = std::get_if<Percent>(&value)) {
        if (!std::isfinite(share->fraction))
            throw Error(kRefused, "A cell cannot hold an infinite or undefined number");
        c.kind = PercentCell;
        c.payload = std::bit_cast<std::uint64_t>(share->fraction);
    }

    auto& cells = s.cells;
    // The run writes row after row: appending is the common case.
    if (cells.empty() || cells.back().key() < c.key()) {
        if (c.kind != EmptyCell)
            cells.push_back(c);
        return;
    }
    // Finds the first cell whose key is not less than the new one, by comparing Cell::key.
    const auto it = std::ranges::lower_bound(cells, c.key(), {}, &Cell::key);
    // An exact match is erased for an empty value and overwritten otherwise; with no match, only a
    // non-empty value is inserted, keeping the vector sorted.
    if (it != cells.end() && it->key() == c.key()) {
        if (c.kind == EmptyCell)
            cells.erase(it);
        else
            *it = c;
    } else if (c.kind != EmptyCell) {
        cells.insert(it, c);
    }
}

CellValue Workbook::valueOf(const Cell& c) const
{
    switch (c.kind) {
    case TextCell:
        // The payload holds the text's pool index.
        return m_strings.at(static_cast<std::uint32_t>(c.payload));
    case NumberCell:
        return std::bit_cast<double>(c.payload);
    case DateCell:
        return unpack(c.payload);
    case PercentCell:
        return Percent{std::bit_cast<double>(c.payload)};
    default:
        // EmptyCell, or any other kind, reads as the default empty value.
        return {};
    }
}

CellValue Workbook::cell(SheetId id, int row, int column) const
{
    const Sheet& s = sheet(id);
    checkCellAddress(row, column);
    const std::uint64_t k =
        key(static_cast<std::uint32_t>(row), static_cast<std::uint16_t>(column));
    const auto it = std::ranges::lower_bound(s.cells, k, {}, &Cell::key);
    // A position with no stored cell reads as empty.
    if (it == s.cells.end() || it->key() != k)
        return {};
    return valueOf(*it);
}

std::size_t Workbook::cellCount(SheetId id) const
{
    return sheet(id).cells.size();
}

void Workbook::forEachCell(
    SheetId id, const std::function<void(int row, int column, const CellValue&)>& visit) const
{
    // The vector's order is row, then column, the order the header promises.
    for (const Cell& c : sheet(id).cells)
        visit(static_cast<int>(c.row), c.column, valueOf(c));
}

void Workbook::selectCell(SheetId id, int row, int column)
{
    Sheet& s = sheet(id);
    checkCellAddress(row, column);
    s.selection = std::pair(row, column);
}

std::optional<std::pair<int, int>> Workbook::selectedCell(SheetId id) const
{
    return sheet(id).selection;
}

void Workbook::autoFitColumns(SheetId id)
{
    Sheet& s = sheet(id);
    std::map<int, std::size_t> widest;
    // Indexed by pool id, with -1 for not measured yet, so a text repeated in many cells is
    // measured once; sized to the pool, it covers every text payload.
    std::vector<std::size_t> textWidth(m_strings.size(), std::size_t(-1)); // per pooled text
    for (const Cell& c : s.cells) {
        std::size_t w;
        if (c.kind == TextCell) {
            std::size_t& cached = textWidth[c.payload];
            if (cached == std::size_t(-1))
                cached = displayWidth(m_strings.at(static_cast<std::uint32_t>(c.payload)));
            w = cached;
        } else {
            // Numbers, dates and shares are measured by the text they display.
            w = displayWidth(displayedText(valueOf(c)));
        }
        // A column first seen here starts at 0 before the max.
        std::size_t& m = widest[c.column];
        m = std::max(m, w);
    }
    // Columns without content keep the width they had.
    for (const auto& [column, w] : widest)
        s.widths[column] = fittedColumnWidth(w);
}

std::map<int, double> Workbook::columnWidths(SheetId id) const
{
    // Returns a copy of the stored widths.
    return sheet(id).widths;
}

} // namespace taskgrid::workbook
