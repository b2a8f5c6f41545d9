#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace taskgrid::schedule::mpp {

// The bytes of one stream: a view into the container's own buffer, kept alive by
// its owner, or a private copy once the caller has to change them.
class Stream
{
public:
    Stream() = default;
    explicit Stream(std::vector<std::byte> bytes) : m_owned(std::move(bytes)), m_view(m_owned) {}
    Stream(std::span<const std::byte> view, std::shared_ptr<const void> owner)
        : m_owner(std::move(owner)), m_view(view)
    {}
    Stream(Stream&&) = default;
    Stream& operator=(Stream&&) = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    std::span<const std::byte> bytes() const { return m_view; }

    // XOR every byte with mask (the obfuscation of password-carrying files).
    void unmask(std::uint8_t mask)
    {
        if (mask == 0)
            return;
        if (m_owner || m_owned.data() != m_view.data()) {
            m_owned.assign(m_view.begin(), m_view.end());
            m_owner.reset();
        }
        for (std::byte& b : m_owned)
            b ^= std::byte{mask};
        m_view = m_owned;
    }

private:
    std::shared_ptr<const void> m_owner;
    std::vector<std::byte> m_owned;
    std::span<const std::byte> m_view;
};

// The streams of a compound file, by path. Kept apart from the container
// library so the project-file logic can be tested on streams alone.
class StreamSource
{
public:
    virtual ~StreamSource() = default;

    // The whole stream at the path (storage names, then the stream name), or
    // nothing when there is no such stream.
    std::optional<Stream> read(std::initializer_list<std::string_view> path) const
    {
        return readPath(path.begin(), path.size());
    }

    // True once a stream was present but could not be read whole: the file is damaged.
    virtual bool damaged() const = 0;

protected:
    virtual std::optional<Stream> readPath(const std::string_view* names,
                                           std::size_t count) const = 0;
};

} // namespace taskgrid::schedule::mpp
