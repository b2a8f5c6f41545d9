#include "nativespreadsheet.h"

#include "app/failure.h"

namespace taskgrid::convert {

NativeSpreadsheetApplicationFactory::NativeSpreadsheetApplicationFactory(app::Desktop& desktop,
                                                                         QString outputFolder)
    : m_desktop(desktop), m_outputFolder(std::move(outputFolder))
{}

std::unique_ptr<SpreadsheetApplication> NativeSpreadsheetApplicationFactory::create()
{
    throw app::Failure(429, QStringLiteral("ActiveX component can't create object"));
}

std::unique_ptr<SpreadsheetApplication> NativeSpreadsheetApplicationFactory::attachRunning()
{
    throw app::Failure(429, QStringLiteral("ActiveX component can't create object"));
}

} // namespace taskgrid::convert
