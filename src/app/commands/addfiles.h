#pragma once

#include "commandcontext.h"

#include <QString>

namespace taskgrid::commands {

// "Add Project File(s)": the open-file dialog.
void PushButton1_Click(CommandContext& ctx);

// The settings of the open-file dialog.
inline constexpr unsigned kOpenFileFlags =
    0x280201; // read-only box, several files, explorer, long names
inline const QString kOpenFileTitle =
    QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files");
inline const QString kOpenFileFilter = QStringLiteral("MS Project Files (*.mpp)|*.mpp|");

} // namespace taskgrid::commands
