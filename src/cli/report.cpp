/*
 * Builds the --report text and writes files so they appear whole. noteRead and noteCut gather, per
 * queued path, what the reader said and any truncation notice; text matches those notes to the
 * queue and the run's not-imported list and writes one line per entry in the TAB or CSV style.
 * writeWhole saves through OutputFiles by writing a temporary file in the target's folder,
 * flushing it and publishing it as the target.
 */
#include "report.h"

#include "csv.h"
#include "workbook/error.h"
#include "workbook/outputfiles.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <vector>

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
    // Unknown gives an empty format field.
    return "";
}

} // namespace

Report::Style Report::styleFor(const std::string& path)
{
    // A name ending in .csv in any letter case gets CSV; every other name, one without an
    // extension included, gets TABs.
    return QString::fromStdString(path).endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
               ? Style::Csv
               : Style::Tabs;
}

void Report::noteRead(const QString& path, const schedule::ReadResult& result)
{
    Entry e;
    if (result.ok()) {
        const schedule::Schedule& s = *result.schedule;
        e.format = s.format;
        e.application = s.application;
        // Only non-blank tasks are counted.
        e.tasks = std::count_if(s.tasks.begin(), s.tasks.end(),
                                [](const schedule::Task& t) { return !t.blank; });
    } else {
        e.failed = true;
        e.format = result.error.format;
        e.application = result.error.application;
        e.reason = result.error.description;
    }
    // Reads are appended, so a path read twice keeps both, in the order they came.
    m_read[path].append(e);
}

namespace {

// A field of the TAB-separated report: only what would end the field or the
// line is escaped, so that paths read as the platform writes them.
void appendTabField(std::string& out, const std::string& text)
{
    for (const char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

void Report::noteCut(const QString& path, const QString& notice)
{
    m_cut.insert(path, notice.toStdString());
}

std::string Report::text(const QStringList& files, const QStringList& notImported,
                         const std::function<QString(const QString&)>& reasonOf, Style style) const
{
    // The entries of each path in queue order, each with the read noted for
    // it, if any.
    std::vector<Entry> entries(static_cast<std::size_t>(files.size()));
    QHash<QString, qsizetype> seen;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QList<Entry> reads = m_read.value(files[i]);
        // k counts the earlier queue entries of this path, so its k-th entry gets its k-th read;
        // an entry with no read left keeps the default Entry, with tasks -1 and failed false.
        const qsizetype k = seen[files[i]]++;
        if (k < reads.size())
            entries[static_cast<std::size_t>(i)] = reads[k];
    }
    // The run names a path as often as it failed: first the entries whose
    // reading failed, then the others (a workbook that was not written).
    QHash<QString, int> failures;
    for (const QString& path : notImported)
        ++failures[path];
    std::vector<bool> imported(entries.size(), true);
    // Failed reads use up the path's not-imported count first: a path queued three times, named
    // twice in notImported, with one failed read leaves one failure for the loop below.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].failed) {
            imported[i] = false;
            --failures[files[static_cast<qsizetype>(i)]];
        }
    }
    // Failures still left fall on the earliest imported-so-far entries of that path; a count
    // pushed to zero or below marks nothing more.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        int& left = failures[files[static_cast<qsizetype>(i)]];
        if (imported[i] && left > 0) {
            imported[i] = false;
            --left;
        }
    }

    std::string out = style == Style::Csv ? "\xEF\xBB\xBF" : "";
    const auto field = [&](const std::string& text, bool last = false) {
        if (style == Style::Csv)
            appendCsvField(out, text);
        else
            appendTabField(out, text);
        out += last ? (style == Style::Csv ? "\r\n" : "\n") : (style == Style::Csv ? "," : "\t");
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString& path = files[static_cast<qsizetype>(i)];
        // An imported entry shows its cut notice as the reason, empty when none was noted; a
        // not-imported one with no reason from the reader asks reasonOf.
        Entry e = entries[i];
        if (imported[i])
            e.reason = m_cut.value(path);
        else if (e.reason.empty())
            e.reason = reasonOf(path).toStdString();
        field(QDir::toNativeSeparators(path).toStdString());
        field(imported[i] ? "imported" : "not imported");
        field(e.reason);
        field(formatName(e.format));
        field(e.application);
        std::string count;
        // The count stays empty for entries not imported and for entries never read; 24 chars hold
        // any long long.
        if (imported[i] && e.tasks >= 0) {
            char buf[24];
            count.assign(buf, std::to_chars(buf, buf + sizeof buf, e.tasks).ptr);
        }
        field(count, true);
    }
    return out;
}

std::string writeWhole(const std::string& path, const std::string& text, bool replace,
                       workbook::OutputFiles& files)
{
    // Without replace, an existing file stops the write before any temporary is created.
    if (!replace && files.exists(path))
        return path + " already exists; use --overwrite to replace it";
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent, so the temporary goes in the current folder, beside the
    // target.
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
            // The stream's state after flush shows a failed write; it gives no error number, so
            // EIO is reported.
            if (!out)
                workbook::throwFileError(EIO, "cannot write", temporary);
        }
        if (const int err = files.flush(temporary))
            workbook::throwFileError(err, "cannot write", temporary);
        // An EEXIST from publish is worded as a refusal to replace rather than a failed save.
        if (const int err = files.publish(temporary, path, replace))
            workbook::throwFileError(err, err == EEXIST ? "will not replace" : "cannot save", path);
    } catch (const workbook::Error& e) {
        // A failure once the temporary exists removes it, so no partial file is left behind.
        if (!temporary.empty())
            files.discard(temporary);
        return e.what();
    }
    return {};
}

} // namespace taskgrid::cli
