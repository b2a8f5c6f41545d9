#pragma once

// A real FileList in a shown window beside a second focusable control, with
// the command context the window would hand to the queue commands.

#include "app/commands/commandcontext.h"
#include "app/ui/filelist.h"
#include "support/fakes.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace taskgrid::test {

class QueueFixture : public ::testing::Test
{
protected:
    QueueFixture()
        : list(new app::FileList(&window)),
          other(new QLineEdit(&window)), ctx{*list, dialogs, settings, pointer, desktop}
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        layout->addWidget(other);
        list->setHeaderLabels({QStringLiteral("Project File(s)")});
        window.resize(300, 400);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void fill(const QStringList& texts)
    {
        list->clearAll();
        for (const QString& t : texts)
            list->append(t);
    }

    QStringList texts() const
    {
        QStringList out;
        for (int p = 1; p <= list->count(); ++p)
            out << list->text(p);
        return out;
    }

    // The centre of the entry at a position, in viewport coordinates.
    QPoint at(int position) const
    {
        return list->visualItemRect(list->topLevelItem(position - 1)).center();
    }

    QWidget window;
    app::FileList* list;
    QLineEdit* other;
    ScriptedDialogs dialogs;
    MemorySettings settings;
    PointerHolder pointer;
    RecordingDesktop desktop;
    commands::CommandContext ctx;
};

} // namespace taskgrid::test
