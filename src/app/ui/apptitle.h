#pragma once

#include <QString>

namespace taskgrid::app {

inline const QString kProductName = QStringLiteral("Taskgrid");

// The title of every message box that gives none of its own.
QString applicationTitle();
void setApplicationTitle(const QString& title);

// Cuts the name at its last blank, then again while it is longer than 40
// characters. A name without a blank is kept whole: there is nothing to cut.
QString deriveApplicationTitle(const QString& productName);

} // namespace taskgrid::app
