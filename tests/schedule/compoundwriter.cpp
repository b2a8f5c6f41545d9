/*
 * Builds a compound file in memory from a map of slash-separated stream paths to bytes, for reader
 * tests. It first makes one directory entry per storage and stream, then links each storage's
 * children into a balanced tree in the format's name order. It then lays out sectors: streams of
 * 4096 bytes or more get FAT chains of their own, smaller ones are packed into the mini stream
 * with a mini FAT, then come the directory and last the FAT, which also maps its own sectors. The
 * header sector goes first and lists up to 109 FAT sectors; CompoundLayout picks the sector size
 * and whether directory slots and chains run backwards.
 */
#include "compoundwriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace taskgrid::test {

namespace {

// Special FAT values: kFree marks unused sectors and absent tree links, kEnd ends a chain or marks
// no start sector, and kFatSector marks sectors that hold the FAT itself.
constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;
// kMini is the mini sector size; streams shorter than kCutoff go into the mini stream.
constexpr std::size_t kMini = 64, kCutoff = 4096;

// One directory entry being built; children holds indexes into the entry vector, while left, right
// and child hold directory slot numbers taken from the order vector.
struct Entry
{
    std::u16string name;
    std::uint8_t type = 2; // 1 storage, 2 stream, 5 root
    std::vector<std::byte> data;
    std::vector<std::size_t> children;
    std::uint32_t left = kFree, right = kFree, child = kFree, start = kEnd;
};

// Writes the low 16 bits little-endian; b must already hold at least at + 2 bytes.
void put16(std::vector<std::byte>& b, std::size_t at, std::uint32_t v)
{
    b[at] = std::byte(v & 0xFF);
    b[at + 1] = std::byte((v >> 8) & 0xFF);
}
void put32(std::vector<std::byte>& b, std::size_t at, std::uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Sibling order of the format: shorter names first, then by upper-cased units.
bool before(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII a to z are upper-cased, by subtracting 32; names of equal length whose folded
        // units all match compare as not before each other.
        const auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? c - 32 : c; };
        if (up(a[i]) != up(b[i]))
            return up(a[i]) < up(b[i]);
    }
    return false;
}

// A balanced search tree over sorted siblings (all black: readers take the links only).
std::uint32_t tree(std::vector<Entry>& e, const std::vector<std::uint32_t>& order,
                   const std::vector<std::size_t>& sorted, std::size_t from, std::size_t to)
{
    if (from >= to)
        return kFree;
    // The middle sibling becomes the root, so the two halves differ by at most one: five siblings
    // give root 2, with 0..1 on the left and 3..4 on the right. The directory slot is returned,
    // not the vector index.
    const std::size_t mid = from + (to - from) / 2;
    Entry& node = e[sorted[mid]];
    node.left = tree(e, order, sorted, from, mid);
    node.right = tree(e, order, sorted, mid + 1, to);
    return order[sorted[mid]];
}

} // namespace

