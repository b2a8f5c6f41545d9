#pragma once

#include "common.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// The variable data of a MPP9, MPP12 or MPP14 table: VarMeta lists, for each
// row's unique ID and a key (a field's number, or MPP9's own one-byte key),
// where in Var2Data the value lies; a value is a u32 length and the bytes.
namespace taskgrid::schedule::mpp {

constexpr std::uint32_t kMetaMagic = 0xFADFADBA;

// The values of one key, by unique ID.
class NameIndex
{
public:
    // `listRows`: also note every unique ID with any value, for hasData.
    NameIndex(Bytes varMeta, Bytes var2Data, FileFormat format, std::uint16_t nameKey,
              bool listRows = false)
        : m_data(var2Data), m_key(nameKey)
    {
        const std::uint32_t magic = varMeta.u32(0);
        if (!varMeta.has(0, 24) ||
            (magic != kMetaMagic && (format == FileFormat::Mpp9 || magic != 0)))
            damaged();
        const std::size_t entrySize = format == FileFormat::Mpp9 ? 8 : 12;
        // Leftover entries after the announced count belong to deleted rows.
        const std::size_t count =
            std::min<std::size_t>(varMeta.u32(8), (varMeta.size() - 24) / entrySize);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t pos = 24 + i * entrySize;
            std::uint32_t uid, offset, key;
            if (format == FileFormat::Mpp9) {
                uid = varMeta.u32(pos) & 0xFFFFFF;
                key = varMeta.u8(pos + 3);
                offset = varMeta.u32(pos + 4);
            } else {
                uid = varMeta.u32(pos);
                offset = varMeta.u32(pos + 4);
                key = varMeta.u16(pos + 8);
            }
            if (listRows)
                m_withData.push_back(uid);
            if (key == nameKey)
                m_entries.push_back({uid, offset});
        }
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry& a, const Entry& b) { return a.uid < b.uid; });
        std::sort(m_withData.begin(), m_withData.end());
    }

    // Any variable data at all, named or not: rows without any are often
    // leftovers that Project does not show. Only for an index listing rows.
    bool hasData(std::uint32_t uid) const
    {
        return std::binary_search(m_withData.begin(), m_withData.end(), uid);
    }

    // The task's value under the key: a u32 length, then the bytes.
    Bytes value(std::uint32_t uid) const
    {
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), uid,
                                   [](const Entry& e, std::uint32_t u) { return e.uid < u; });
        if (it == m_entries.end() || it->uid != uid)
            return {};
        const std::uint32_t length = m_data.u32(it->offset);
        if (!m_data.has(it->offset, 4))
            return {};
        return m_data.sub(std::size_t(it->offset) + 4, length);
    }

    std::uint16_t key() const { return m_key; }
    std::string name(std::uint32_t uid) const { return utf16ToUtf8(value(uid)); }

private:
    struct Entry
    {
        std::uint32_t uid;
        std::uint32_t offset;
    };
    Bytes m_data;
    std::uint16_t m_key;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_withData;
};

} // namespace taskgrid::schedule::mpp
