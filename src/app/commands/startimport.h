#pragma once

#include "commandcontext.h"
#include "convert/conversion.h"
#include "convert/readiness.h"

#include <QString>

namespace taskgrid::commands {

// What Start Import needs of the window beyond the command context: the
// progress bar, the event loop and the combine mode.
class ImportView
{
public:
    virtual ~ImportView() = default;
    virtual void setProgressValue(double value) = 0; // 0 to 100
    virtual void setProgressText(const QString& text) = 0;
    virtual void yield() = 0;
    // The option "Combine all files to one new sheet" is selected. May throw
    // shell::Failure.
    virtual bool oneSheetSelected() = 0;
};

// Where the window's workbooks go and what the conversion uses; tests put
// their own folder, reader and file system here.
struct ImportSetup
{
    QString outputFolder; // the next free BookN.xlsx is written here
    convert::ConversionTools tools;
    workbook::OutputFiles* files = nullptr;
    std::function<schedule::ReadResult(const std::string& path)> read;
};

// The window's default: "Taskgrid" in the user's documents folder.
ImportSetup defaultImportSetup();

// "Start Importing Project Files": converts the queue into a new workbook,
// hands it to the desktop's program for .xlsx files and says "Done." with the
// files it could not import. A click while a run is under way does nothing.
void startImport(CommandContext& ctx, ImportView& view, const ImportSetup& setup);

} // namespace taskgrid::commands
