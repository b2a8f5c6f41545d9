#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace taskgrid::test {

inline std::filesystem::path corpusDir()
{
    return std::filesystem::path(TASKGRID_CORPUS_DIR);
}

inline std::vector<std::byte> readBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> out(chars.size());
    std::transform(chars.begin(), chars.end(), out.begin(), [](char c) { return std::byte(c); });
    return out;
}

// Every corpus file listed in the manifest with its format, in manifest order.
inline std::vector<std::pair<std::string, std::string>> corpusManifest()
{
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream in(corpusDir() / "MANIFEST.tsv");
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        const auto tab1 = line.find('\t');
        const auto tab2 = line.find('\t', tab1 + 1);
        if (tab1 == std::string::npos || tab2 == std::string::npos)
            continue;
        out.emplace_back(line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1));
    }
    return out;
}

// A few files of each format, small ones first, so the sample stays quick
// under the sanitizers yet covers every reader.
inline std::vector<std::string> corpusSample(std::size_t perFormat)
{
    std::map<std::string, std::vector<std::pair<std::uintmax_t, std::string>>> byFormat;
    for (const auto& [path, format] : corpusManifest()) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(corpusDir() / "files" / path, ec);
        if (!ec)
            byFormat[format].emplace_back(size, path);
    }
    std::vector<std::string> out;
    for (auto& [format, files] : byFormat) {
        std::sort(files.begin(), files.end());
        // Spread the picks over the size range rather than only the smallest.
        const std::size_t n = std::min(perFormat, files.size());
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(files[i * files.size() / n].second);
    }
    return out;
}

} // namespace taskgrid::test
