#pragma once

#include "shell/dialogs.h"

#include <QStringList>

namespace taskgrid::app {

// The real dialogs: Qt message boxes, text prompt, file and folder dialogs.
class QtDialogs : public Dialogs
{
public:
    int messageBox(const QString& text, int style, const QString& title = {}) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QString openFile(const OpenFileRequest& request) override;
    QString browseForFolder(const QString& title, const QString& startFolder) override;
};

// A chosen folder as the folder dialog returns it: the root keeps its
// separator, any other folder has none at the end.
QString folderResult(const QString& chosen);

} // namespace taskgrid::app
