#pragma once

#include "app/commands/startimport.h"
#include "app/ui/filelist.h"
#include "app/ui/mainwindow.h"
#include "shell/eventloop.h"
#include "shell/programfolder.h"
#include "support/fakes.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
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

    // Presses every button of the loaded window with `press` and checks that
    // each reaches its command: those that ask are cancelled or declined at
    // their first dialog, and the list's own act with none.
    void expectEveryButtonReachesItsCommand(const std::function<void(QPushButton*)>& press)
    {
        app::MainWindow& w = window();
        auto button = [&](const char* name) {
            return w.findChild<QPushButton*>(QString::fromLatin1(name));
        };
        const struct
        {
            const char* button;
            DialogCall::Kind kind;
            const char* opening; // how the first dialog's text begins
            int reply;           // a message answer; 0: an OK box; -1: cancel a dialog
        } asking[] = {
            {"PushButton1", DialogCall::OpenFile, "Add File(s)", -1},
            {"PushButton2", DialogCall::Message, "No files added.", 0},
            {"PushButton4", DialogCall::Input, "", -1},
            {"PushButton7", DialogCall::Message, "", shell::AnswerNo},
            {"PushButton8", DialogCall::Message, "", shell::AnswerNo},
        };
        for (const auto& a : asking) {
            SCOPED_TRACE(a.button);
            dialogs.calls.clear();
            if (a.reply > 0)
                dialogs.answer(a.reply);
            else if (a.reply < 0)
                dialogs.answer(QString());
            press(button(a.button));
            ASSERT_EQ(dialogs.calls.size(), 1u);
            EXPECT_EQ(dialogs.calls[0].kind, a.kind);
            EXPECT_TRUE(dialogs.calls[0].text.startsWith(QString::fromUtf8(a.opening)));
        }

        dialogs.calls.clear();
        w.list().append(QStringLiteral("/a.mpp"));
        w.list().append(QStringLiteral("/b.mpp"));
        w.list().select(2);
        press(button("PushButton3"));
        EXPECT_EQ(w.list().text(1), QStringLiteral("/b.mpp"));
        press(button("PushButton5"));
        EXPECT_EQ(w.list().text(2), QStringLiteral("/b.mpp"));
        press(button("PushButton6"));
        EXPECT_EQ(w.list().count(), 0);
        EXPECT_TRUE(dialogs.calls.empty());
    }

    // Writes `xml` as plan.xml into planFolder: its path, or empty when it
    // could not be written.
    QString writePlan(const QByteArray& xml)
    {
        const QString plan = planFolder.filePath(QStringLiteral("plan.xml"));
        QFile file(plan);
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
            return {};
        return plan;
    }

    QTemporaryDir programDir;
    QTemporaryDir planFolder;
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
