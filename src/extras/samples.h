#pragma once

#include <QString>

// Sample files shipped beside the program, and the help command.
namespace taskgrid::extras {

QString ScrambleText(const QString& text);
QString UnscrambleText(const QString& text);

} // namespace taskgrid::extras
