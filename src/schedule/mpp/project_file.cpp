/*
 * Opens a schedule file. It identifies the version from the CompObj stream and sends MPP8 to
 * readMpp8 and later versions to readMpp9Plus. It then turns any outcome into a ReadResult. A
 * failure carries whatever format and application had been learned before it happened.
 */
#include "common.h"

#include <new>
#include <string_view>

namespace taskgrid::schedule::mpp {

namespace {

FileFormat formatOf(std::string_view format)
{
    // Only an exact version number after the kind matches: "MSProject.MPT12" gives Mpp12, while
    // "MSProject.MPP15" and "MSProject.GLOBAL8" give Unknown.
    static constexpr std::string_view kPrefix = "MSProject.";
    if (!format.starts_with(kPrefix))
        return FileFormat::Unknown;
    format.remove_prefix(kPrefix.size());
    // Templates and the global template share the layout of their version.
    for (std::string_view kind : {"MPP", "MPT", "GLOBAL"}) {
        if (!format.starts_with(kind))
            continue;
        const std::string_view number = format.substr(kind.size());
        if (number == "8" && kind != "GLOBAL")
            return FileFormat::Mpp8;
        if (number == "9")
            return FileFormat::Mpp9;
        if (number == "12")
            return FileFormat::Mpp12;
        if (number == "14")
            return FileFormat::Mpp14;
    }
    return FileFormat::Unknown;
}

} // namespace

ReadResult readProjectFile(const StreamSource& source, const ReadOptions& options)
{
    FileFormat format = FileFormat::Unknown;
    std::string application;
    // A file that cannot be read still tells what it is, as far as its header was read.
    const auto failure = [&](std::string description) {
        ReadResult r = ReadResult::failure(std::move(description));
        r.error.format = format;
        r.error.application = application;
        return r;
    };
    try {
        // The literal is split because "\x01CompObj" would read \x01C as a single hex escape.
        const auto compObjStream = source.read({"\x01"
                                                "CompObj"});
        if (!compObjStream)
            return failure(source.damaged() ? "damaged file" : "not a schedule file");
        const std::optional<CompObj> compObj = parseCompObj(compObjStream->bytes());
        if (!compObj)
            return failure("damaged file");
        application = compObj->application;
        const FileFormat found = formatOf(compObj->format);
        if (found == FileFormat::Unknown) {
            // An unrecognised format still counts as a Project file if its format or application
            // name says so.
            const bool project = compObj->format.starts_with("MSProject") ||
                                 compObj->application.find("Project") != std::string::npos;
            return failure(project ? "unsupported version" : "not a schedule file");
        }
        format = found;
        Schedule schedule = format == FileFormat::Mpp8
                                ? readMpp8(source, options)
                                : readMpp9Plus(source, format, *compObj, options);
        // Streams can turn out truncated while the reader runs, so damage is checked after
        // reading, not only before.
        if (source.damaged())
            return failure("damaged file");
        schedule.format = format;
        schedule.application = application;
        return ReadResult::success(std::move(schedule));
    } catch (const FormatError& e) {
        return failure(e.description);
    } catch (const std::bad_alloc&) {
        // An allocation failure while reading is reported as a damaged file rather than thrown to
        // the caller.
        return failure("damaged file");
    }
}

} // namespace taskgrid::schedule::mpp
