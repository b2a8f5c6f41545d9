// Packed by libgsf where it is present: the reader is then tested on the
// layout another implementation chooses.
#include "mpp_fixture.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <stdexcept>

namespace taskgrid::test {

// Every stream of the map is written into one in-memory compound file and its bytes are returned.
Blob compoundFile(const std::map<std::string, Blob>& streams)
{
    gsf_init();
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    // Storages must be closed after their children; the map's order groups them.
    std::map<std::string, GsfOutfile*> dirs;
    // Walks each slash-ending prefix of a path, makes a storage the first time a prefix is seen
    // and caches it under the full prefix; "   114/TBkndTask/FixedData" yields storages "   114"
    // and "   114/TBkndTask" and the stream name "FixedData".
    auto dirFor = [&](const std::string& path) {
        GsfOutfile* dir = root;
        std::string sofar;
        std::size_t start = 0;
        for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos;
             start = slash + 1) {
            sofar = path.substr(0, slash);
            auto it = dirs.find(sofar);
            if (it == dirs.end()) {
                const std::string name = path.substr(start, slash - start);
                it =
                    dirs.emplace(sofar, GSF_OUTFILE(gsf_outfile_new_child(dir, name.c_str(), TRUE)))
                        .first;
            }
            dir = it->second;
        }
        return std::make_pair(dir, path.substr(start));
    };
    for (const auto& [path, data] : streams) {
        auto [dir, name] = dirFor(path);
        // Each stream is written whole and closed at once.
        GsfOutput* out = gsf_outfile_new_child(dir, name.c_str(), FALSE);
        gsf_output_write(out, data.size(), reinterpret_cast<const guint8*>(data.data()));
        gsf_output_close(out);
        g_object_unref(out);
    }
    // Deepest storages first.
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
        gsf_output_close(GSF_OUTPUT(it->second));
        g_object_unref(it->second);
    }
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    // The bytes belong to the sink, so they are copied before the sink is released.
    const auto size = gsf_output_size(sink);
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
    Blob out(reinterpret_cast<const std::byte*>(bytes),
             reinterpret_cast<const std::byte*>(bytes) + size);
    g_object_unref(sink);
    // An empty result throws, so tests never go on with an empty file.
    if (out.empty())
        throw std::runtime_error("could not build the compound file");
    return out;
}

} // namespace taskgrid::test
