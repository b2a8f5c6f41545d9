#pragma once

#include "queue/commandcontext.h"

#include <QString>

// Sample files shipped beside the program.
namespace taskgrid::extras {

QString ScrambleText(const QString& text);
QString UnscrambleText(const QString& text);

// Records the openable files of the Samples folder in "Snapshot".
void RecordSampleFiles(app::Settings& settings);

// "Load Sample/Example Files".
void PushButton7_Click(queue::CommandContext& ctx);

} // namespace taskgrid::extras
