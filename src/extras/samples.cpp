#include "samples.h"

namespace taskgrid::extras {

QString ScrambleText(const QString& text)
{
    return text;
}

QString UnscrambleText(const QString& text)
{
    return text;
}

void RecordSampleFiles(app::Settings&) {}
void PushButton7_Click(queue::CommandContext&) {}

} // namespace taskgrid::extras
