/*
 * Reads the compound-file container straight from the caller's bytes and feeds its streams to the
 * project reader, deferring to readUncertainCompoundFile whenever the answer might differ from
 * libgsf's. The DirectSource constructor checks the header, gathers the FAT through the header and
 * DIFAT, loads the directory and links each entry to its storage. readPath then looks a path up
 * one storage at a time and copies or views the stream from big sectors, or from the mini stream
 * held in the root entry's chain when the stream is below the threshold. Any doubt sets the
 * mutable m_uncertain, which readCompoundFile checks before and after reading; the mini tables are
 * built on the first small read.
 */
#include "schedule/compound/compound_reader.h"
#include "schedule/formats.h"

#include "schedule/mpp/common.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace taskgrid::schedule {

namespace {

// The container read directly over the caller's bytes. libgsf builds objects
// for every directory entry of the file and for every stream opened, which
// cost several times the reading of the project itself. This reader takes the
// same streams for well-formed files; wherever the file departs from the plain
// layout it gives up (uncertain()) and libgsf reads the file instead, so that
// damaged files get exactly the answer they always got.
class DirectSource final : public mpp::StreamSource
{
public:
    // init's verdict is fixed here; a false one makes certain() false before any read.
    explicit DirectSource(std::span<const std::byte> file) : m_file(file) { m_ok = init(); }

    // False when some answer might differ from libgsf's: the file is then read again by libgsf.
    bool certain() const { return m_ok && !m_uncertain; }

    // Doubtful structures mark the source uncertain instead, so the fallback decides what is
    // damaged.
    bool damaged() const override { return false; }

protected:
    std::optional<mpp::Stream> readPath(const std::string_view* names,
                                        std::size_t count) const override
    {
        // The walk starts at entry 0, which linkEntries has required to be the root.
        if (!m_ok || count == 0)
            return unsure();
        std::uint32_t dir = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::optional<std::uint32_t> entry = child(dir, names[i]);
            // A duplicate or non-ASCII name makes the lookup inconclusive, not missing.
            if (m_uncertain)
                return std::nullopt;
            // Missing, or a stream where a storage was asked for or the reverse.
            if (!entry || (type(*entry) == kStream) != (i + 1 == count))
                return std::nullopt;
            dir = *entry;
        }
        const std::uint64_t size = sizeOf(dir);
        // An empty stream is returned without walking any chain, so its start sector is never
        // checked.
        if (size == 0)
            return mpp::Stream();
        // With a threshold of 4096, a 4095-byte stream comes from the mini stream and a 4096-byte
        // one from big sectors.
        return size < m_threshold ? readMini(dir, size) : readBig(dir, size);
    }

private:
    // Chain terminator; any other value from kSpecial up is a marker, never an index.
    static constexpr std::uint32_t kEnd = 0xFFFFFFFE;
    // Empty sibling or child link in a directory entry.
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    static constexpr std::uint32_t kSpecial = 0xFFFFFFFC;
    static constexpr std::uint8_t kStorage = 1, kStream = 2, kRoot = 5;
    static constexpr std::size_t kEntry = 128;
    // Passed as walk's count to follow a chain to its end mark.
    static constexpr std::size_t kWholeChain = SIZE_MAX;

    std::optional<mpp::Stream> unsure() const
    {
        // Unlike a plain nullopt for a missing stream, this makes the whole reading defer.
        m_uncertain = true;
        return std::nullopt;
    }