std::vector<std::byte> writeCompound(const std::map<std::string, std::vector<std::byte>>& streams,
                                     const CompoundLayout& layout)
{
    const std::size_t sectorSize = layout.version == 4 ? 4096 : 512;
    std::vector<Entry> e(1);
    e[0].name = u"Root Entry";
    e[0].type = 5;
    // Maps each storage path prefix to its entry, so a storage shared by several streams is
    // created once; the empty prefix is the root.
    std::map<std::string, std::size_t> storages{{"", 0}};
    for (const auto& [path, data] : streams) {
        std::size_t parent = 0, start = 0;
        // Walks the path one slash at a time: for "a/b/c" it finds or creates "a" and then "a/b",
        // leaving start at the stream name "c".
        for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos;
             start = slash + 1) {
            const std::string sofar = path.substr(0, slash);
            auto it = storages.find(sofar);
            if (it == storages.end()) {
                Entry s;
                s.name.assign(path.begin() + static_cast<std::ptrdiff_t>(start),
                              path.begin() + static_cast<std::ptrdiff_t>(slash));
                s.type = 1;
                e.push_back(s);
                e[parent].children.push_back(e.size() - 1);
                it = storages.emplace(sofar, e.size() - 1).first;
            }
            parent = it->second;
        }
        Entry s;
        s.name.assign(path.begin() + static_cast<std::ptrdiff_t>(start), path.end());
        s.data = data;
        e.push_back(s);
        e[parent].children.push_back(e.size() - 1);
    }

    // Where each entry is stored in the directory: in creation order, or reversed
    // behind the root (which must stay first).
    std::vector<std::uint32_t> order(e.size());
    for (std::size_t i = 0; i < e.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i == 0 || !layout.reversed ? i : e.size() - i);
    for (Entry& dir : e) {
        std::vector<std::size_t> sorted = dir.children;
        std::sort(sorted.begin(), sorted.end(),
                  [&](std::size_t a, std::size_t b) { return before(e[a].name, e[b].name); });
        // Runs for every entry; streams have no children and keep child as kFree.
        dir.child = tree(e, order, sorted, 0, sorted.size());
    }

    // Regular sectors: big streams, the mini stream, the mini FAT, the directory, the FAT.
    std::vector<std::vector<std::byte>> sectors;
    std::vector<std::uint32_t> fat;
    // Appends the bytes as a new run of whole sectors, records their links in fat and returns the
    // chain's first sector. Reversed, a three-sector stream placed at 10 uses sectors 12, 11, 10
    // in that order: fat[12]=11, fat[11]=10, fat[10]=kEnd, and 12 is returned.
    auto chain = [&](const std::vector<std::byte>& bytes) -> std::uint32_t {
        // Empty data takes no sector and starts at kEnd.
        if (bytes.empty())
            return kEnd;
        const std::size_t n = (bytes.size() + sectorSize - 1) / sectorSize;
        const auto first = static_cast<std::uint32_t>(sectors.size());
        std::vector<std::uint32_t> ids(n);
        for (std::size_t i = 0; i < n; ++i)
            ids[i] = first + static_cast<std::uint32_t>(layout.reversed ? n - 1 - i : i);
        sectors.resize(sectors.size() + n, std::vector<std::byte>(sectorSize));
        fat.resize(sectors.size(), kFree);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t part = std::min(sectorSize, bytes.size() - i * sectorSize);
            std::memcpy(sectors[ids[i]].data(), bytes.data() + i * sectorSize, part);
            fat[ids[i]] = i + 1 < n ? ids[i + 1] : kEnd;
        }
        return ids[0];
    };
    std::vector<std::byte> miniStream;
    std::vector<std::byte> miniFat;
    for (Entry& s : e) {
        if (s.type != 2 || s.data.empty())
            continue;
        // A stream of exactly 4096 bytes already counts as big.
        if (s.data.size() >= kCutoff) {
            s.start = chain(s.data);
            continue;
        }
        // Mini sectors are numbered by position in the mini stream: a 100-byte stream at offset
        // 128 takes mini sectors 2 and 3, its mini FAT entries read 3 then kEnd, and 28 zero bytes
        // pad it to 128.
        const std::size_t n = (s.data.size() + kMini - 1) / kMini;
        s.start = static_cast<std::uint32_t>(miniStream.size() / kMini);
        for (std::size_t i = 0; i < n; ++i) {
            miniFat.resize(miniFat.size() + 4);
            put32(miniFat, miniFat.size() - 4,
                  i + 1 < n ? s.start + static_cast<std::uint32_t>(i + 1) : kEnd);
        }
        miniStream.insert(miniStream.end(), s.data.begin(), s.data.end());
        miniStream.resize(miniStream.size() + (n * kMini - s.data.size()));
    }
    // The root entry's chain holds the mini stream; it follows all big streams because the order
    // of chain calls fixes the sector order.
    e[0].start = chain(miniStream);
    e[0].data.resize(miniStream.size()); // only its size is written
    const std::uint32_t miniFatStart = chain(miniFat);
    const std::size_t miniFatSectors = (miniFat.size() + sectorSize - 1) / sectorSize;

    // 128 bytes per entry, rounded up to whole sectors: 9 entries in 512-byte sectors need 1152
    // bytes, so three sectors.
    std::vector<std::byte> dir(((e.size() * 128 + sectorSize - 1) / sectorSize) * sectorSize);
    // Padding slots past the last entry get kFree links.
    for (std::size_t at = 0; at < dir.size(); at += 128) {
        put32(dir, at + 0x44, kFree);
        put32(dir, at + 0x48, kFree);
        put32(dir, at + 0x4C, kFree);
    }
    for (std::size_t i = 0; i < e.size(); ++i) {
        const Entry& s = e[i];
        // Each entry is written at its slot, which differs from its index in the reversed layout.
        const std::size_t at = order[i] * std::size_t(128);
        if (s.name.size() > 31)
            throw std::invalid_argument("name too long");
        for (std::size_t k = 0; k < s.name.size(); ++k)
            put16(dir, at + 2 * k, s.name[k]);
        // Name length in bytes, including the terminating zero unit: "Root Entry" gives 22.
        put16(dir, at + 0x40, static_cast<std::uint32_t>(2 * (s.name.size() + 1)));
        dir[at + 0x42] = std::byte(s.type);
        // Colour byte 1 is black; every node is written black, as the tree has no red nodes.
        dir[at + 0x43] = std::byte(1);
        put32(dir, at + 0x44, s.left);
        put32(dir, at + 0x48, s.right);
        put32(dir, at + 0x4C, s.child);
        // Storages store 0 as their start; streams and the root store their first sector, which is
        // a mini sector for small streams.
        put32(dir, at + 0x74, s.type == 1 ? 0 : s.start);
        put32(dir, at + 0x78, static_cast<std::uint32_t>(s.data.size()));
    }
    // The directory is chained only after every entry's start and size are known.
    const std::uint32_t dirStart = chain(dir);

    // The FAT covers itself too.
    std::size_t fatSectors = 0;
    // Finds the smallest count that maps every other sector plus itself: with 200 sectors of 512
    // bytes, one FAT sector (128 entries) falls short of 201, while two (256 entries) cover 202.
    while (fatSectors * (sectorSize / 4) < sectors.size() + fatSectors)
        ++fatSectors;
    if (fatSectors > 109)
        throw std::invalid_argument("too large for a header-only FAT");
    const auto fatStart = static_cast<std::uint32_t>(sectors.size());
    // Pads fat to whole FAT sectors, leaving the tail free.
    fat.resize(fatSectors * (sectorSize / 4), kFree);
    for (std::size_t i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = kFatSector;
    for (std::size_t i = 0; i < fatSectors; ++i) {
        sectors.emplace_back(sectorSize);
        for (std::size_t k = 0; k < sectorSize / 4; ++k)
            put32(sectors.back(), 4 * k, fat[i * (sectorSize / 4) + k]);
    }

    // The header fills one whole sector, so sector n starts at byte (n + 1) * sectorSize.
    std::vector<std::byte> out(sectorSize);
    static const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(out.data(), signature, sizeof signature);
    put16(out, 0x18, 0x3E);
    put16(out, 0x1A, static_cast<std::uint32_t>(layout.version));
    put16(out, 0x1C, 0xFFFE);
    // Sector shift: 2 to the 9 is 512 and 2 to the 12 is 4096, matching sectorSize; the mini shift
    // of 6 on the next line gives kMini's 64.
    put16(out, 0x1E, layout.version == 4 ? 12 : 9);
    put16(out, 0x20, 6);
    // Version 4 headers carry the directory's sector count, while version 3 headers store 0.
    put32(out, 0x28, layout.version == 4 ? static_cast<std::uint32_t>(dir.size() / sectorSize) : 0);
    put32(out, 0x2C, static_cast<std::uint32_t>(fatSectors));
    put32(out, 0x30, dirStart);
    put32(out, 0x38, kCutoff);
    put32(out, 0x3C, miniFatStart);
    put32(out, 0x40, static_cast<std::uint32_t>(miniFatSectors));
    // No extra DIFAT sectors are written, hence kEnd here and the 109-sector limit checked above.
    put32(out, 0x44, kEnd);
    for (std::size_t i = 0; i < 109; ++i)
        put32(out, 0x4C + 4 * i, i < fatSectors ? fatStart + static_cast<std::uint32_t>(i) : kFree);
    for (const auto& s : sectors)
        out.insert(out.end(), s.begin(), s.end());
    return out;
}

} // namespace taskgrid::test
