#pragma once

#include "commandcontext.h"

#include <QString>
#include <QStringList>

namespace taskgrid::queue {

// "Add Project File(s)": the open-file dialog.
void PushButton1_Click(CommandContext& ctx);

// The settings of the open-file dialog.
inline constexpr unsigned kOpenFileFlags =
    0x280201; // read-only box, several files, explorer, long names
inline const QString kOpenFileTitle =
    QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files");
inline const QString kOpenFileFilter = QStringLiteral("MS Project Files (*.mpp)|*.mpp|");

// The dialog's result for the chosen files, as Dialogs::openFile gives it:
// "" for none, the full path for one, else the folder and the bare names
// separated by NUL characters. Throws Failure 20476 when that text and its
// terminating NUL do not fit a buffer of bufferSize characters.
QString openFileResult(const QStringList& chosenPaths, int bufferSize);

// Qt name filters for a "Description|pattern|..." filter text.
QStringList openFileNameFilters(const QString& filter);

} // namespace taskgrid::queue