    std::uint32_t u32(std::size_t at) const { return u32(m_file.data() + at); }
    static std::uint32_t u32(const std::byte* p)
    {
        // Little-endian, as every field of the format is stored.
        return static_cast<std::uint32_t>(u16(p)) | static_cast<std::uint32_t>(u16(p + 2)) << 16;
    }
    static std::uint16_t u16(const std::byte* p)
    {
        return static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) |
                                          std::to_integer<unsigned>(p[1]) << 8);
    }

    // Where sector s starts when n of its bytes lie inside the file; null otherwise.
    const std::byte* sector(std::uint32_t s, std::size_t n) const
    {
        // The header takes the first sector's place, so with shift 9 sector 3 starts at byte 2048;
        // the comparison is arranged so that nothing can overflow.
        const std::uint64_t at = (std::uint64_t(s) + 1) << m_shift;
        if (at > m_file.size() || n > m_file.size() - at)
            return nullptr;
        return m_file.data() + at;
    }

    // The first `count` links of a chain, or with kWholeChain every link up to
    // the end mark; each must be a distinct valid index.
    bool walk(const std::vector<std::uint32_t>& table, std::uint32_t s, std::size_t count,
              std::vector<std::uint32_t>& out) const
    {
        out.clear();
        const bool whole = count == kWholeChain;
        if (!whole) {
            if (count > table.size())
                return false;
            out.reserve(count);
        }
        // m_mark only grows; a fresh generation number stands in for clearing it, and a repeated
        // index means a loop.
        if (m_mark.size() < table.size())
            m_mark.resize(table.size(), 0);
        ++m_generation;
        // A counted walk stops after count links whatever follows; a whole walk fails on any
        // marker other than kEnd, since markers exceed every table index.
        for (std::size_t i = 0; whole ? s != kEnd : i < count; ++i) {
            if (s >= table.size() || m_mark[s] == m_generation)
                return false;
            m_mark[s] = m_generation;
            out.push_back(s);
            s = table[s];
        }
        return true;
    }

    bool init()
    {
        // A header is 512 bytes, and anything shorter cannot be a compound file.
        if (m_file.size() < 512 || !hasCompoundSignature(m_file))
            return false;
        const auto* h = m_file.data();
        m_shift = u16(h + 0x1E);
        // Only 512- and 4096-byte sectors with 64-byte mini sectors are accepted; readMini relies
        // on the 64.
        if ((m_shift != 9 && m_shift != 12) || u16(h + 0x20) != 6)
            return false;
        const std::size_t sectorSize = std::size_t(1) << m_shift;
        const std::size_t perSector = sectorSize / 4;
        const std::uint32_t fatCount = u32(0x2C);
        const std::uint32_t dirStart = u32(0x30);
        m_threshold = u32(0x38);
        m_miniFatStart = u32(0x3C);
        const std::uint32_t miniFatCount = u32(0x40);
        std::uint32_t difat = u32(0x44);
        const std::uint32_t difatCount = u32(0x48);
        // Sectors after the header, rounded up: a 10000-byte file with shift 9 has (9488 + 511) /
        // 512 = 19.
        const std::size_t maxBlock = (m_file.size() - 512 + sectorSize - 1) / sectorSize;
        if ((m_file.size() >> m_shift) < 1 || fatCount >= maxBlock || miniFatCount >= maxBlock)
            return false;

        std::vector<std::uint32_t> fatSectors;
        fatSectors.reserve(fatCount);
        // The header itself lists the first 109 FAT sector numbers, starting at 0x4C.
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(fatCount, 109); ++i)
            fatSectors.push_back(u32(0x4C + 4 * std::size_t(i)));
        const std::size_t rest = fatCount - fatSectors.size();
        const std::size_t perDifat = perSector - 1;
        // Each DIFAT sector holds perSector - 1 numbers plus a link: with shift 9 and 300 FAT
        // sectors, 191 remain, so exactly 2 DIFAT sectors are required.
        if (difatCount != (rest + perDifat - 1) / perDifat)
            return false;
        for (std::uint32_t k = 0; k < difatCount; ++k) {
            const std::byte* p = sector(difat, sectorSize);
            if (!p)
                return false;
            for (std::size_t i = 0; i < perDifat && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(u32(p + 4 * i));
            difat = u32(p + 4 * perDifat);
        }
        m_fat.resize(std::size_t(fatCount) * perSector);
        std::size_t n = 0;
        for (const std::uint32_t s : fatSectors) {
            const std::byte* p = sector(s, sectorSize);
            if (!p || s == kNone)
                return false;
            for (std::size_t i = 0; i < perSector; ++i, ++n) {
                const std::uint32_t v = u32(p + 4 * i);
                // Values from kSpecial up are markers; any other value must index the FAT.
                if (v >= m_fat.size() && v < kSpecial)
                    return false;
                m_fat[n] = v;
            }
        }

        std::vector<std::uint32_t> dirChain;
        // The directory chain must reach kEnd without repeating a sector.
        if (!walk(m_fat, dirStart, kWholeChain, dirChain))
            return false;
        const std::size_t perDir = sectorSize / kEntry;
        // Entry indices are positions in this list; the pointers point into m_file, which must
        // outlive the source.
        m_entries.reserve(dirChain.size() * perDir);
        for (const std::uint32_t s : dirChain) {
            const std::byte* p = sector(s, sectorSize);
            if (!p)
                return false;
            for (std::size_t i = 0; i < perDir; ++i)
                m_entries.push_back(p + i * kEntry);
        }
        return linkEntries();
    }

    // Which storage each reachable entry belongs to. An entry reached twice,
    // of an unknown type, or a stream larger than the file is left to libgsf.
    bool linkEntries()
    {
        if (m_entries.empty())
            return false;
        m_parent.assign(m_entries.size(), kNone);
        std::vector<bool> seen(m_entries.size(), false);
        // A stack of (owning storage, entry) pairs, seeded with the root at index 0; kNone links
        // are skipped when popped.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> todo{{kNone, 0}};
        while (!todo.empty()) {
            const auto [parent, entry] = todo.back();
            todo.pop_back();
            if (entry == kNone)
                continue;
            if (entry >= m_entries.size() || seen[entry])
                return false;
            seen[entry] = true;
            const std::uint8_t t = type(entry);
            // Only the root may lack an owner, and the root must lack one.
            if ((parent == kNone) != (t == kRoot) || (t != kStorage && t != kStream && t != kRoot))
                return false;
            if (t == kStream && sizeOf(entry) > m_file.size())
                return false;
            m_parent[entry] = parent;
            const std::byte* e = m_entries[entry];
            if (parent != kNone) {
                // The two siblings at 0x44 and 0x48 share the entry's owner, while its child at
                // 0x4C gets the entry itself as owner.
                todo.push_back({parent, u32(e + 0x44)});
                todo.push_back({parent, u32(e + 0x48)});
            } else if (u32(e + 0x44) != kNone || u32(e + 0x48) != kNone) {
                // libgsf follows a root's siblings too and claims the entries
                // it finds there, which then belong to no storage.
                return false;
            }
            if (t != kStream)
                todo.push_back({entry, u32(e + 0x4C)});
        }
        indexChildren();
        return true;
    }

    // Each storage's entries in ascending order, so a lookup reads only its own
    // storage's names: m_children[m_childStart[d] .. m_childStart[d + 1]).
    void indexChildren()
    {
        // A counting sort: with parents {kNone, 0, 0, 1} the starts become {0, 0, 2, 3, 3} and the
        // children {1, 2, 3}.
        m_childStart.assign(m_entries.size() + 1, 0);
        for (const std::uint32_t parent : m_parent)
            if (parent != kNone)
                ++m_childStart[parent + 1];
        for (std::size_t d = 0; d < m_entries.size(); ++d)
            m_childStart[d + 1] += m_childStart[d];
        m_children.resize(m_childStart.back());
        std::vector<std::uint32_t> next(m_childStart.begin(), m_childStart.end() - 1);
        for (std::uint32_t i = 0; i < m_parent.size(); ++i)
            if (m_parent[i] != kNone)
                m_children[next[m_parent[i]]++] = i;
    }

    std::uint8_t type(std::uint32_t entry) const
    {
        return std::to_integer<std::uint8_t>(m_entries[entry][0x42]);
    }
    std::uint64_t sizeOf(std::uint32_t entry) const
    {
        const std::byte* e = m_entries[entry];
        // Low 32 bits at 0x78 plus 16 more at 0x7C.
        return u32(e + 0x78) | std::uint64_t(u16(e + 0x7C)) << 32;
    }

    // The stored name compared as libgsf decodes it: UTF-16 up to the first
    // zero or the stated length, at most 32 units.
    static bool nameIs(const std::byte* e, std::string_view name)
    {
        // The length is in bytes, so 12 gives 6 units; "Props" then matches only if unit 5 is
        // zero. child never passes an empty name, so an entry with a length out of range never
        // matches.
        const std::size_t length = u16(e + 0x40);
        if (length == 0 || length > 64)
            return name.empty();
        const std::size_t units = (length + 1) / 2;
        if (name.size() > units)
            return false;
        for (std::size_t k = 0; k < name.size(); ++k) {
            if (u16(e + 2 * k) != static_cast<unsigned char>(name[k]))
                return false;
        }
        return name.size() == units || u16(e + 2 * name.size()) == 0;
    }

    std::optional<std::uint32_t> child(std::uint32_t dir, std::string_view name) const
    {
        // nameIs compares each byte with one UTF-16 unit, which holds only for ASCII.
        if (name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
                return c == 0 || static_cast<unsigned char>(c) >= 0x80;
            })) {
            m_uncertain = true;
            return std::nullopt;
        }
        std::optional<std::uint32_t> found;
        for (std::size_t k = m_childStart[dir]; k < m_childStart[dir + 1]; ++k) {
            const std::uint32_t i = m_children[k];
            if (!nameIs(m_entries[i], name))
                continue;
            if (found) { // two entries of one name: which one libgsf takes is its own affair
                m_uncertain = true;
                return std::nullopt;
            }
            found = i;
        }
        return found;
    }

    std::optional<mpp::Stream> readBig(std::uint32_t entry, std::uint64_t size) const
    {
        const std::size_t sectorSize = std::size_t(1) << m_shift;
        const std::size_t n = static_cast<std::size_t>(size);
        // The start sector is at 0x74; exactly ceil(n / sector size) links are taken, 2 for 1000
        // bytes with shift 9.
        if (!walk(m_fat, u32(m_entries[entry] + 0x74), (n + sectorSize - 1) / sectorSize, m_chain))
            return unsure();
        bool contiguous = true;
        for (std::size_t i = 0; i < m_chain.size(); ++i) {
            // The last sector is cut short: 1000 bytes read as 512 then 488.
            const std::size_t part = std::min(sectorSize, n - i * sectorSize);
            if (!sector(m_chain[i], part))
                return unsure();
            contiguous = contiguous && (i == 0 || m_chain[i] == m_chain[i - 1] + 1);
        }
        if (contiguous)
            return mpp::Stream(std::span(sector(m_chain[0], n), n), nullptr);
        std::vector<std::byte> bytes(n);
        for (std::size_t i = 0; i < m_chain.size(); ++i) {
            const std::size_t part = std::min(sectorSize, n - i * sectorSize);
            std::memcpy(bytes.data() + i * sectorSize, sector(m_chain[i], part), part);
        }
        return mpp::Stream(std::move(bytes));
    }

    bool initMini() const
    {
        // Runs once; later calls repeat the first verdict.
        if (m_miniReady)
            return m_miniOk;
        m_miniReady = true;
        const std::size_t sectorSize = std::size_t(1) << m_shift;
        std::vector<std::uint32_t> miniFatChain;
        // Both the mini FAT and the mini stream, which is the root entry's chain, are walked to
        // their end marks.
        if (!walk(m_fat, m_miniFatStart, kWholeChain, miniFatChain) ||
            !walk(m_fat, u32(m_entries[0] + 0x74), kWholeChain, m_rootChain))
            return false;
        m_miniFat.reserve(miniFatChain.size() * (sectorSize / 4));
        for (const std::uint32_t s : miniFatChain) {
            const std::byte* p = sector(s, sectorSize);
            if (!p)
                return false;
            for (std::size_t i = 0; i < sectorSize / 4; ++i)
                m_miniFat.push_back(u32(p + 4 * i));
        }
        // Checked only after the whole mini FAT is loaded, since the limit is its full size.
        for (const std::uint32_t v : m_miniFat) {
            if (v >= m_miniFat.size() && v < kSpecial)
                return false;
        }
        // The root entry's size bounds every mini-sector offset.
        m_rootSize = sizeOf(0);
        m_miniOk = true;
        return true;
    }

    std::optional<mpp::Stream> readMini(std::uint32_t entry, std::uint64_t size) const
    {
        constexpr std::size_t kMini = 64;
        const std::size_t n = static_cast<std::size_t>(size);
        if (!initMini() ||
            !walk(m_miniFat, u32(m_entries[entry] + 0x74), (n + kMini - 1) / kMini, m_chain))
            return unsure();
        std::vector<std::byte> bytes(n);
        const std::size_t mask = (std::size_t(1) << m_shift) - 1;
        for (std::size_t i = 0; i < m_chain.size(); ++i) {
            const std::size_t part = std::min(kMini, n - i * kMini);
            // Mini sector m starts at byte 64m of the mini stream: with shift 9, mini sector 10
            // lies at offset 128 of root-chain sector 1.
            const std::uint64_t at = std::uint64_t(m_chain[i]) * kMini;
            // Both the stated mini-stream size and the actual length of the root chain must cover
            // the piece.
            if (at + part > m_rootSize || (at >> m_shift) >= m_rootChain.size())
                return unsure();
            const std::byte* p = sector(m_rootChain[at >> m_shift], (at & mask) + part);
            if (!p)
                return unsure();
            std::memcpy(bytes.data() + i * kMini, p + (at & mask), part);
        }
        return mpp::Stream(std::move(bytes));
    }

    std::span<const std::byte> m_file;
    // Stays 9 until init reads the header's own shift.
    unsigned m_shift = 9;
    std::uint32_t m_threshold = 0;
    std::uint32_t m_miniFatStart = kEnd;
    std::vector<std::uint32_t> m_fat;
    std::vector<const std::byte*> m_entries;
    std::vector<std::uint32_t> m_parent;
    std::vector<std::uint32_t> m_childStart, m_children;
    bool m_ok = false;
    mutable bool m_uncertain = false;
    mutable bool m_miniReady = false, m_miniOk = false;
    // Scratch shared by const lookups: m_chain is reused by every read and m_mark by every walk,
    // so a source cannot be read from two threads.
    mutable std::vector<std::uint32_t> m_miniFat, m_rootChain, m_chain, m_mark;
    mutable std::uint64_t m_rootSize = 0;
    mutable std::uint32_t m_generation = 0;
};

} // namespace

ReadResult readCompoundFile(std::span<const std::byte> data, const ReadOptions& options)
{
    {
        // Scoped so the direct reader's tables are freed before any fallback reading starts.
        const DirectSource direct(data);
        if (direct.certain()) {
            ReadResult result = mpp::readProjectFile(direct, options);
            // Lookups made during the reading can mark the source uncertain, and that result is
            // then thrown away.
            if (direct.certain())
                return result;
        }
    }
    return readUncertainCompoundFile(data, options);
}

} // namespace taskgrid::schedule
