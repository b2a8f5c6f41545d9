#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace taskgrid::schedule::mpp {

// The streams of a compound file, by path. Kept apart from the container
// library so the project-file logic can be tested on streams alone.
class StreamSource
{
public:
    virtual ~StreamSource() = default;

    // The whole stream at the path (storage names, then the stream name), or
    // nothing when there is no such stream.
    std::optional<std::vector<std::byte>> read(std::initializer_list<std::string_view> path) const
    {
        return readPath(path.begin(), path.size());
    }

    // True once a stream was present but could not be read whole: the file is damaged.
    virtual bool damaged() const = 0;

protected:
    virtual std::optional<std::vector<std::byte>> readPath(const std::string_view* names,
                                                           std::size_t count) const = 0;
};

} // namespace taskgrid::schedule::mpp
