#pragma once

// The parts of the main window a folder command works with, with scripted
// dialogs and in-memory settings.

#include "support/commandwindow.h"
#include "support/nativepath.h"

#include <QStringList>

namespace taskgrid::test {

struct TestWindow : CommandWindow
{
    // The queue's entries spelled with "/", with the given root written as "R".
    QStringList entries(const QString& root = {}) const
    {
        const QString r = portable(root);
        QStringList out;
        for (int i = 1; i <= list.count(); ++i) {
            QString e = portable(list.text(i));
            if (!r.isEmpty() && e.startsWith(r + "/"))
                e = "R" + e.mid(r.size());
            out.append(e);
        }
        return out;
    }
};

} // namespace taskgrid::test
