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

// taskgrid-convert --report: one line per queue entry with what became of it.
namespace taskgrid::cli {

class Report
{
public:
    // How the lines are written: TAB separated with TAB, CR and LF written
    // as \t, \r and \n; or CSV (for a report named *.csv), quoted where a
    // field needs it, UTF-8 with a byte-order mark and CR LF line ends.
    // Paths are written as the platform writes them.
    enum class Style { Tabs, Csv };

    // The style for a report file of that name.
    static Style styleFor(const std::string& path);

    // Keeps what the reader said of the file queued as `path`; a path queued
    // twice is noted twice, in queue order.
    void noteRead(const QString& path, const schedule::ReadResult& result);
    // Says, in the reason of an imported file, what became of its over-long texts.
    void noteCut(const QString& path, const QString& notice);

    // One line per queue entry, in queue order: path, "imported" or "not
    // imported", reason, detected format, the program that saved the file
    // and the task count. `notImported` are the entries the run did not
    // import (a path as often as it failed); one the reader never answered
    // for gets `reasonOf(path)`.
    std::string text(const QStringList& files, const QStringList& notImported,
                     const std::function<QString(const QString&)>& reasonOf,
                     Style style = Style::Tabs) const;

private:
    struct Entry
    {
        schedule::FileFormat format = schedule::FileFormat::Unknown;
        std::string application;
        std::string reason;
        long long tasks = -1; // -1: the file was not read
        bool failed = false;
    };

    QHash<QString, QList<Entry>> m_read;
    QHash<QString, std::string> m_cut;
};

// Writes `text` to `path` under a temporary name first, so the file appears
// whole or not at all; an existing file is replaced only with `replace`.
// Gives an error message, empty on success.
std::string writeWhole(const std::string& path, const std::string& text, bool replace,
                       workbook::OutputFiles& files);

} // namespace taskgrid::cli
