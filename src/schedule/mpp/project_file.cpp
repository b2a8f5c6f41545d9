#include "common.h"

#include <new>
#include <string_view>

namespace taskgrid::schedule::mpp {

namespace {

FileFormat formatOf(std::string_view format)
{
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

ReadResult readProjectFile(const StreamSource& source)
{
    try {
        const auto compObjStream = source.read({"\x01"
                                                "CompObj"});
        if (!compObjStream)
            return ReadResult::failure(source.damaged() ? "damaged file" : "not a schedule file");
        const std::optional<CompObj> compObj = parseCompObj(compObjStream->bytes());
        if (!compObj)
            return ReadResult::failure("damaged file");
        const FileFormat format = formatOf(compObj->format);
        if (format == FileFormat::Unknown) {
            const bool project = compObj->format.starts_with("MSProject") ||
                                 compObj->application.find("Project") != std::string::npos;
            return ReadResult::failure(project ? "unsupported version" : "not a schedule file");
        }
        Schedule schedule =
            format == FileFormat::Mpp8 ? readMpp8(source) : readMpp9Plus(source, format, *compObj);
        if (source.damaged())
            return ReadResult::failure("damaged file");
        schedule.format = format;
        return ReadResult::success(std::move(schedule));
    } catch (const FormatError& e) {
        return ReadResult::failure(e.description);
    } catch (const std::bad_alloc&) {
        return ReadResult::failure("damaged file");
    }
}

} // namespace taskgrid::schedule::mpp
