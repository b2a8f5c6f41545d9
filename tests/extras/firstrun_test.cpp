// A new user's first run: load the shipped samples and convert them. It must
// end with "Done." alone and one workbook, in either combine mode.
#include "app/commands/loadsamples.h"
#include "app/ui/listview1.h"
#include "convert/conversionrun.h"
#include "convert/nativeproject.h"
#include "convert/nativespreadsheet.h"
#include "extras/samples.h"
#include "shell/programfolder.h"
#include "support/fakes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace taskgrid::extras {
namespace {

// The window's side of the run, over the real list.
class ListRunView : public convert::RunView
{
public:
    ListRunView(app::ListView1& list, bool oneSheet) : m_list(list), m_oneSheet(oneSheet) {}
    void setPointer(int) override {}
    void setProgressValue(double) override {}
    void setProgressText(const QString&) override {}
    void yield() override {}
    bool option4Selected() override { return m_oneSheet; }
    int queueCount() override { return m_list.count(); }
    QString queueText(int position) override { return m_list.text(position); }

private:
    app::ListView1& m_list;
    bool m_oneSheet;
};

TEST(FirstRun, SamplesConvertWithNothingButDone)
{
    const QString program = QStringLiteral(TASKGRID_SOURCE_DIR "/data/program");
    app::setProgramFolderForTesting(program);
    const QStringList shipped =
        QDir(program + QStringLiteral("/Samples")).entryList(QDir::Files, QDir::Name);

    for (bool oneSheet : {true, false}) {
        SCOPED_TRACE(oneSheet ? "one sheet" : "one sheet per file");
        QTemporaryDir output;
        ASSERT_TRUE(output.isValid());
        app::ListView1 list;
        test::ScriptedDialogs dialogs;
        test::MemorySettings settings;
        test::PointerHolder pointer;
        test::RecordingDesktop desktop;
        commands::CommandContext ctx{list, dialogs, settings, pointer, desktop};

        RecordSampleFiles(settings);
        dialogs.answer(app::AnswerNo);
        commands::PushButton7_Click(ctx);
        ASSERT_EQ(list.count(), shipped.size());

        ListRunView view(list, oneSheet);
        convert::NativeProjectApplicationFactory projects;
        convert::NativeSpreadsheetApplicationFactory sheets(desktop, output.path());
        const convert::RunOutcome outcome =
            convert::PushButton2_Click(view, dialogs, projects, sheets);

        EXPECT_EQ(outcome.ending, convert::RunOutcome::Ending::Done);
        for (const convert::NotImported& file : outcome.notImported)
            ADD_FAILURE() << "not imported: " << file.line().toStdString();
        const std::vector<QString> messages = dialogs.messages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1], QStringLiteral("Done."));
        EXPECT_EQ(sheets.writtenFiles().size(), 1);
    }
    app::setProgramFolderForTesting(QString());
}

} // namespace
} // namespace taskgrid::extras
