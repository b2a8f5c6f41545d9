// The compound-file container read by libgsf: the answer for files the direct
// reader leaves alone, and the reference the direct reader is tested against.
#include "schedule/compound/compound_reader.h"

#include "schedule/mpp/common.h"

#include <gsf/gsf-infile-impl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-impl.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <memory>
#include <mutex>
#include <string>

namespace taskgrid::schedule {

namespace {

template <typename T> struct Unref
{
    void operator()(T* p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, Unref<T>>;

// The class call reports a damaged entry through its error instead of logging
// a warning for every broken file the user converts.
GsfInput* childByName(GsfInfile* dir, const std::string& name)
{
    auto* klass = reinterpret_cast<GsfInfileClass*>(G_OBJECT_GET_CLASS(dir));
    GError* error = nullptr;
    GsfInput* child = nullptr;
    if (klass->child_by_name) {
        child = klass->child_by_name(dir, name.c_str(), &error);
    } else if (klass->child_by_index && klass->name_by_index) {
        const int n = gsf_infile_num_children(dir);
        for (int i = 0; i < n; ++i) {
            const char* entry = klass->name_by_index(dir, i);
            if (entry && name == entry) {
                child = klass->child_by_index(dir, i, &error);
                break;
            }
        }
    }
    if (error)
        g_error_free(error);
    if (child)
        gsf_input_set_container(child, dir);
    return child;
}

// libgsf also reports each damaged structure on stderr; the reader answers with
// its own failure instead, so those messages are dropped.
void dropMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Every entry of a compound file is an infile; storages are those that can have children.
bool isStorage(GsfInput* entry)
{
    return GSF_IS_INFILE(entry) && gsf_infile_num_children(GSF_INFILE(entry)) >= 0;
}

// Streams of a compound file opened with libgsf over the caller's bytes.
class GsfSource final : public mpp::StreamSource
{
public:
    GsfSource(GsfInfile* root, std::size_t fileSize) : m_root(root), m_fileSize(fileSize) {}

    bool damaged() const override { return m_damaged; }

protected:
    std::optional<mpp::Stream> readPath(const std::string_view* names,
                                        std::size_t count) const override
    {
        if (count == 0)
            return std::nullopt;
        GsfInfile* dir = storage(names, count - 1);
        if (!dir)
            return std::nullopt;
        const std::string name(names[count - 1]);
        GPtr<GsfInput> current(childByName(dir, name));
        if (!current || isStorage(current.get()))
            return std::nullopt;
        const gsf_off_t size = gsf_input_size(current.get());
        // A stream cannot honestly be larger than the file that holds it.
        if (size < 0 || static_cast<std::uint64_t>(size) > m_fileSize) {
            m_damaged = true;
            return std::nullopt;
        }
        if (size == 0)
            return mpp::Stream();
        // Without a buffer libgsf hands out its own bytes (often the caller's
        // file bytes themselves), valid while the stream object lives.
        const guint8* bytes =
            gsf_input_read(current.get(), static_cast<std::size_t>(size), nullptr);
        if (!bytes) {
            m_damaged = true;
            return std::nullopt;
        }
        const std::span view(reinterpret_cast<const std::byte*>(bytes),
                             static_cast<std::size_t>(size));
        return mpp::Stream(view, std::shared_ptr<const void>(current.release(), [](const void* p) {
                               g_object_unref(const_cast<void*>(p));
                           }));
    }

private:
    // The storage at the path; the last one opened is kept, as the streams of
    // one table are read one after another.
    GsfInfile* storage(const std::string_view* names, std::size_t count) const
    {
        if (count == 0)
            return m_root;
        std::string key;
        for (std::size_t i = 0; i < count; ++i)
            key.append(names[i]).push_back('/');
        if (m_storage && key == m_storageKey)
            return m_storage.get();
        GsfInfile* dir = m_root;
        GPtr<GsfInput> opened;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name(names[i]);
            GPtr<GsfInput> child(childByName(dir, name));
            if (!child || !isStorage(child.get()))
                return nullptr;
            opened = std::move(child);
            dir = GSF_INFILE(opened.get());
        }
        m_storage.reset(GSF_INFILE(opened.release()));
        m_storageKey = std::move(key);
        return m_storage.get();
    }

    GsfInfile* m_root;
    mutable GPtr<GsfInfile> m_storage;
    mutable std::string m_storageKey;
    std::size_t m_fileSize;
    mutable bool m_damaged = false;
};

} // namespace

ReadResult readCompoundFileWithLibgsf(std::span<const std::byte> data, const ReadOptions& options)
{
    static std::once_flag init;
    std::call_once(init, [] {
        gsf_init();
        for (const char* domain : {"libgsf:msole", "libgsf"})
            g_log_set_handler(domain,
                              GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL |
                                             G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO |
                                             G_LOG_LEVEL_DEBUG),
                              dropMessage, nullptr);
    });

    // The memory input borrows the caller's bytes: no copy, no file access.
    GPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(data.data()),
                                              static_cast<gsf_off_t>(data.size()), FALSE));
    if (!input)
        return ReadResult::failure("damaged file");
    GError* error = nullptr;
    GPtr<GsfInfile> root(gsf_infile_msole_new(input.get(), &error));
    if (error)
        g_error_free(error);
    if (!root)
        return ReadResult::failure("damaged file");
    const GsfSource source(root.get(), data.size());
    return mpp::readProjectFile(source, options);
}

ReadResult readUncertainCompoundFile(std::span<const std::byte> data, const ReadOptions& options)
{
    return readCompoundFileWithLibgsf(data, options);
}

} // namespace taskgrid::schedule
