#pragma once

// The parts of the main window a folder command works with, with scripted
// dialogs and in-memory settings.

#include "support/commandwindow.h"

#include <QStringList>

namespace taskgrid::test {

struct TestWindow : CommandWindow
{
    // The queue's entries, with the given root written as "R".
    QStringList entries(const QString& root = {}) const
    {
        QStringList out;
        for (int i = 1; i <= list.count(); ++i) {
            QString e = list.text(i);
            if (!root.isEmpty() && e.startsWith(root + "/"))
                e = "R" + e.mid(root.size());
            out.append(e);
        }
        return out;
    }
};

} // namespace taskgrid::test
