#pragma once

#include "shell/desktop.h"
#include "spreadsheetapp.h"

#include <QString>
#include <QStringList>

namespace taskgrid::workbook {
class OutputFiles;
}

namespace taskgrid::convert {

// The spreadsheet application over the in-memory workbook. Making it visible
// is the hand-over: each new workbook is written as the next free BookN.xlsx in
// the output folder (created when needed) and opened with the desktop's default
// application. It drives no running spreadsheet program, so attaching fails.
class NativeSpreadsheetApplicationFactory : public SpreadsheetApplicationFactory
{
public:
    NativeSpreadsheetApplicationFactory(app::Desktop& desktop, QString outputFolder);
    std::unique_ptr<SpreadsheetApplication> create() override;
    std::unique_ptr<SpreadsheetApplication> attachRunning() override;

    // The batch converter's choices: one named file instead of BookN.xlsx
    // (an existing one replaced only when `replace`), and no opening.
    void setOutputFile(const QString& path, bool replace);
    void setOpenWhenWritten(bool open) { m_open = open; }
    // Tests simulate failing disks here; the real file system otherwise.
    void setOutputFiles(workbook::OutputFiles* files) { m_files = files; }

    // The workbooks written so far, in order.
    const QStringList& writtenFiles() const { return m_written; }

    // What the application's default property gives.
    static QString applicationName();

private:
    friend class NativeSpreadsheetApplication;

    app::Desktop& m_desktop;
    QString m_outputFolder;
    QString m_outputFile;
    bool m_replace = false;
    bool m_open = true;
    workbook::OutputFiles* m_files = nullptr;
    QStringList m_written;
};

} // namespace taskgrid::convert
