/*
 * Reads a finished zip archive back from disk and checks that each .xml and .rels member
 * decompresses to exactly the size its directory entry records, and ends the way such a part ends.
 * checkWrittenParts finds the end-of-directory record among the file's last bytes, reads the whole
 * central directory, and walks its entries in order. For each XML part it reads the local header
 * to find where the data starts. inflatePart then streams the data through zlib, keeping only the
 * last 64 bytes, and endsAsItShould judges those bytes. Any failed read, mismatch or bad ending
 * returns EIO.
 */
#include "partcheck.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace taskgrid::workbook {

namespace {

// The deleter lets File close the stream on every return path of checkWrittenParts, including the
// early EIO returns.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// On Windows the path's bytes are taken as UTF-8 and converted to a wide string for _wfopen;
// elsewhere they go to fopen unchanged.
File openForReading(const std::string& path)
{
#ifdef _WIN32
    const std::wstring wide =
        std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
    return File(_wfopen(wide.c_str(), L"rb"));
#else
    return File(std::fopen(path.c_str(), "rb"));
#endif
}

// Two bytes, least significant first: {0x34, 0x12} gives 0x1234.
std::uint32_t le16(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0] | p[1] << 8);
}

std::uint32_t le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// True only when the seek succeeds and all `size` bytes arrive; a short read near the end of the
// file counts as failure.
bool readAt(std::FILE* f, long offset, unsigned char* buffer, std::size_t size)
{
    return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(buffer, 1, size, f) == size;
}

// Inflates one stored part and keeps its last bytes.
bool inflatePart(std::FILE* f, long dataOffset, std::uint32_t method, std::uint32_t packedSize,
                 std::uint32_t size, std::string& tail)
{
    // dataOffset is the first byte after the local header and its name and extra field. Method 0
    // copies stored bytes, method 8 inflates them, and any other method fails.
    if (std::fseek(f, dataOffset, SEEK_SET) != 0)
        return false;
    std::vector<unsigned char> in(1 << 16);
    std::vector<unsigned char> out(1 << 16);
    std::uint64_t produced = 0;
    // tail grows by n and is trimmed to its last 64 bytes, while produced counts every byte so the
    // total can be compared with the recorded size; after 100 bytes, tail holds bytes 36 to 99.
    const auto keepTail = [&](const unsigned char* data, std::size_t n) {
        tail.append(reinterpret_cast<const char*>(data), n);
        if (tail.size() > 64)
            tail.erase(0, tail.size() - 64);
        produced += n;
    };
    // Counts the packed bytes still unread, so reading never runs into the next member's data.
    std::uint32_t left = packedSize;
    if (method == 0) {
        while (left > 0) {
            const std::size_t n =
                std::fread(in.data(), 1, std::min<std::size_t>(left, in.size()), f);
            if (n == 0)
                return false;
            keepTail(in.data(), n);
            left -= static_cast<std::uint32_t>(n);
        }
        // A stored part is whole only when the bytes copied equal the recorded size.
        return produced == size;
    }
    if (method != 8)
        return false;
    z_stream z{};
    // Negative window bits select raw deflate with no zlib header, the form zip members use.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        // New input is read only once zlib has consumed the last chunk; when no packed bytes
        // remain, the loop stops with result still short of Z_STREAM_END.
        if (z.avail_in == 0) {
            const std::size_t n =
                std::fread(in.data(), 1, std::min<std::size_t>(left, in.size()), f);
            if (n == 0)
                break;
            left -= static_cast<std::uint32_t>(n);
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(n);
        }
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        result = inflate(&z, Z_NO_FLUSH);
        // A zlib error leaves result as that error, so the return below is false.
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        keepTail(out.data(), out.size() - z.avail_out);
    }
    inflateEnd(&z);
    // Both checks are needed: a stream can end cleanly yet hold fewer bytes than the directory
    // recorded.
    return result == Z_STREAM_END && produced == size;
}

