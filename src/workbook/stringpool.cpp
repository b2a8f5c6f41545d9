/*
 * Gives each distinct text one stable index. A repeated text returns its existing id; a new one is
 * appended to the deque, and a view of the stored copy is indexed.
 */
#include "stringpool.h"

#include "error.h"

#include <limits>

namespace taskgrid::workbook {

std::uint32_t StringPool::intern(std::string_view text)
{
    if (const auto it = m_index.find(text); it != m_index.end())
        return it->second;
    if (m_strings.size() >= std::numeric_limits<std::uint32_t>::max())
        throw Error(kRefused, "Too many different texts in one workbook");
    const auto id = static_cast<std::uint32_t>(m_strings.size());
    const std::string& stored = m_strings.emplace_back(text);
    // The key views the deque's copy, not the argument, which may not outlive this call.
    m_index.emplace(std::string_view(stored), id);
    return id;
}

} // namespace taskgrid::workbook
