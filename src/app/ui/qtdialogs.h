#pragma once

#include "shell/dialogs.h"

#include <QStringList>

namespace taskgrid::app {

// The real dialogs: Qt message boxes, text prompt, file and folder dialogs.
class QtDialogs : public shell::Dialogs
{
public:
    int messageBox(const QString& text, int style, const QString& title = {},
                   const QString& details = {}) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QString openFile(const shell::OpenFileRequest& request) override;
    QString browseForFolder(const QString& title, const QString& startFolder) override;
};

// A chosen folder as the folder dialog returns it: the root keeps its
// separator, any other folder has none at the end.
QString folderResult(const QString& chosen);

// The dialog's result for the chosen files, as Dialogs::openFile gives it:
// "" for none, the full path for one, else the folder and the bare names
// separated by NUL characters. Throws Failure 20476 when that text and its
// terminating NUL do not fit a buffer of bufferSize characters.
QString openFileResult(const QStringList& chosenPaths, int bufferSize);

// Qt name filters for a "Description|pattern|..." filter text.
QStringList openFileNameFilters(const QString& filter);

} // namespace taskgrid::app
