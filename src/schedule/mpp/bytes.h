/*
 * Reads little-endian integers and doubles from a non-owning byte span. Every access is checked,
 * so a read that does not fit returns zero instead of touching memory outside the span, and sub
 * narrows the view in the same clamped way.
 */
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace taskgrid::schedule::mpp {

// A read-only view of file bytes where every read is bounds-checked. Reads past
// the end give zero, which is also how a short row is padded.
class Bytes
{
public:
    Bytes() = default;
    Bytes(std::span<const std::byte> data) : m_data(data) {}
    Bytes(const std::vector<std::byte>& data) : m_data(data) {}

    std::size_t size() const { return m_data.size(); }
    bool empty() const { return m_data.empty(); }
    std::span<const std::byte> span() const { return m_data; }

    bool has(std::size_t offset, std::size_t n) const
    {
        // Comparing n with size - offset, after checking offset <= size, cannot overflow the way
        // offset + n could. has(size, 0) is true.
        return offset <= m_data.size() && n <= m_data.size() - offset;
    }

    // The part [offset, offset + n) clamped to what exists.
    Bytes sub(std::size_t offset, std::size_t n) const
    {
        if (offset >= m_data.size())
            return {};
        // With 10 bytes, sub(8, 5) yields the last 2 bytes and sub(10, 1) yields an empty view.
        return Bytes(m_data.subspan(offset, std::min(n, m_data.size() - offset)));
    }

    std::uint8_t u8(std::size_t offset) const
    {
        return has(offset, 1) ? std::to_integer<std::uint8_t>(m_data[offset]) : 0;
    }
    std::uint16_t u16(std::size_t offset) const
    {
        return static_cast<std::uint16_t>(le(offset, 2));
    }
    std::uint32_t u32(std::size_t offset) const
    {
        return static_cast<std::uint32_t>(le(offset, 4));
    }
    std::int32_t i32(std::size_t offset) const { return static_cast<std::int32_t>(u32(offset)); }
    std::uint64_t u64(std::size_t offset) const { return le(offset, 8); }
    double f64(std::size_t offset) const { return std::bit_cast<double>(u64(offset)); }

private:
    std::uint64_t le(std::size_t offset, std::size_t n) const
    {
        if (!has(offset, n))
            return 0;
        // Bytes 01 02 read as u16 give 0x0201 on either host. memcpy is used where native order
        // already matches; otherwise the loop shifts in bytes from the highest offset down.
        if constexpr (std::endian::native == std::endian::little) {
            std::uint64_t v = 0;
            std::memcpy(&v, m_data.data() + offset, n);
            return v;
        }
        std::uint64_t v = 0;
        for (std::size_t i = n; i-- > 0;)
            v = (v << 8) | std::to_integer<std::uint8_t>(m_data[offset + i]);
        return v;
    }

    // Not owned: the vector or stream behind it must outlive this view and every view taken from
    // it by sub.
    std::span<const std::byte> m_data;
};

} // namespace taskgrid::schedule::mpp
