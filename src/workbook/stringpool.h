#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace taskgrid::workbook {

// Each distinct text is stored once: schedules repeat durations and names a lot,
// and a cell then costs an index instead of a string.
class StringPool
{
public:
    std::uint32_t intern(std::string_view text);
    const std::string& at(std::uint32_t id) const { return m_strings[id]; }
    std::size_t size() const { return m_strings.size(); }

private:
    std::deque<std::string> m_strings; // a deque keeps the views in m_index valid
    std::unordered_map<std::string_view, std::uint32_t> m_index;
};

} // namespace taskgrid::workbook
