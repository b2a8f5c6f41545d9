#pragma once

// A file's bytes as a string, and back, for tests that look at files whole.
#include <fstream>
#include <iterator>
#include <string>

namespace taskgrid::test {

inline std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace taskgrid::test
