#pragma once

#include "app/desktop.h"
#include "spreadsheetapp.h"

#include <QString>

namespace taskgrid::convert {

// The spreadsheet application over the in-memory workbook. Making it visible
// writes the next free BookN.xlsx into outputFolder and opens it.
class NativeSpreadsheetApplicationFactory : public SpreadsheetApplicationFactory
{
public:
    NativeSpreadsheetApplicationFactory(app::Desktop& desktop, QString outputFolder);
    std::unique_ptr<SpreadsheetApplication> create() override;
    std::unique_ptr<SpreadsheetApplication> attachRunning() override;

private:
    app::Desktop& m_desktop;
    QString m_outputFolder;
};

} // namespace taskgrid::convert
