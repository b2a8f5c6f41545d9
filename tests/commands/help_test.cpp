/*
 * Checks the help command: it asks a Yes/No question, and on Yes opens the error-message picture
 * in the program folder. The fixture points the program folder at a temporary directory for each
 * test and resets it afterwards. addPicture creates the picture file there when a test needs it to
 * be present.
 */
#include "app/commands/help.h"

#include "shell/errorreport.h"
#include "shell/programfolder.h"
#include "support/commandwindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace taskgrid::commands {
namespace {

class Help : public testing::Test, protected test::CommandWindow
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        shell::setProgramFolderForTesting(m_dir.path());
        // This is the path the command is expected to open; it only exists after addPicture.
        picture = m_dir.path() + QStringLiteral("/possible-error-messages/error.jpg");
    }
    // Resets the program folder so later tests do not see this temporary directory.
    void TearDown() override { shell::setProgramFolderForTesting(QString()); }

    void addPicture()
    {
        QDir().mkpath(m_dir.path() + QStringLiteral("/possible-error-messages"));
        QFile f(picture);
        // NewOnly fails if the file already exists, so addPicture may be called at most once per
        // test.
        ASSERT_TRUE(f.open(QIODevice::NewOnly));
    }

    QTemporaryDir m_dir;
    QString picture;
};

TEST_F(Help, AsksWithTheExactText)
{
    dialogs.answer(shell::AnswerNo);
    showHelp(ctx);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text,
              QStringLiteral("Please make sure you are able to open your MPP Project  files "
                             "normally and they display correct without error or warning message. "
                             "If there is a message when you first open your files, this software "
                             "will not be able to process them.\r\n\r\nWould you like to see a "
                             "screenshot of these error messages so you know what I'm talking "
                             "about?"));
    EXPECT_EQ(dialogs.calls[0].style, shell::YesNo);
    EXPECT_TRUE(dialogs.calls[0].title.isEmpty());
    // The columns choice is told in the details, below the question.
    EXPECT_TRUE(dialogs.calls[0].details.contains(QStringLiteral("\"Columns\u2026\"")));
    // Answering No opens nothing.
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(Help, YesOpensThePictureWhenPresent)
{
    dialogs.answer(shell::AnswerYes);
    showHelp(ctx); // missing: nothing shown, no message
    EXPECT_TRUE(desktop.opened.empty());
    // Only the question was shown, so a missing picture is not reported.
    EXPECT_EQ(dialogs.calls.size(), 1u);

    addPicture();
    dialogs.answer(shell::AnswerYes);
    showHelp(ctx);
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(picture));
}

TEST_F(Help, FailedQuestionIsReportedAndGoesOnAsYes)
{
    addPicture();
    desktop.result = false; // the desktop's answer is ignored
    // The question itself fails, with this code and text.
    dialogs.fail(5, QStringLiteral("Invalid procedure call or argument"));
    showHelp(ctx);
    ASSERT_EQ(dialogs.calls.size(), 2u);
    // The second dialog is the error report, built the same way the command builds it, with this
    // location and number.
    EXPECT_EQ(dialogs.calls[1].text,
              shell::errorReportText(
                  QStringLiteral("Invalid procedure call or argument"),
                  QStringLiteral("in Tessera2021/08/31.Form1.PushButton8_Click "), 100));
    // After the report, the command carries on as on Yes and opens the picture.
    EXPECT_EQ(desktop.opened.size(), 1u);
}

} // namespace
} // namespace taskgrid::commands
