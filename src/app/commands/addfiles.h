#pragma once

#include "commandcontext.h"

#include <QString>

namespace taskgrid::commands {

// "Add Project File(s)": the open-file dialog.
void addFiles(CommandContext& ctx);

// The settings of the open-file dialog.
inline constexpr unsigned kOpenFileFlags =
    0x280201; // read-only box, several files, explorer, long names
inline const QString kOpenFileTitle =
    QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files");
// The design's filter first, then every format the readers take. Patterns
// match in any letter case (the dialogs of Qt and Windows ignore it).
inline const QString kOpenFileFilter =
    QStringLiteral("MS Project Files (*.mpp)|*.mpp|"
                   "All Project Files (*.mpp *.mpt *.xml *.mpx)|*.mpp;*.mpt;*.xml;*.mpx|");

} // namespace taskgrid::commands
