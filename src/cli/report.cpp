#include "report.h"

#include "schedule/rows.h"
#include "workbook/error.h"
#include "workbook/outputfiles.h"

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace taskgrid::cli {

namespace {

const char* formatName(schedule::FileFormat format)
{
    switch (format) {
    case schedule::FileFormat::Mpp8:
        return "MPP8";
    case schedule::FileFormat::Mpp9:
        return "MPP9";
    case schedule::FileFormat::Mpp12:
        return "MPP12";
    case schedule::FileFormat::Mpp14:
        return "MPP14";
    case schedule::FileFormat::Mspdi:
        return "Project XML";
    case schedule::FileFormat::Mpx:
        return "MPX";
    case schedule::FileFormat::Unknown:
        break;
    }
    return "";
}

} // namespace

void Report::noteRead(const QString& path, const schedule::ReadResult& result)
{
    Entry e;
    if (result.ok()) {
        const schedule::Schedule& s = *result.schedule;
        e.format = s.format;
        e.application = s.application;
        e.tasks = std::count_if(s.tasks.begin(), s.tasks.end(),
                                [](const schedule::Task& t) { return !t.blank; });
    } else {
        e.format = result.error.format;
        e.application = result.error.application;
        e.reason = result.error.description;
    }
    m_read.insert(path, e);
}

void Report::noteCut(const QString& path, const QString& notice)
{
    m_cut.insert(path, notice.toStdString());
}

std::string Report::text(const QStringList& files, const QStringList& notImported,
                         const std::function<QString(const QString&)>& reasonOf) const
{
    const QSet<QString> failed(notImported.begin(), notImported.end());
    std::string out;
    for (const QString& path : files) {
        const bool imported = !failed.contains(path);
        Entry e = m_read.value(path);
        if (imported)
            e.reason = m_cut.value(path);
        else if (e.reason.empty())
            e.reason = reasonOf(path).toStdString();
        schedule::appendEscaped(out, path.toStdString());
        out += imported ? "\timported\t" : "\tnot imported\t";
        schedule::appendEscaped(out, e.reason);
        out += '\t';
        out += formatName(e.format);
        out += '\t';
        schedule::appendEscaped(out, e.application);
        out += '\t';
        if (imported && e.tasks >= 0) {
            char buf[24];
            out.append(buf, std::to_chars(buf, buf + sizeof buf, e.tasks).ptr);
        }
        out += '\n';
    }
    return out;
}

std::string writeWhole(const std::string& path, const std::string& text, bool replace,
                       workbook::OutputFiles& files)
{
    if (!replace && files.exists(path))
        return path + " already exists; use --overwrite to replace it";
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    std::string temporary;
    try {
        if (const int err = files.createTemporary(folder, temporary))
            workbook::throwFileError(err, "cannot create a file in", folder);
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << text;
            out.flush();
            if (!out)
                workbook::throwFileError(EIO, "cannot write", temporary);
        }
        if (const int err = files.flush(temporary))
            workbook::throwFileError(err, "cannot write", temporary);
        if (const int err = files.publish(temporary, path, replace))
            workbook::throwFileError(err, err == EEXIST ? "will not replace" : "cannot save", path);
    } catch (const workbook::Error& e) {
        if (!temporary.empty())
            files.discard(temporary);
        return e.what();
    }
    return {};
}

} // namespace taskgrid::cli
