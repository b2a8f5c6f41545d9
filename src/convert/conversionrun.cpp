#include "conversionrun.h"

namespace taskgrid::convert {

QString FileNameFromPath(const QString& path)
{
    const qsizetype i = path.lastIndexOf(QLatin1Char('\\'));
    return i < 0 ? path : path.mid(i + 1);
}

} // namespace taskgrid::convert

namespace taskgrid::convert {

void PushButton2_Click(RunView&, app::Dialogs&, ProjectApplicationFactory&,
                       SpreadsheetApplicationFactory&)
{}

} // namespace taskgrid::convert
