#pragma once

#include "app/commands/startimport.h"
#include "app/ui/mainwindow.h"
#include "shell/eventloop.h"
#include "shell/programfolder.h"
#include "support/fakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace taskgrid::test {

// The real window over test doubles, with an empty program folder of its own,
// no pause and a home-page draw that never hits.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        shell::setProgramFolderForTesting(programDir.path());
        shell::resetProgramEndingForTesting();
    }
    void TearDown() override
    {
        shell::setProgramFolderForTesting({});
        shell::resetProgramEndingForTesting();
    }

    app::MainWindow& window()
    {
        if (!m_window) {
            m_window = std::make_unique<app::MainWindow>(dialogs, settings, desktop, importSetup());
            m_window->setPause([this](double seconds) { pauses.push_back(seconds); });
            m_window->setRandomSource([this] { return random; });
        }
        return *m_window;
    }

    std::vector<QString> reports() const
    {
        std::vector<QString> out;
        for (const DialogCall& c : dialogs.calls) {
            if (c.kind == DialogCall::Message && c.title == QStringLiteral("Application Error"))
                out.push_back(c.text);
        }
        return out;
    }

    QTemporaryDir programDir;
    QTemporaryDir outputDir;
    ScriptedDialogs dialogs;
    MemorySettings settings;
    RecordingDesktop desktop;
    // Workbooks go to outputDir.
    commands::ImportSetup importSetup() const
    {
        commands::ImportSetup setup;
        setup.outputFolder = outputDir.path();
        return setup;
    }
    std::vector<double> pauses;
    double random = 0.5;

private:
    std::unique_ptr<app::MainWindow> m_window;
};

} // namespace taskgrid::test
