// A new user's first run: load the shipped samples and convert them. It must
// end with "Done." alone and one workbook, in either combine mode.
#include "app/commands/loadsamples.h"
#include "app/commands/startimport.h"
#include "app/ui/filelist.h"
#include "extras/samples.h"
#include "shell/programfolder.h"
#include "support/fakes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace taskgrid::extras {
namespace {

// The window's side of the run: the bar and the combine mode.
class ImportViewStub : public commands::ImportView
{
public:
    // Ignores progress entirely and only answers which combine mode the run uses.
    explicit ImportViewStub(bool oneSheet) : m_oneSheet(oneSheet) {}
    void setProgressValue(double) override {}
    void setProgressText(const QString&) override {}
    void yield() override {}
    bool oneSheetSelected() override { return m_oneSheet; }

private:
    bool m_oneSheet;
};

TEST(FirstRun, SamplesConvertWithNothingButDone)
{
    // Points the program folder at the shipped data, so the real Samples folder is the one
    // recorded and loaded.
    const QString program = QStringLiteral(TASKGRID_SOURCE_DIR "/data/program");
    shell::setProgramFolderForTesting(program);
    const QStringList shipped =
        QDir(program + QStringLiteral("/Samples")).entryList(QDir::Files, QDir::Name);

    // Each mode gets a fresh list, dialogs, settings and output folder, so nothing carries over
    // from the first pass.
    for (bool oneSheet : {true, false}) {
        SCOPED_TRACE(oneSheet ? "one sheet" : "one sheet per file");
        QTemporaryDir output;
        ASSERT_TRUE(output.isValid());
        app::FileList list;
        test::ScriptedDialogs dialogs;
        test::MemorySettings settings;
        test::PointerHolder pointer;
        test::RecordingDesktop desktop;
        commands::CommandContext ctx{list, dialogs, settings, pointer, desktop};

        // The sample list must be recorded before loadSamples runs, as loading reads only the
        // recorded list.
        RecordSampleFiles(settings);
        // Answers No to the question that follows loading, so the samples folder is not opened;
        // that question is the first of the two expected messages.
        dialogs.answer(shell::AnswerNo);
        commands::loadSamples(ctx);
        ASSERT_EQ(list.count(), shipped.size());

        ImportViewStub view(oneSheet);
        commands::ImportSetup setup;
        setup.outputFolder = output.path();
        commands::startImport(ctx, view, setup);

        const std::vector<QString> messages = dialogs.messages();
        // Exactly two messages, the samples question and then "Done.", so any warning raised by
        // the conversion fails the test.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1], QStringLiteral("Done."));
        EXPECT_EQ(QDir(output.path()).entryList(QDir::Files), QStringList{"Book1.xlsx"});
        // The desktop is asked to open exactly one thing after the run.
        ASSERT_EQ(desktop.opened.size(), 1u);
    }
    // Restores the default program folder so later tests do not see the shipped data.
    shell::setProgramFolderForTesting(QString());
}

} // namespace
} // namespace taskgrid::extras