// tail is taken by value so trailing newlines and spaces can be trimmed. Worksheets must end with
// "</worksheet>"; any other part just with '>'. For example, a sheet ending "</sheetData>" fails,
// and "<Types/>\n" passes.
bool endsAsItShould(std::string_view name, std::string tail)
{
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' '))
        tail.pop_back();
    if (name.starts_with("xl/worksheets/sheet"))
        return tail.ends_with("</worksheet>");
    return !tail.empty() && tail.back() == '>';
}

} // namespace

int checkWrittenParts(const std::string& path)
{
    const File file = openForReading(path);
    // A failed open reports errno when one was set, else EIO.
    if (!file)
        return errno != 0 ? errno : EIO;
    std::FILE* f = file.get();
    if (std::fseek(f, 0, SEEK_END) != 0)
        return EIO;
    const long size = std::ftell(f);
    // The end-of-directory record: 22 bytes, after a comment of up to 64 KiB.
    const long window = std::min<long>(size, 22 + 65535);
    std::vector<unsigned char> end(static_cast<std::size_t>(window));
    // A file shorter than 22 bytes cannot hold the record.
    if (window < 22 || !readAt(f, size - window, end.data(), end.size()))
        return EIO;
    long record = -1;
    // Searches backward from the last offset where a whole 22-byte record fits, so the match
    // nearest the end wins; in a 1000-byte file the first offset tried is 978.
    for (long i = window - 22; i >= 0; --i) {
        if (le32(&end[static_cast<std::size_t>(i)]) == 0x06054b50) {
            record = i;
            break;
        }
    }
    if (record < 0)
        return EIO;
    const unsigned char* eocd = &end[static_cast<std::size_t>(record)];
    // Fields at offsets 10, 12 and 16 of the record: the entry count, the directory's size, and
    // its offset from the start of the file.
    const std::uint32_t entries = le16(eocd + 10);
    const std::uint32_t directorySize = le32(eocd + 12);
    const std::uint32_t directoryOffset = le32(eocd + 16);
    std::vector<unsigned char> directory(directorySize);
    if (!readAt(f, static_cast<long>(directoryOffset), directory.data(), directory.size()))
        return EIO;

    std::size_t at = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Each entry has a 46-byte fixed part that must lie inside the directory read and begin
        // with the entry signature.
        if (at + 46 > directory.size() || le32(&directory[at]) != 0x02014b50)
            return EIO;
        const unsigned char* entry = &directory[at];
        const std::uint32_t method = le16(entry + 10);
        const std::uint32_t packedSize = le32(entry + 20);
        const std::uint32_t partSize = le32(entry + 24);
        const std::uint32_t nameLength = le16(entry + 28);
        const std::uint32_t extraLength = le16(entry + 30);
        const std::uint32_t commentLength = le16(entry + 32);
        const std::uint32_t localOffset = le32(entry + 42);
        if (at + 46 + nameLength > directory.size())
            return EIO;
        const std::string name(reinterpret_cast<const char*>(entry + 46), nameLength);
        // Advances past the name, extra field and comment before any entry is skipped, so the walk
        // stays aligned.
        at += 46 + nameLength + extraLength + commentLength;
        // Only .xml and .rels parts are inflated; other members are passed over.
        if (!name.ends_with(".xml") && !name.ends_with(".rels"))
            continue;
        unsigned char local[30];
        if (!readAt(f, static_cast<long>(localOffset), local, sizeof local) ||
            le32(local) != 0x04034b50)
            return EIO;
        // The data starts after the 30-byte local header plus the name and extra lengths stored in
        // that local header, which need not match the directory's.
        const long dataOffset = static_cast<long>(localOffset) + 30 +
                                static_cast<long>(le16(local + 26)) +
                                static_cast<long>(le16(local + 28));
        std::string tail;
        if (!inflatePart(f, dataOffset, method, packedSize, partSize, tail) ||
            !endsAsItShould(name, tail))
            return EIO;
    }
    // Reached only when every XML part inflated to its size and ended as it should.
    return 0;
}

} // namespace taskgrid::workbook
