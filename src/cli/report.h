#pragma once

#include "schedule/model.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace taskgrid::workbook {
class OutputFiles;
}

// taskgrid-convert --report: one line per input file with what became of it.
namespace taskgrid::cli {

class Report
{
public:
    // Keeps what the reader said of the file queued as `path`.
    void noteRead(const QString& path, const schedule::ReadResult& result);
    // Says, in the reason of an imported file, what became of its over-long texts.
    void noteCut(const QString& path, const QString& notice);

    // The lines in queue order, TAB separated: path, "imported" or "not
    // imported", reason, detected format, the program that saved the file
    // and the task count. `notImported` are the files the run did not
    // import; one the reader never answered for gets `reasonOf(path)`.
    std::string text(const QStringList& files, const QStringList& notImported,
                     const std::function<QString(const QString&)>& reasonOf) const;

private:
    struct Entry
    {
        schedule::FileFormat format = schedule::FileFormat::Unknown;
        std::string application;
        std::string reason;
        long long tasks = -1; // -1: the file was not read
    };

    QHash<QString, Entry> m_read;
    QHash<QString, std::string> m_cut;
};

// Writes `text` to `path` under a temporary name first, so the file appears
// whole or not at all; an existing file is replaced only with `replace`.
// Gives an error message, empty on success.
std::string writeWhole(const std::string& path, const std::string& text, bool replace,
                       workbook::OutputFiles& files);

} // namespace taskgrid::cli
